/*
 * Scans rows in order, comparing neighbouring columns, and stops at the first decrease.
 */
#include "ascending_rows.hpp"

namespace coarsen {

DescendingColumns findDescendingRow(const RowStartMatrix& matrix) {
    for (int32_t i = 1; i <= matrix.n; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        // Starting at the second entry keeps e - 1 inside this row.
        for (int32_t e = span.first + 1; e <= span.last; ++e) {
            if (matrix.colIndex[e] < matrix.colIndex[e - 1]) {
                return {i, e};
            }
        }
    }
    return {};
}

}  // namespace coarsen
