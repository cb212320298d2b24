#include "row_start_matrix.hpp"

namespace coarsen {

void computeRowLasts(const RowStartMatrix& matrix, int32_t* rowLasts) {
    // Walking upward, `nextStart` is the start of the nearest row below that
    // has one (nnz when none has), so each row ends just before it.
    int32_t nextStart = matrix.nnz;
    for (int32_t row = matrix.n; row >= 1; --row) {
        const int32_t first = matrix.rowStart[row - 1];
        if (first == noRowStart) {
            rowLasts[row - 1] = noRowLast;
        } else {
            rowLasts[row - 1] = nextStart - 1;
            nextStart = first;
        }
    }
}

}  // namespace coarsen
