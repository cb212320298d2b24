#include "mirror_values.hpp"

#include <algorithm>

#include "drop_tolerance.hpp"
#include "prefetch.hpp"

namespace coarsen {

namespace {

// Every row's cursor at its first slot and its count of W at 0; a row
// marked noRowStart gets nnz, where no slot lies, so that the first value
// sent to it fails sendToMirror's test. A zero-length row's first slot is
// the next row's, which its final test in everyRowFilled catches.
void startRows(const RowStartMatrix& matrix, MirroredValues& mirrored) {
    mirrored.value.resize(static_cast<size_t>(matrix.nnz));
    mirrored.rows.resize(static_cast<size_t>(matrix.n));
    for (int32_t j = 0; j < matrix.n; ++j) {
        const int32_t first = matrix.rowStart[j];
        mirrored.rows[static_cast<size_t>(j)] = {first == noRowStart ? matrix.nnz : first, 0};
    }
    mirrored.wEntries = 0;
}

// Sends the value v of S's entry (sourceRow, row) to its mirror, the next
// slot of `row`: false when that slot lies at or past `limit` or does not
// hold column sourceRow, so that the pattern is not symmetric there. The
// slot's entry of W exists when v or S's own value there is kept.
inline bool sendToMirror(const RowStartMatrix& matrix, int32_t sourceRow, int32_t row, double v,
                         int32_t limit, MirrorRow* rows, double* mirror) {
    MirrorRow& target = rows[row - 1];
    const int32_t slot = target.next;
    if (slot >= limit || matrix.colIndex[slot] != sourceRow) {
        return false;
    }
    mirror[slot] = v;
    target.next = slot + 1;
    target.wEntries += static_cast<int32_t>(isKept(v) || isKept(matrix.value[slot]));
    return true;
}

// Whether every row received exactly its own entries' count of values, and
// W's total. Each row's cursor moves only forward from its first slot, one
// slot per value; so a row whose cursor ends one past its last slot
// received its own slots and nothing beyond, and with every row so, each
// entry's value went to a slot of its own with the mirrored column: the
// pattern is its transpose's.
bool everyRowFilled(const RowStartMatrix& matrix, MirroredValues& mirrored) {
    int64_t total = 0;
    for (int32_t j = 1; j <= matrix.n; ++j) {
        const RowSpan span = rowSpan(matrix, j);
        const MirrorRow& row = mirrored.rows[static_cast<size_t>(j - 1)];
        if (span.first != noRowStart && row.next != span.last + 1) {
            return false;
        }
        total += row.wEntries;
    }
    mirrored.wEntries = total;
    return true;
}

// blockBegin[b] = the first slot of block b of 2^shift rows, the first slot
// of its first row that is not marked noRowStart (the next block's when it
// has none); blockBegin[blockCount] = nnz.
WorkingVector<int32_t> blockBegins(const RowStartMatrix& matrix, int32_t shift,
                                   int32_t blockCount) {
    WorkingVector<int32_t> blockBegin(static_cast<size_t>(blockCount) + 1);
    blockBegin[static_cast<size_t>(blockCount)] = matrix.nnz;
    for (int32_t b = blockCount - 1; b >= 0; --b) {
        const int32_t firstRow = b << shift;  // 0-based
        const int32_t endRow = static_cast<int32_t>(
            std::min<int64_t>(matrix.n, int64_t{firstRow} + (int64_t{1} << shift)));
        int32_t begin = blockBegin[static_cast<size_t>(b) + 1];
        for (int32_t j = firstRow; j < endRow; ++j) {
            if (matrix.rowStart[j] != noRowStart) {
                begin = matrix.rowStart[j];
                break;
            }
        }
        blockBegin[static_cast<size_t>(b)] = begin;
    }
    return blockBegin;
}

// Copies the block's staged values, slots first to end, to blockValue and
// asks, line by line as it goes, for the block's columns and values of S:
// the placement meets those in an order the hardware cannot foresee (each
// line is first touched at random), and requested in storage order they
// arrive together and stay in cache for the block. The hints sit in the
// copy's loop: in a loop of their own the compiler takes them for a loop
// without effect and drops it (GCC 12 does).
void copyBlockRequestingS(const RowStartMatrix& matrix, const double* mirror, int32_t first,
                          int32_t end, double* blockValue) {
    constexpr int32_t lineBytes = 64;
    constexpr int32_t valuesPerLine = lineBytes / static_cast<int32_t>(sizeof(double));
    constexpr int32_t columnsPerLine = lineBytes / static_cast<int32_t>(sizeof(int32_t));
    for (int32_t q = first; q < end; q += valuesPerLine) {
        prefetch(matrix.value + q);
        if ((q - first) % columnsPerLine == 0) {
            prefetch(matrix.colIndex + q);
        }
        const int32_t lineEnd = std::min(end, q + valuesPerLine);
        std::copy(mirror + q, mirror + lineEnd, blockValue + (q - first));
    }
}

}  // namespace

bool mirrorValuesDirectly(const RowStartMatrix& matrix, MirroredValues& mirrored) {
    startRows(matrix, mirrored);
    MirrorRow* rows = mirrored.rows.data();
    double* mirror = mirrored.value.data();
    for (int32_t i = 1; i <= matrix.n; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        int32_t previous = 0;  // columns are at least 1
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t j = matrix.colIndex[e];
            if (j <= previous ||
                !sendToMirror(matrix, i, j, matrix.value[e], matrix.nnz, rows, mirror)) {
                return false;
            }
            previous = j;
        }
    }
    return everyRowFilled(matrix, mirrored);
}

MirrorStaging startStaging(const RowStartMatrix& matrix, int32_t shift, MirroredValues& mirrored) {
    startRows(matrix, mirrored);
    MirrorStaging staging;
    staging.shift = shift;
    const int32_t n = matrix.n;
    const int32_t blockCount = n == 0 ? 0 : ((n - 1) >> shift) + 1;
    staging.blockBegin = blockBegins(matrix, shift, blockCount);
    staging.blockFill.assign(staging.blockBegin.begin(), staging.blockBegin.end() - 1);
    staging.staged.resize(static_cast<size_t>(matrix.nnz));
    return staging;
}

bool placeStaged(const RowStartMatrix& matrix, MirrorStaging staging, MirroredValues& mirrored) {
    if (staging.failed) {
        return false;
    }
    // No block overflowed and every entry was staged: every block is full.
    // Within a block the entries keep the order they were staged in, so
    // every row receives its values in ascending source row order, as the
    // direct form sends them.
    const WorkingVector<int32_t>& blockBegin = staging.blockBegin;
    const size_t blockCount = blockBegin.size() - 1;
    int32_t largest = 0;
    for (size_t b = 0; b < blockCount; ++b) {
        largest = std::max(largest, blockBegin[b + 1] - blockBegin[b]);
    }
    WorkingVector<double> blockValue(static_cast<size_t>(largest));
    MirrorRow* rows = mirrored.rows.data();
    double* mirror = mirrored.value.data();
    for (size_t b = 0; b < blockCount; ++b) {
        const int32_t first = blockBegin[b];
        const int32_t end = blockBegin[b + 1];
        copyBlockRequestingS(matrix, mirror, first, end, blockValue.data());
        for (int32_t q = first; q < end; ++q) {
            const StagedEntry entry = staging.staged[static_cast<size_t>(q)];
            if (!sendToMirror(matrix, entry.sourceRow, entry.row,
                              blockValue[static_cast<size_t>(q - first)], end, rows, mirror)) {
                return false;
            }
        }
    }
    return everyRowFilled(matrix, mirrored);
}

bool patternLooksSymmetric(const RowStartMatrix& matrix) {
    const int32_t n = matrix.n;
    const int32_t step = std::max(1, n / 256);
    for (int64_t row = 1; row <= n; row += step) {  // 64 bits: no overflow past n
        const int32_t i = static_cast<int32_t>(row);
        const RowSpan span = rowSpan(matrix, i);
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t j = matrix.colIndex[e];
            if (j < 1 || j > n) {
                return true;  // a fault the fused pass reports
            }
            const RowSpan mirrorSpan = rowSpan(matrix, j);
            if (mirrorSpan.first == noRowStart) {
                return false;
            }
            const int32_t* first = matrix.colIndex + mirrorSpan.first;
            const int32_t* end = matrix.colIndex + mirrorSpan.last + 1;
            if (!std::binary_search(first, end, i)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace coarsen
