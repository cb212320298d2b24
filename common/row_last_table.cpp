/*
 * Fills a table of row ends through rowSpan's look-ahead, and allocates one only when some start
 * is noRowStart.
 */
#include "row_last_table.hpp"

#include <algorithm>

namespace coarsen {

void computeRowLasts(const RowStartMatrix& matrix, int32_t* rowLasts) {
    RowStartMatrix lookAhead = matrix;
    // With a table set, rowSpan would return its entries instead of looking ahead.
    lookAhead.rowLastTable = nullptr;
    for (int32_t row = 1; row <= matrix.n; ++row) {
        rowLasts[row - 1] = rowSpan(lookAhead, row).last;
    }
}

WorkingVector<int32_t> rowLastTableFor(const RowStartMatrix& matrix) {
    WorkingVector<int32_t> table;
    const int32_t* rowStart = matrix.rowStart;
    if (std::find(rowStart, rowStart + matrix.n, noRowStart) != rowStart + matrix.n) {
        table.resize(static_cast<size_t>(matrix.n));
        computeRowLasts(matrix, table.data());
    }
    return table;
}

}  // namespace coarsen
