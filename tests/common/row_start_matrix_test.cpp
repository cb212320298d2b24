// rowSpan, rowLast and the row-end table over both forms of empty row: a row
// marked -1 and a zero-length row.
#include <gtest/gtest.h>

#include <vector>

#include "row_last_table.hpp"
#include "row_start_matrix.hpp"

namespace coarsen {
namespace {

// Checks that a row's span is the same whether or not the matrix has a row-end table. Both span
// tests walk one shared case list: the first leaves the table unset, the second fills it with
// computeRowLasts and attaches it before asking again. A row ends just before the next start that
// is not -1, or at nnz - 1 when none follows.
struct SpanCase {
    const char* name;
    std::vector<int32_t> rowStart;
    int32_t nnz;
    // Both ends are inclusive, so a zero-length row has last == first - 1, and a marked row is
    // {-1, -2}.
    std::vector<RowSpan> spans;  // expected span of rows 1..n
};

// In {0, 3, -1, 3, -1} with nnz 6, row 2 ends at 3 - 1 = 2 and is empty, while row 4 finds no
// later start and runs to 5.
const std::vector<SpanCase> spanCases = {
    {"marked rows between and after", {0, -1, 2, -1}, 5, {{0, 1}, {-1, -2}, {2, 4}, {-1, -2}}},
    {"zero-length row", {0, 2, 2}, 3, {{0, 1}, {2, 1}, {2, 2}}},
    {"last row starts at nnz", {0, 3}, 3, {{0, 2}, {3, 2}}},
    {"single row", {0}, 4, {{0, 3}}},
    {"single row without entries", {0}, 0, {{0, -1}}},
    {"run of marked rows to the end",
     {0, 1, -1, -1, -1},
     6,
     {{0, 0}, {1, 5}, {-1, -2}, {-1, -2}, {-1, -2}}},
    {"every row marked", {-1, -1}, 0, {{-1, -2}, {-1, -2}}},
    {"marked first row", {-1, 0, -1, 2}, 4, {{-1, -2}, {0, 1}, {-1, -2}, {2, 3}}},
    {"rows with entries, the last to nnz - 1", {0, 2, 3}, 5, {{0, 1}, {2, 2}, {3, 4}}},
    {"a run of marked rows, then zero-length rows",
     {-1, 0, -1, -1, 2, 2},
     4,
     {{-1, -2}, {0, 1}, {-1, -2}, {-1, -2}, {2, 1}, {2, 3}}},
    {"a zero-length row, a marked last row", {0, 1, 1, -1}, 3, {{0, 0}, {1, 0}, {1, 2}, {-1, -2}}},
    {"only zero-length rows", {0, 0, 0}, 0, {{0, -1}, {0, -1}, {0, -1}}},
    {"marked rows between rows with entries",
     {0, 3, -1, 3, -1},
     6,
     {{0, 2}, {3, 2}, {-1, -2}, {3, 5}, {-1, -2}}},
};

// The matrix borrows the case's rowStart, so the case must outlive it.
RowStartMatrix matrixOver(const SpanCase& c) {
    RowStartMatrix matrix;
    matrix.n = static_cast<int32_t>(c.rowStart.size());
    matrix.nnz = c.nnz;
    matrix.rowStart = c.rowStart.data();
    return matrix;
}

TEST(RowSpan, LooksAheadOverMarkedRows) {
    for (const SpanCase& c : spanCases) {
        const RowStartMatrix matrix = matrixOver(c);
        for (int32_t row = 1; row <= matrix.n; ++row) {
            const RowSpan span = rowSpan(matrix, row);
            const RowSpan expected = c.spans[row - 1];
            EXPECT_EQ(span.first, expected.first) << c.name << ", row " << row;
            EXPECT_EQ(span.last, expected.last) << c.name << ", row " << row;
            EXPECT_EQ(rowLast(matrix, row), expected.last) << c.name << ", row " << row;
        }
    }
}

TEST(RowSpan, RowEndTableGivesTheSameSpans) {
    for (const SpanCase& c : spanCases) {
        RowStartMatrix matrix = matrixOver(c);
        // One slot per row; the vector must live as long as the matrix points to it.
        std::vector<int32_t> rowLasts(c.rowStart.size());
        computeRowLasts(matrix, rowLasts.data());
        matrix.rowLastTable = rowLasts.data();
        for (int32_t row = 1; row <= matrix.n; ++row) {
            const RowSpan span = rowSpan(matrix, row);
            EXPECT_EQ(span.first, c.spans[row - 1].first) << c.name << ", row " << row;
            EXPECT_EQ(span.last, c.spans[row - 1].last) << c.name << ", row " << row;
        }
    }
}

// Both empty forms come to 0 by last - first + 1: 1 - 2 + 1 and -2 + 1 + 1.
TEST(RowLength, CountsOnlyPositiveSpans) {
    EXPECT_EQ(rowLength({0, 1}), 2);
    EXPECT_EQ(rowLength({2, 1}), 0);
    EXPECT_EQ(rowLength({-1, -2}), 0);
}

}  // namespace
}  // namespace coarsen
