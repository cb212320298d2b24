#include "transpose_kept.hpp"

#include <utility>

#include "drop_tolerance.hpp"
#include "prefix_sum.hpp"

namespace coarsen {

RowStartMatrix KeptTranspose::view() const {
    RowStartMatrix matrix;
    matrix.n = n;
    matrix.nnz = nnz();
    matrix.colIndex = colIndex.data();
    matrix.value = nullptr;
    matrix.rowStart = rowStart.data();
    matrix.rowLastTable = rowLast.data();
    return matrix;
}

KeptTranspose transposeKept(const RowStartMatrix& matrix, WorkingVector<int32_t>&& keptPerColumn) {
    const int32_t n = matrix.n;
    KeptTranspose transposed;
    transposed.n = n;

    // 1. The counts are the caller's. Prefix sum, in place: keptPerColumn[j]
    //    becomes the first slot of row j+1, the cursor of the placing pass.
    int32_t* cursor = keptPerColumn.data();
    const int32_t kept = countsToStarts(cursor, n);
    transposed.colIndex.resize(static_cast<size_t>(kept));
    transposed.sourceEntry.resize(static_cast<size_t>(kept));

    // 2. Place: rows of the source from first to last, and each row's
    //    entries in order, so every block fills from its start in ascending
    //    source-row order without sorting.
    int32_t* colIndex = transposed.colIndex.data();
    int32_t* sourceEntry = transposed.sourceEntry.data();
    for (int32_t i = 1; i <= n; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        for (int32_t e = span.first; e <= span.last; ++e) {
            if (isKept(matrix.value[e])) {
                const int32_t p = cursor[matrix.colIndex[e] - 1]++;
                colIndex[p] = i;
                sourceEntry[p] = e;
            }
        }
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
