// The row-start sparse matrix shared by every module.
//
// A square matrix of n rows, read as a weighted graph on its rows. Per row the
// 0-based index of its first entry, or -1 for a row without entries; per entry
// a 1-based column number and a value. There is no (n+1)-th row pointer: the
// end of a row is found by looking ahead to the next row that has a start, and
// the last such row ends at nnz-1.
//
// A row holds no entries in one of two forms: it is marked noRowStart, or it
// is a zero-length row: its start is not noRowStart but equals the start of
// the next row that has one (nnz when none follows), so that rowSpan gives it
// an empty span (first, first - 1). The modules accept both forms; the kept
// transpose of the weights holds no zero-length row, their result may.
#pragma once

#include <cstdint>

namespace coarsen {

/// The start of a row marked as holding no entries.
constexpr int32_t noRowStart = -1;
/// The last entry of a row marked noRowStart: below its first, so that the
/// span (noRowStart, noRowLast) is empty.
constexpr int32_t noRowLast = noRowStart - 1;

/// A view over three arrays in row-start form; it owns none of them.
struct RowStartMatrix {
    int32_t n = 0;                      ///< rows, columns and graph nodes
    int32_t nnz = 0;                    ///< stored entries
    const int32_t* colIndex = nullptr;  ///< nnz 1-based column numbers
    const double* value = nullptr;      ///< nnz entry values (edge weights)
    const int32_t* rowStart = nullptr;  ///< n starts: 0-based entry index, or noRowStart
    /// Optional table of n row ends (the last entry index of each row, as
    /// rowSpan defines it), computed once by computeRowLasts so that a walk
    /// does not rescan runs of empty rows. nullptr: rowSpan looks ahead.
    const int32_t* rowLastTable = nullptr;
};

/// Entries first..last (inclusive) of one row; empty when last < first.
struct RowSpan {
    int32_t first;
    int32_t last;
};

/// One past the last entry of row `row` (1-based), a row whose start is not
/// noRowStart: the start of the nearest row below it whose start is not
/// noRowStart, or nnz when there is none. This look-ahead crosses one step per
/// row marked noRowStart. rowSpan, and the pattern check that reads the
/// starts itself, find a row's end here, and computeRowLasts' table holds
/// what it finds; only the degree buckets' build takes every row's length in
/// a backward pass of its own.
inline int32_t rowEnd(const RowStartMatrix& matrix, int32_t row) {
    int32_t next = row;  // 0-based position: rowStart[next] belongs to row next+1
    while (next < matrix.n && matrix.rowStart[next] == noRowStart) {
        ++next;
    }
    return next == matrix.n ? matrix.nnz : matrix.rowStart[next];
}

/// The span of row `row` (1-based, in 1..n). A row marked noRowStart gives
/// (noRowStart, noRowLast); otherwise the row ends just before rowEnd, taken
/// from the row-end table when the matrix has one. The common case comes
/// first, in one step: no table, and the next row has a start, so the row
/// ends just before it (on grids the walks are measurably faster this way).
inline RowSpan rowSpan(const RowStartMatrix& matrix, int32_t row) {
    const int32_t first = matrix.rowStart[row - 1];
    if (matrix.rowLastTable == nullptr && row < matrix.n && first != noRowStart) {
        const int32_t next = matrix.rowStart[row];
        if (next != noRowStart) {
            return {first, next - 1};
        }
    }
    if (first == noRowStart) {
        return {noRowStart, noRowLast};
    }
    if (matrix.rowLastTable != nullptr) {
        return {first, matrix.rowLastTable[row - 1]};
    }
    return {first, rowEnd(matrix, row) - 1};
}

/// The last entry index of row `row` alone (-2 for a row marked noRowStart).
inline int32_t rowLast(const RowStartMatrix& matrix, int32_t row) {
    return rowSpan(matrix, row).last;
}

/// Number of entries in a span: last - first + 1 when positive, else 0.
inline int32_t rowLength(RowSpan span) {
    return span.last >= span.first ? span.last - span.first + 1 : 0;
}

/// How often the row of `span` lists `column`, by scanning it.
inline int32_t timesListed(const RowStartMatrix& matrix, RowSpan span, int32_t column) {
    int32_t times = 0;
    for (int32_t e = span.first; e <= span.last; ++e) {
        times += matrix.colIndex[e] == column ? 1 : 0;
    }
    return times;
}

}  // namespace coarsen
