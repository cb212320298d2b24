// The values of S at their mirror places, where S's pattern is its own
// transpose (a symmetric matrix's, as most callers pass): then the kept
// transpose needs no layout of its own. Every entry (j, i) of S has the
// mirror (i, j) in S, and the transpose's row j lists S(i, j) exactly where
// S's row j lists column i, so S's own slots can hold it, and W's row j is
// S's row j with each entry taken with its mirror: no merge.
#pragma once

#include <cstdint>

#include "row_start_matrix.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// One row's share of the mirror pass: where it receives its next mirrored
/// value, and how many entries of W it holds. The two sit side by side
/// because the pass updates both of the same row at once.
struct MirrorRow {
    int32_t next = 0;      ///< the row's next slot (0-based entry) to receive a value
    int32_t wEntries = 0;  ///< entries of W in the row: its entries e with isKept of
                           ///< S or of the mirrored value at e
};

/// S's values at their mirror places, and W's row lengths.
struct MirroredValues {
    /// nnz values: value[f] = S(i, j) for the entry f = (j, i) of S (a
    /// diagonal entry mirrors itself), whatever S(i, j) is
    WorkingVector<double> value;
    WorkingVector<MirrorRow> rows;  ///< n rows, in S's row order
    int64_t wEntries = 0;           ///< entries of W, over all rows
};

/// Whether, on a sample of rows spread over the matrix, every entry (i, j)
/// has its mirror (j, i): a pattern that fails this is not symmetric, so
/// the module counts the kept entries per column for the kept transpose as
/// it thresholds, and skips mirrorValues. Reads the pattern only; a column
/// outside 1..n, or a row out of order, makes the answer arbitrary (the
/// fused pass reports those faults before either path runs).
bool patternLooksSymmetric(const RowStartMatrix& matrix);

/// Whether S's pattern is its transpose's with every row strictly
/// ascending (no repeated column), and if so `mirrored` holds the mirror of
/// every value of S and W's row lengths. When it is not, `mirrored` holds
/// nothing of use (the kept transpose and its merge must serve). Walks S
/// once, sending each entry to its mirror slot: by blocks of rows where
/// sendsFarApart says so, else straight; the columns must lie in 1..n.
///   matrix  S, its values the thresholded working values
bool mirrorValues(const RowStartMatrix& matrix, MirroredValues& mirrored);

/// mirrorValues with each entry sent straight into its slot.
bool mirrorValuesDirectly(const RowStartMatrix& matrix, MirroredValues& mirrored);

/// mirrorValues in two passes that stream, by blocks of 2^shift rows
/// (shift >= 0): the same result as mirrorValuesDirectly.
bool mirrorValuesByBlocks(const RowStartMatrix& matrix, int32_t shift, MirroredValues& mirrored);

}  // namespace coarsen
