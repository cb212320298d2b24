// The row-start form from the hosts' sparse and full arrays, and back, each
// against a plain construction over every (i, j) kept in the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "columns_from_row_start.hpp"
#include "dense_row_start.hpp"
#include "multilevel_cases.hpp"
#include "row_start_from_columns.hpp"

namespace {

using namespace coarsen;
using namespace coarsen::testing;

// Compares the library's conversions between compressed columns, full arrays and a row-start form
// with slow constructions written here. Going to row starts, the input is also held as a dense
// matrix with a stored flag per place, from which plainRowStartForm builds the expected arrays.
// Going back, plainSparse sums the entries into such a matrix and the columns produced are
// compared with it. In the row-start form rowStart has one zero-based offset per row and no
// closing end offset, while column numbers count from one. The callers size the output arrays
// before a conversion writes into them.
struct RowStartForm {
    std::vector<int32_t> rowStart;
    std::vector<int32_t> colIndex;
    std::vector<double> value;
};

// Row by row, columns ascending, every stored element (of the transpose
// when `transposed`); -1 for a row without one.
RowStartForm plainRowStartForm(const reference::DenseMatrix& a, bool transposed) {
    RowStartForm form;
    for (int32_t i = 0; i < a.n; ++i) {
        const int32_t first = static_cast<int32_t>(form.colIndex.size());
        for (int32_t j = 0; j < a.n; ++j) {
            // Swapping the indices reads the transpose, so row i of the form is then column i of
            // `a`.
            const size_t place = transposed ? a.at(j, i) : a.at(i, j);
            if (a.stored[place]) {
                form.colIndex.push_back(j + 1);
                form.value.push_back(a.value[place]);
            }
        }
        // An unchanged size means the row added nothing. For [0 5; 0 0] row 1 starts at 0 and row
        // 2 gets -1, not the offset 1 where it would have begun.
        form.rowStart.push_back(static_cast<int32_t>(form.colIndex.size()) == first ? -1 : first);
    }
    return form;
}

// Values are compared apart from the indices because the double case holds a NaN, which == would
// call unequal to itself.
void expectForm(const RowStartForm& actual, const RowStartForm& expected, const std::string& name) {
    EXPECT_EQ(actual.rowStart, expected.rowStart) << name;
    EXPECT_EQ(actual.colIndex, expected.colIndex) << name;
    expectSameBits(actual.value, expected.value, name);
}

// Runs both conversions on the same matrix, which need not be symmetric. Taking columns as rows
// yields the form of the transpose, hence `symmetric` is passed on as `transposed` when the
// expected form is built; transposeToRowStart must yield the rows of A itself.
template <typename Index>
void expectSparseConversions(const TestColumns<Index>& a, const std::string& name) {
    const size_t entries = a.rowIndex.size();
    const reference::DenseMatrix dense = denseOf(a);
    for (bool symmetric : {false, true}) {
        const std::string what = name + (symmetric ? ", columns as rows" : ", transposed");
        RowStartForm form{std::vector<int32_t>(a.n), std::vector<int32_t>(entries),
                          std::vector<double>(entries)};
        std::vector<int32_t> cursor(static_cast<size_t>(a.n));
        if (symmetric) {
            columnsAsRowStart(a.view(), form.rowStart.data(), form.colIndex.data(),
                              form.value.data());
        } else {
            transposeToRowStart(a.view(), cursor.data(), form.rowStart.data(), form.colIndex.data(),
                                form.value.data());
        }
        expectForm(form, plainRowStartForm(dense, symmetric), what);
        // Only the row starts asked for: the same starts.
        std::vector<int32_t> startsOnly(static_cast<size_t>(a.n));
        if (symmetric) {
            columnsAsRowStart(a.view(), startsOnly.data(), nullptr, nullptr);
        } else {
            // The cursor still holds what the full conversion left in it, so the starts must not
            // depend on its contents on entry.
            transposeToRowStart(a.view(), cursor.data(), startsOnly.data(), nullptr, nullptr);
        }
        EXPECT_EQ(startsOnly, form.rowStart) << what << ", row starts alone";
    }
}

// Order 0 checks that empty arrays pass through. In the last matrix rows 2 and 4 are empty and the
// starts are {0, -1, 1, -1}, the same both ways because the pattern is symmetric.
TEST(RowStartFromColumns, MatchesThePlainFormBothWays) {
    for (int32_t n : {0, 1, 2, 5, 30}) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            const std::string name = "n = " + std::to_string(n) + ", seed " + std::to_string(seed);
            expectSparseConversions(randomGeneral<int32_t>(n, 2 * n, seed), name + ", int");
            expectSparseConversions(randomGeneral<size_t>(n, 2 * n, seed), name + ", size_t");
        }
    }
    // Empty rows and columns both ways: a matrix with only A(1, 3) and A(3, 1).
    expectSparseConversions(columnsFromTriples<size_t>(4, {{1, 3, 2.0}, {3, 1, -1.0}}),
                            "empty rows");
}

TEST(RowStartFromColumns, LogicalValuesBecomeOnes) {
    // The pattern of [0 1; 1 1] with logical values.
    const std::vector<size_t> columnStart = {0, 1, 3};
    // Row indices are zero-based here: column 0 holds row 1, column 1 holds rows 0 and 1. By rows
    // that gives column 2 for the first row and columns 1 and 2 for the second, so the starts are
    // 0 and 1.
    const std::vector<size_t> rowIndex = {1, 0, 1};
    const std::vector<unsigned char> truth = {1, 1, 1};
    const CompressedColumns<size_t, unsigned char> a{2, columnStart.data(), rowIndex.data(),
                                                     truth.data()};
    RowStartForm form{std::vector<int32_t>(2), std::vector<int32_t>(3), std::vector<double>(3)};
    std::vector<int32_t> cursor(2);
    transposeToRowStart(a, cursor.data(), form.rowStart.data(), form.colIndex.data(),
                        form.value.data());
    expectForm(form, {{0, 1}, {2, 1, 2}, {1.0, 1.0, 1.0}}, "logical");
}

// Builds the expected form from a full n x n array in column-major order, the order in which the
// dense reference is filled element by element.
template <typename Value>
void expectDenseConversion(const std::vector<Value>& data, int32_t n, const std::string& name) {
    reference::DenseMatrix dense(n);
    for (size_t k = 0; k < data.size(); ++k) {
        dense.value[k] = static_cast<double>(data[k]);
        // The comparison is made in the array's own type, so the flag does not depend on the
        // conversion to double.
        dense.stored[k] = data[k] != Value(0);
    }
    for (bool symmetric : {false, true}) {
        const RowStartForm expected = plainRowStartForm(dense, symmetric);
        // The arrays below are sized by the expected count, so a disagreement has to end the check
        // before denseToRowStart writes into them.
        ASSERT_EQ(countDenseEntries(data.data(), n), static_cast<int64_t>(expected.colIndex.size()))
            << name;
        RowStartForm form{std::vector<int32_t>(n), std::vector<int32_t>(expected.colIndex.size()),
                          std::vector<double>(expected.colIndex.size())};
        denseToRowStart(data.data(), n, symmetric, form.rowStart.data(), form.colIndex.data(),
                        form.value.data());
        expectForm(form, expected, name + (symmetric ? ", columns as rows" : ""));
    }
}

// In the double case the rows give starts {0, 1, -1} and columns {2, 1, 3}. With columns as rows
// no row is empty: starts {0, 1, 2} and columns {2, 1, 2}. The large uint64 value is a power of
// two, so it converts to double exactly.
TEST(DenseRowStart, MatchesThePlainFormForEveryClass) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Column-major [0 5 -0; 6 0 NaN; 0 0 0]: -0 is no entry, NaN is one.
    expectDenseConversion<double>({0, 6, 0, 5, 0, 0, -0.0, nan, 0}, 3, "double");
    expectDenseConversion<float>({0, 6.5f, 0, 5, 0, 0, -0.0f, 1, 0}, 3, "single");
    expectDenseConversion<int8_t>({0, -6, 0, 5}, 2, "int8");
    expectDenseConversion<uint64_t>({0, 6, 0, uint64_t{1} << 60}, 2, "uint64");
    expectDenseConversion<unsigned char>({1, 0, 1, 1}, 2, "logical");
    expectDenseConversion<double>({}, 0, "empty");
}

// sparse(rows, colIndex, value, n, n) by a map: per place, the values in
// the order of the entries, summed left to right; zero sums left out.
reference::DenseMatrix plainSparse(const TestMatrix& rows) {
    // Keyed by zero-based (row, column), while the row numbers and colIndex count from one.
    std::map<std::pair<int32_t, int32_t>, double> sums;
    const RowStartMatrix matrix = rows.view();
    for (int32_t i = 1; i <= rows.n; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        for (int32_t e = span.first; e <= span.last; ++e) {
            const auto place = std::make_pair(i - 1, rows.colIndex[e] - 1);
            const auto found = sums.find(place);
            if (found == sums.end()) {
                sums[place] = rows.value[e];
            } else {
                // Adding in entry order matters because rounding depends on it: 1e16 + 1 rounds
                // back to 1e16, so 1e16, 1, -1e16 sum to 0, whereas cancelling the large values
                // first would leave 1.
                found->second += rows.value[e];
            }
        }
    }
    reference::DenseMatrix dense(rows.n);
    for (const auto& [place, sum] : sums) {
        if (sum != 0.0) {
            dense.value[dense.at(place.first, place.second)] = sum;
            dense.stored[dense.at(place.first, place.second)] = 1;
        }
    }
    return dense;
}

// Converts in two passes that share one workspace: the count comes first, since it sizes rowIndex
// and value, and the fill then gets the same rows and the workspace the count has used.
template <typename Index>
void expectColumnsOf(const TestMatrix& rows, const std::string& name) {
    RowMergeWorkspace workspace;
    const size_t counted = countColumnsOfRowStart(rows.view(), workspace);
    TestColumns<Index> result;
    result.n = rows.n;
    result.columnStart.assign(static_cast<size_t>(rows.n) + 1, 0);
    result.rowIndex.assign(counted, 0);
    result.value.assign(counted, 0.0);
    fillColumnsOfRowStart(rows.view(), workspace,
                          CompressedColumnsOut<Index>{result.columnStart.data(),
                                                      result.rowIndex.data(), result.value.data()});
    // The last column offset must equal the counted entries; otherwise the arrays do not match
    // their offsets and the comparisons below are skipped.
    ASSERT_EQ(static_cast<size_t>(result.columnStart[rows.n]), counted) << name;
    const reference::DenseMatrix expected = plainSparse(rows);
    const reference::DenseMatrix actual = denseOf(result);
    EXPECT_EQ(actual.stored, expected.stored) << name;
    expectSameBits(actual.value, expected.value, name);
    for (int32_t j = 0; j < rows.n; ++j) {
        // Starting one past the column's first entry keeps e - 1 within the column even for an
        // unsigned Index, and an empty column runs no step. The strict comparison also rules out a
        // row repeated within a column.
        for (Index e = result.columnStart[j] + 1; e < result.columnStart[j + 1]; ++e) {
            EXPECT_LT(result.rowIndex[e - 1], result.rowIndex[e]) << name << ": column " << j;
        }
    }
}

TEST(ColumnsFromRowStart, SumsRepeatsInOrderAndDropsZeros) {
    struct Case {
        const char* name;
        TestMatrix rows;
    };
    // Rows are given as (rowStart, colIndex, value) directly.
    auto form = [](int32_t n, std::vector<int32_t> rowStart, std::vector<int32_t> colIndex,
                   std::vector<double> value) {
        TestMatrix m;
        m.n = n;
        m.rowStart = std::move(rowStart);
        m.colIndex = std::move(colIndex);
        m.value = std::move(value);
        return m;
    };
    // In the first case the repeats at (1, 1) sum to 0 in entry order, so just A(2, 2) = 4
    // remains. In the second both places of row 1 vanish, leaving A(2, 1) = 3. In the fourth, row
    // 1 is empty by its -1 and row 2 by sharing the start 0 with row 3, which owns entries 0 and
    // 1.
    const std::vector<Case> cases = {
        {"repeats summed in row order", form(2, {0, 3}, {1, 1, 1, 2}, {1e16, 1.0, -1e16, 4.0})},
        {"repeats that cancel, and a zero", form(2, {0, 3}, {2, 1, 2, 1}, {1.0, 0.0, -1.0, 3.0})},
        {"columns out of order", form(3, {0, 3, -1}, {3, 1, 2, 3}, {1.0, 2.0, 3.0, 4.0})},
        {"empty rows of both forms", form(4, {-1, 0, 0, 2}, {4, 1, 2}, {1.0, 2.0, 3.0})},
        {"no rows", form(0, {}, {}, {})},
        {"no entries", form(2, {-1, -1}, {}, {})},
    };
    for (const Case& c : cases) {
        expectColumnsOf<size_t>(c.rows, c.name);
        expectColumnsOf<int32_t>(c.rows, c.name);
    }
}

// Larger inputs than the hand-written cases, run across size_t, int32_t and int64_t offsets.
TEST(ColumnsFromRowStart, MatchesThePlainSparseOnRandomGraphs) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        // Repeated edges give repeated entries within a row.
        expectColumnsOf<size_t>(randomGraphLaplacian(25, 60, seed), "seed " + std::to_string(seed));
    }
    expectColumnsOf<int32_t>(powerLawGraph(40, 3, 5), "power law");
    // Ascending rows without repeats or zeros: stored as they are.
    expectColumnsOf<int64_t>(gridLaplacian2d(6, 5), "grid");
}

}  // namespace
