#include "transpose_kept.hpp"

#include "drop_tolerance.hpp"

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
    return transposeKeptFromCounts(matrix, counts.data());
}

KeptTranspose transposeKeptFromCounts(const RowStartMatrix& matrix, const int32_t* counts) {
    const int32_t n = matrix.n;
    KeptTranspose transposed;
    transposed.n = n;
    transposed.rowStart.resize(static_cast<size_t>(n));
    transposed.rowLast.resize(static_cast<size_t>(n));

    // 2. Prefix sum: cursor[j] is one past the last slot of row j+1, so each
    //    block fills from its end; the row starts and ends follow from it.
    WorkingVector<int32_t> cursor(static_cast<size_t>(n));
    const int32_t kept = cumulativeSum(counts, n, cursor.data());
    for (int32_t j = 0; j < n; ++j) {
        const bool empty = counts[j] == 0;
        transposed.rowStart[j] = empty ? noRowStart : cursor[j] - counts[j];
        transposed.rowLast[j] = empty ? noRowStart - 1 : cursor[j] - 1;
    }
    transposed.colIndex.resize(static_cast<size_t>(kept));
    transposed.value.resize(static_cast<size_t>(kept));

    // 3. Place: rows of the source from last to first, and each row's
    //    entries from last to first, so every block fills from its end toward
    //    its start and ends in ascending source-row order without sorting.
    int32_t* colIndex = transposed.colIndex.data();
    double* value = transposed.value.data();
    for (int32_t i = n; i >= 1; --i) {
        const RowSpan span = rowSpan(matrix, i);
        for (int32_t e = span.last; e >= span.first; --e) {
            const double v = matrix.value[e];
            if (isKept(v)) {
                const int32_t p = --cursor[matrix.colIndex[e] - 1];
                colIndex[p] = i;
                value[p] = v;
            }
        }
    }
    return transposed;
}

}  // namespace coarsen
