// Matrices in the hosts' compressed-column form for tests and benchmarks,
// owning their arrays, in either index type of the hosts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "compressed_columns.hpp"
#include "test_graphs.hpp"

namespace coarsen::testing {

template <typename Index>
struct TestColumns {
    int32_t n = 0;
    std::vector<Index> columnStart;  ///< n + 1 offsets
    std::vector<Index> rowIndex;     ///< 0-based rows, ascending in a column, none twice
    std::vector<double> value;

    CompressedColumns<Index> view() const {
        CompressedColumns<Index> matrix;
        matrix.n = n;
        matrix.columnStart = columnStart.data();
        matrix.rowIndex = rowIndex.data();
        matrix.value = value.data();
        return matrix;
    }
};

/// The n x n matrix of the (row, column, value) triples (1-based), stored as
/// the hosts store it: by column, rows ascending; triples naming the same
/// place are summed in their order into one stored entry, which is kept
/// even when it is zero (so stored zeros can be tested).
template <typename Index>
TestColumns<Index> columnsFromTriples(int32_t n, std::vector<Triple> triples) {
    std::stable_sort(triples.begin(), triples.end(), [](const Triple& a, const Triple& b) {
        return a.column != b.column ? a.column < b.column : a.row < b.row;
    });
    TestColumns<Index> matrix;
    matrix.n = n;
    matrix.columnStart.assign(static_cast<size_t>(n) + 1, 0);
    for (size_t k = 0; k < triples.size(); ++k) {
        const Triple& t = triples[k];
        if (k > 0 && triples[k - 1].row == t.row && triples[k - 1].column == t.column) {
            matrix.value.back() += t.value;
            continue;
        }
        matrix.rowIndex.push_back(static_cast<Index>(t.row - 1));
        matrix.value.push_back(t.value);
        ++matrix.columnStart[t.column];
    }
    for (int32_t j = 0; j < n; ++j) {
        matrix.columnStart[j + 1] += matrix.columnStart[j];
    }
    return matrix;
}

/// The same matrix from its row-start form (valid, rows of either form).
template <typename Index>
TestColumns<Index> columnsFromRows(const TestMatrix& rows) {
    std::vector<Triple> triples;
    const RowStartMatrix matrix = rows.view();
    for (int32_t i = 1; i <= rows.n; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        for (int32_t e = span.first; e <= span.last; ++e) {
            triples.push_back({i, rows.colIndex[e], rows.value[e]});
        }
    }
    return columnsFromTriples<Index>(rows.n, std::move(triples));
}

}  // namespace coarsen::testing
