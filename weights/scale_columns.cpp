/*
 * Multiplies every value in place by its column's factor, needing no row bounds.
 */
#include "scale_columns.hpp"

namespace coarsen {

void scaleColumns(int32_t nnz, const int32_t* colIndex, const double* columnScale, double* value) {
    for (int32_t k = 0; k < nnz; ++k) {
        value[k] = columnScale[colIndex[k] - 1] * value[k];
    }
}

}  // namespace coarsen
