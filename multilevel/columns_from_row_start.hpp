// The host sparse matrix (compressed columns) of a matrix in row-start
// form, as sparse(rows, colIndex, value, n, n) makes it: the entries of a
// row that name the same column are summed left to right in the row's
// order, and a sum that is exactly zero (+0 or -0) is not stored.
//
// The result is counted first, so that the host can create it at its exact
// size, then filled by the same walk over the rows. Between the two, the
// entry count of every column lives in a RowMergeWorkspace.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compressed_columns.hpp"
#include "row_start_matrix.hpp"
#include "sparse_accumulator.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// Working memory of one conversion of an n-row matrix.
struct RowMergeWorkspace {
    /// Some row names a column twice or out of order, or holds a zero: the
    /// rows are merged (through `columns`). Otherwise every entry is stored
    /// as it is, by a plain counting transpose.
    bool merge = false;
    WorkingVector<int32_t> rowLast;  ///< n: the row-end table of the matrix
    SparseAccumulator columns;       ///< n slots, 0-based column j in slot j: the
                                     ///< sums of (row, j), the 1-based row the pass
    WorkingVector<int32_t> cursor;   ///< n: entries of column j, then its placing cursor
};

/// Frees every array of the workspace.
void releaseWorkspace(RowMergeWorkspace& workspace);

/// The number of stored entries of the result. The matrix must be valid
/// (row starts and columns checked).
size_t countColumnsOfRowStart(const RowStartMatrix& matrix, RowMergeWorkspace& workspace);

/// Writes the n x n result into `out`: n + 1 column offsets, and as many
/// rows and values as countColumnsOfRowStart counted with this workspace,
/// rows ascending in each column.
template <typename Index>
void fillColumnsOfRowStart(const RowStartMatrix& matrix, RowMergeWorkspace& workspace,
                           CompressedColumnsOut<Index> out);

}  // namespace coarsen
