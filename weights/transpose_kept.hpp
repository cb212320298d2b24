// Transpose of the entries of a matrix that are kept (value > dropTolerance).
#pragma once

#include <cstdint>

#include "row_start_matrix.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// A matrix in row-start form that owns its arrays: the transpose of the
/// kept entries. Every row without entries is marked noRowStart (it holds no
/// zero-length row), and rows list their columns in ascending order.
struct KeptTranspose {
    int32_t n = 0;                    ///< rows, the n of the source
    WorkingVector<int32_t> rowStart;  ///< n starts, noRowStart for an empty row
    WorkingVector<int32_t>
        rowLast;  ///< n last entry indices, noRowLast for a row marked noRowStart
    WorkingVector<int32_t> colIndex;  ///< nnz 1-based rows of the source entries
    WorkingVector<double> value;      ///< nnz values of the source entries, unchanged

    int32_t nnz() const { return static_cast<int32_t>(colIndex.size()); }
    /// A view with the row-end table attached; valid while this record
    /// lives.
    RowStartMatrix view() const;
};

/// transposed(j, i) = matrix(i, j) for every entry with isKept(value): row j
/// lists the kept entries of column j of `matrix`, numbered by their source
/// row and with their value, in ascending source row order
/// (repeated columns of one source row keep their order). The columns of
/// `matrix` must lie in 1..n.
///   keptPerColumn  n counts, keptPerColumn[j-1] = the kept entries of column
///                  j (the module's fused pass counts them, or
///                  countKeptPerColumn); taken over: its array becomes the
///                  transpose's row-end table
///   rowsVary       rowsVaryInPattern(matrix): where the entries are placed
///                  straight into their slots, an entry that is not kept is
///                  stored into a spare slot past the last instead of being
///                  tested for; the same result either way
KeptTranspose transposeKept(const RowStartMatrix& matrix, WorkingVector<int32_t>&& keptPerColumn,
                            bool rowsVary);

/// keptPerColumn[j-1] = the entries of column j with isKept(value), n
/// counts, in one pass over the entries; the columns must lie in 1..n.
WorkingVector<int32_t> countKeptPerColumn(const RowStartMatrix& matrix);

/// Whether transposeKept places the `kept` entries of `matrix` in two
/// passes that stream, by blocks of rows that fit in cache, rather than each
/// straight into its slot: when sendsFarApart finds, on a sample of rows,
/// that many entries land far from their own row's block (a random
/// numbering), so that a direct placement would miss the cache once per
/// entry. The result is the same either way.
bool placesByBlocks(const RowStartMatrix& matrix, int32_t kept);

}  // namespace coarsen
