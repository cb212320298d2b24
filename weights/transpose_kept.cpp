#include "transpose_kept.hpp"

#include <utility>

#include "drop_tolerance.hpp"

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

int32_t cumulativeSum(const int32_t* counts, int32_t n, int32_t* cursor) {
    int32_t sum = 0;
    for (int32_t j = 0; j < n; ++j) {
        sum += counts[j];
        cursor[j] = sum;
    }
    return sum;
}

KeptTranspose transposeKept(const RowStartMatrix& matrix) {
    // 1. Count: the kept entries of every column, walking the entry indices.
    WorkingVector<int32_t> counts(static_cast<size_t>(matrix.n), 0);
    for (int32_t k = 0; k < matrix.nnz; ++k) {
        if (isKept(matrix.value[k])) {
            ++counts[matrix.colIndex[k] - 1];
        }
    }
    return transposeKeptFromCounts(matrix, std::move(counts));
}

KeptTranspose transposeKeptFromCounts(const RowStartMatrix& matrix,
                                      WorkingVector<int32_t>&& counts) {
    const int32_t n = matrix.n;
    KeptTranspose transposed;
    transposed.n = n;
    transposed.rowStart.resize(static_cast<size_t>(n));

    // 2. Prefix sum, in place: counts[j] becomes the first slot of row j+1,
    //    the cursor of the placing pass; an empty row is marked noRowStart.
    int32_t* cursor = counts.data();
    int32_t kept = 0;
    for (int32_t j = 0; j < n; ++j) {
        const int32_t count = cursor[j];
        transposed.rowStart[j] = count == 0 ? noRowStart : kept;
        cursor[j] = kept;
        kept += count;
    }
    transposed.colIndex.resize(static_cast<size_t>(kept));
    transposed.sourceEntry.resize(static_cast<size_t>(kept));

    // 3. Place: rows of the source from first to last, and each row's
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

    // 4. Each cursor now stands one past the end of its row: the row-end
    //    table, in the same array.
    for (int32_t j = 0; j < n; ++j) {
        cursor[j] = transposed.rowStart[j] == noRowStart ? noRowStart - 1 : cursor[j] - 1;
    }
    transposed.rowLast = std::move(counts);
    return transposed;
}

}  // namespace coarsen
