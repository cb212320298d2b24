// The row-end table: every row's last entry, found once per call, so that
// walks that visit rows again and again do not rescan the runs of rows
// marked noRowStart that rowEnd crosses.
#pragma once

#include <cstdint>

#include "row_start_matrix.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// rowLasts[i-1] = rowSpan(matrix, i).last for every row i, by rowEnd (each
/// run of rows marked noRowStart is crossed once, by the row above it).
/// matrix: its row-end table, if any, is not read. rowLasts: n elements,
/// written; allocated by the caller.
void computeRowLasts(const RowStartMatrix& matrix, int32_t* rowLasts);

/// The row-end table a matrix's walks need: computeRowLasts' n row ends when
/// some row is marked noRowStart; an empty array when none is, since rowSpan
/// then finds every row's end in one step and the table would only cost
/// memory. Allocation failure: std::bad_alloc.
WorkingVector<int32_t> rowLastTableFor(const RowStartMatrix& matrix);

/// The value of RowStartMatrix::rowLastTable for a table from
/// rowLastTableFor: nullptr for an empty one.
inline const int32_t* rowLastTableOf(const WorkingVector<int32_t>& table) {
    return table.empty() ? nullptr : table.data();
}

}  // namespace coarsen
