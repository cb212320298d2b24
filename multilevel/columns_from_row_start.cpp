#include "columns_from_row_start.hpp"

#include "row_last_table.hpp"

namespace coarsen {

namespace {

// The walk shared by the count and the fill: the rows in ascending order,
// each row's repeated columns summed into one entry, in the order the row
// lists them. `store(row, column, sum)` receives every nonzero sum, rows
// ascending; within a row the columns come in order of first mention.
template <typename Store>
void mergeRows(const RowStartMatrix& matrix, RowMergeWorkspace& workspace, Store&& store) {
    SparseAccumulator& columns = workspace.columns;
    columns.forgetPasses();
    for (int32_t row = 1; row <= matrix.n; ++row) {
        const RowSpan span = rowSpan(matrix, row);
        const AccumulatorPass pass = columns.startPass(row);
        for (int32_t e = span.first; e <= span.last; ++e) {
            pass.add(matrix.colIndex[e] - 1, matrix.value[e]);
        }
        for (const int32_t column : columns.touched) {
            const double sum = columns.sum[column];
            if (sum != 0.0) {
                store(row, column, sum);
            }
        }
    }
}

// True when a row names a column twice or after a larger one, or holds a
// zero value: only then can an entry differ from its stored form.
bool rowsNeedMerge(const RowStartMatrix& matrix) {
    for (int32_t row = 1; row <= matrix.n; ++row) {
        const RowSpan span = rowSpan(matrix, row);
        for (int32_t e = span.first; e <= span.last; ++e) {
            if (matrix.value[e] == 0.0 ||
                (e > span.first && matrix.colIndex[e] <= matrix.colIndex[e - 1])) {
                return true;
            }
        }
    }
    return false;
}

// The walk of the fill when no row needs merging: every entry as it is.
template <typename Store>
void storeRows(const RowStartMatrix& matrix, Store&& store) {
    for (int32_t row = 1; row <= matrix.n; ++row) {
        const RowSpan span = rowSpan(matrix, row);
        for (int32_t e = span.first; e <= span.last; ++e) {
            store(row, matrix.colIndex[e] - 1, matrix.value[e]);
        }
    }
}

}  // namespace

void releaseWorkspace(RowMergeWorkspace& workspace) { workspace = RowMergeWorkspace{}; }

size_t countColumnsOfRowStart(const RowStartMatrix& matrix, RowMergeWorkspace& workspace) {
    const size_t n = static_cast<size_t>(matrix.n);
    workspace.rowLast.resize(n);
    computeRowLasts(matrix, workspace.rowLast.data());
    workspace.cursor.assign(n, 0);
    RowStartMatrix withRowEnds = matrix;
    withRowEnds.rowLastTable = workspace.rowLast.data();
    workspace.merge = rowsNeedMerge(withRowEnds);

    // 1. Count the stored entries of every column. Every entry lies in a
    //    row (the row starts are valid), so without merging all are stored.
    int32_t* count = workspace.cursor.data();
    if (!workspace.merge) {
        for (int32_t e = 0; e < matrix.nnz; ++e) {
            ++count[matrix.colIndex[e] - 1];
        }
        return static_cast<size_t>(matrix.nnz);
    }
    workspace.columns.reserve(n, 0);
    size_t stored = 0;
    mergeRows(withRowEnds, workspace, [&](int32_t, int32_t column, double) {
        ++count[column];
        ++stored;
    });
    return stored;
}

template <typename Index>
void fillColumnsOfRowStart(const RowStartMatrix& matrix, RowMergeWorkspace& workspace,
                           CompressedColumnsOut<Index> out) {
    RowStartMatrix withRowEnds = matrix;
    withRowEnds.rowLastTable = workspace.rowLast.data();

    // 2. Prefix sum: the column offsets, and each column's placing cursor.
    int32_t* cursor = workspace.cursor.data();
    int32_t start = 0;
    for (int32_t j = 0; j < matrix.n; ++j) {
        out.columnStart[j] = static_cast<Index>(start);
        const int32_t count = cursor[j];
        cursor[j] = start;
        start += count;
    }
    out.columnStart[matrix.n] = static_cast<Index>(start);

    // 3. Place: rows ascending, so every column fills in ascending row order.
    const auto place = [&](int32_t row, int32_t column, double sum) {
        const int32_t slot = cursor[column]++;
        out.rowIndex[slot] = static_cast<Index>(row - 1);
        out.value[slot] = sum;
    };
    if (workspace.merge) {
        mergeRows(withRowEnds, workspace, place);
    } else {
        storeRows(withRowEnds, place);
    }
}

// The hosts' index types: int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB).
template void fillColumnsOfRowStart(const RowStartMatrix&, RowMergeWorkspace&,
                                    CompressedColumnsOut<int32_t>);
template void fillColumnsOfRowStart(const RowStartMatrix&, RowMergeWorkspace&,
                                    CompressedColumnsOut<size_t>);
template void fillColumnsOfRowStart(const RowStartMatrix&, RowMergeWorkspace&,
                                    CompressedColumnsOut<int64_t>);

}  // namespace coarsen
