#include "transpose_kept.hpp"

#include <algorithm>
#include <utility>

#include "block_placement.hpp"
#include "drop_tolerance.hpp"
#include "prefix_sum.hpp"

namespace coarsen {

RowStartMatrix KeptTranspose::view() const {
    RowStartMatrix matrix;
    matrix.n = n;
    matrix.nnz = nnz();
    matrix.colIndex = colIndex.data();
    matrix.value = value.data();
    matrix.rowStart = rowStart.data();
    matrix.rowLastTable = rowLast.data();
    return matrix;
}

namespace {

// Each kept entry straight into its slot: source rows first to last, each
// row's entries in order, so that every row fills from its start in
// ascending source-row order without sorting. cursor: the rows' first
// slots, advanced to one past their last. branchFree: every entry is
// stored, one that is not kept into the spare slot `kept` (colIndex and
// value hold kept + 1 slots), and its column's cursor advanced by 0.
template <bool branchFree>
void placeDirectly(const RowStartMatrix& matrix, int32_t kept, int32_t* cursor, int32_t* colIndex,
                   double* value) {
    for (int32_t i = 1; i <= matrix.n; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        for (int32_t e = span.first; e <= span.last; ++e) {
            const double v = matrix.value[e];
            if (branchFree) {
                const bool keep = isKept(v);
                int32_t& next = cursor[matrix.colIndex[e] - 1];
                const int32_t p = keep ? next : kept;
                next += static_cast<int32_t>(keep);
                colIndex[p] = i;
                value[p] = v;
            } else if (isKept(v)) {
                const int32_t p = cursor[matrix.colIndex[e] - 1]++;
                colIndex[p] = i;
                value[p] = v;
            }
        }
    }
}

// The same placement in two passes that stream. 1: in the same order, each
// kept entry goes to the next slot of its block of 2^shift rows (whose
// slots are the rows' own, one after another), staged there with its
// destination row; few blocks, so every block's write position stays in
// cache. 2: block by block, the staged entries are copied out and placed
// within the block's slots, now in cache. Within a block the entries keep
// the order of pass 1, so every row still fills in ascending source-row
// order: the same entries in the same slots as placeDirectly.
void placeByBlocks(const RowStartMatrix& matrix, int32_t shift, int32_t kept, int32_t* cursor,
                   int32_t* colIndex, double* value) {
    const int32_t n = matrix.n;
    const int32_t blockCount = ((n - 1) >> shift) + 1;
    WorkingVector<int32_t> blockFill(static_cast<size_t>(blockCount) + 1);
    for (int32_t b = 0; b < blockCount; ++b) {
        blockFill[static_cast<size_t>(b)] = cursor[static_cast<size_t>(b) << shift];
    }
    blockFill[static_cast<size_t>(blockCount)] = kept;
    const WorkingVector<int32_t> blockStart(blockFill.begin(), blockFill.end());
    WorkingVector<int32_t> stagedRow(static_cast<size_t>(kept));
    for (int32_t i = 1; i <= n; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        for (int32_t e = span.first; e <= span.last; ++e) {
            const double v = matrix.value[e];
            if (isKept(v)) {
                const int32_t row = matrix.colIndex[e];
                const int32_t p = blockFill[static_cast<size_t>((row - 1) >> shift)]++;
                stagedRow[static_cast<size_t>(p)] = row;
                colIndex[p] = i;
                value[p] = v;
            }
        }
    }
    int32_t largest = 0;
    for (int32_t b = 0; b < blockCount; ++b) {
        largest = std::max(
            largest, blockStart[static_cast<size_t>(b) + 1] - blockStart[static_cast<size_t>(b)]);
    }
    WorkingVector<int32_t> sourceRow(static_cast<size_t>(largest));
    WorkingVector<double> sourceValue(static_cast<size_t>(largest));
    for (int32_t b = 0; b < blockCount; ++b) {
        const int32_t first = blockStart[static_cast<size_t>(b)];
        const int32_t count = blockStart[static_cast<size_t>(b) + 1] - first;
        std::copy(colIndex + first, colIndex + first + count, sourceRow.data());
        std::copy(value + first, value + first + count, sourceValue.data());
        for (int32_t q = 0; q < count; ++q) {
            const int32_t p = cursor[stagedRow[static_cast<size_t>(first + q)] - 1]++;
            colIndex[p] = sourceRow[static_cast<size_t>(q)];
            value[p] = sourceValue[static_cast<size_t>(q)];
        }
    }
}

}  // namespace

bool placesByBlocks(const RowStartMatrix& matrix, int32_t kept) {
    return sendsFarApart(matrix, blockShift(matrix.n, kept));
}

WorkingVector<int32_t> countKeptPerColumn(const RowStartMatrix& matrix) {
    // In storage order: every entry belongs to a row.
    WorkingVector<int32_t> keptPerColumn(static_cast<size_t>(matrix.n), 0);
    for (int32_t e = 0; e < matrix.nnz; ++e) {
        keptPerColumn[static_cast<size_t>(matrix.colIndex[e] - 1)] +=
            static_cast<int32_t>(isKept(matrix.value[e]));
    }
    return keptPerColumn;
}

KeptTranspose transposeKept(const RowStartMatrix& matrix, WorkingVector<int32_t>&& keptPerColumn,
                            bool rowsVary) {
    const int32_t n = matrix.n;
    KeptTranspose transposed;
    transposed.n = n;

    // 1. The counts are the caller's. Prefix sum, in place: keptPerColumn[j]
    //    becomes the first slot of row j+1, the cursor of the placing pass.
    int32_t* cursor = keptPerColumn.data();
    const int32_t kept = countsToStarts(cursor, n);

    // 2. Place every kept entry, by blocks where the entries of a row land
    //    far apart; placed directly in rows that vary, with one spare slot
    //    past the last, cut off afterwards (a shrinking resize keeps the
    //    block, so nothing is copied).
    const bool byBlocks = placesByBlocks(matrix, kept);
    const bool spareSlot = !byBlocks && rowsVary;
    const size_t slots = static_cast<size_t>(kept) + (spareSlot ? 1 : 0);
    transposed.colIndex.resize(slots);
    transposed.value.resize(slots);
    if (byBlocks) {
        placeByBlocks(matrix, blockShift(n, kept), kept, cursor, transposed.colIndex.data(),
                      transposed.value.data());
    } else if (spareSlot) {
        placeDirectly<true>(matrix, kept, cursor, transposed.colIndex.data(),
                            transposed.value.data());
        transposed.colIndex.resize(static_cast<size_t>(kept));
        transposed.value.resize(static_cast<size_t>(kept));
    } else {
        placeDirectly<false>(matrix, kept, cursor, transposed.colIndex.data(),
                             transposed.value.data());
    }

    // 3. Each cursor now stands one past the end of its row, where the next
    //    row starts: the row starts, an empty row marked noRowStart, and the
    //    row-end table, in the cursors' array.
    transposed.rowStart.resize(static_cast<size_t>(n));
    int32_t start = 0;
    for (int32_t j = 0; j < n; ++j) {
        const int32_t end = cursor[j];
        const bool empty = end == start;
        transposed.rowStart[j] = empty ? noRowStart : start;
        cursor[j] = empty ? noRowLast : end - 1;
        start = end;
    }
    transposed.rowLast = std::move(keptPerColumn);
    return transposed;
}

}  // namespace coarsen
