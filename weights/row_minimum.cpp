/*
 * Scans the rows one by one, storing row i's minimum at i - 1.
 */
#include "row_minimum.hpp"

namespace coarsen {

void rowMinimum(const RowStartMatrix& matrix, double* rowMin) {
    for (int32_t i = 1; i <= matrix.n; ++i) {
        rowMin[i - 1] = spanMinimum(matrix.value, rowSpan(matrix, i));
    }
}

}  // namespace coarsen
