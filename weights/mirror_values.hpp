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
/// it thresholds, and does not try the mirror. Reads the pattern only; a column
/// outside 1..n, or a row out of order, makes the answer arbitrary (the
/// fused pass reports those faults before either path runs).
bool patternLooksSymmetric(const RowStartMatrix& matrix);

/// Whether S's pattern is its transpose's with every row strictly
/// ascending (no repeated column), and if so `mirrored` holds the mirror of
/// every value of S and W's row lengths; when it is not, `mirrored` holds
/// nothing of use (the kept transpose and its merge must serve). Sends each
/// entry of S straight into its mirror slot, rows first to last; the
/// columns must lie in 1..n. Where the slots lie far apart (a random
/// numbering; sendsFarApart) the staged form below does the same in two
/// passes that stream.
///   matrix  S, its values the thresholded working values
bool mirrorValuesDirectly(const RowStartMatrix& matrix, MirroredValues& mirrored);

/// What the staged form keeps of each entry beside its value: the row it
/// goes to and the row it comes from.
struct StagedEntry {
    int32_t row;
    int32_t sourceRow;
};

/// The staged form of the mirror pass, by blocks of 2^shift rows. Its first
/// pass is fed one row at a time (stageRow), so that the module's fused pass
/// can stage each row as soon as it is thresholded, while it is in cache:
/// each entry goes to the next slot of the block its mirror lies in (the
/// block's slots, one after another, hold exactly its rows' entries when the
/// pattern is symmetric; one more overflows it), and few blocks keep every
/// block's write position in cache. The second pass (placeStaged) sends the
/// staged values of one block after another to their slots, now in cache.
struct MirrorStaging {
    int32_t shift = 0;
    /// blockCount + 1 slots: the first slot of each block (its first row's
    /// that is not marked noRowStart; the next block's when it has none),
    /// then nnz
    WorkingVector<int32_t> blockBegin;
    WorkingVector<int32_t> blockFill;   ///< blockCount: each block's next free slot
    WorkingVector<StagedEntry> staged;  ///< nnz: the staged entries, by block
    /// a row repeated or fell, or a block overflowed: not symmetric, and
    /// stageRow stages nothing more
    bool failed = false;
};

/// Starts the staged form for `matrix` (S, its pattern; shift >= 0):
/// `mirrored` gets its arrays, the staging its blocks.
MirrorStaging startStaging(const RowStartMatrix& matrix, int32_t shift, MirroredValues& mirrored);

/// Stages the entries of row i, in order: columns colIndex over the span
/// (all in 1..n), values `value` (S's, thresholded). Rows must come first
/// to last. mirror: mirrored.value of startStaging, which holds the staged
/// values until placeStaged.
inline void stageRow(MirrorStaging& staging, int32_t i, RowSpan span, const int32_t* colIndex,
                     const double* value, double* mirror) {
    if (staging.failed) {
        return;
    }
    int32_t previous = 0;  // columns are at least 1
    for (int32_t e = span.first; e <= span.last; ++e) {
        const int32_t j = colIndex[e];
        const size_t b = static_cast<size_t>((j - 1) >> staging.shift);
        const int32_t p = staging.blockFill[b];
        if (j <= previous || p == staging.blockBegin[b + 1]) {
            staging.failed = true;
            return;
        }
        previous = j;
        staging.blockFill[b] = p + 1;
        staging.staged[static_cast<size_t>(p)] = {j, i};
        mirror[p] = value[e];
    }
}

/// The staged form's second pass, once every row is staged (the staging
/// is used up): mirrorValuesDirectly's answer and, when it is true, its
/// `mirrored`.
bool placeStaged(const RowStartMatrix& matrix, MirrorStaging staging, MirroredValues& mirrored);

}  // namespace coarsen
