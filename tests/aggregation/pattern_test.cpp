// The one-pass pattern check: sorted, in range and symmetric, or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "pattern_symmetry.hpp"
#include "test_graphs.hpp"

namespace coarsen {
namespace {

using testing::fromTriples;
using testing::Triple;

TEST(SortedSymmetricPattern, TellsTheCommonInputFromEveryOther) {
    // A path 1-2-3 with a diagonal on 2 and a repeated pair 1-3, rows in
    // the order given (a row marked -1 at 4).
    const std::vector<Triple> path = {{1, 2, 1}, {1, 3, 1}, {1, 3, 1}, {2, 1, 1}, {2, 2, 1},
                                      {2, 3, 1}, {3, 1, 1}, {3, 1, 1}, {3, 2, 1}};
    struct Case {
        const char* name;
        int32_t entry;   // -1: the path as it is
        int32_t column;  // the column that entry gets
        bool expected;
    };
    const std::vector<Case> cases = {
        {"sorted and symmetric", -1, 0, true},
        {"a column above n, last in its row", 5, 5, false},
        {"a column 0, first in its row", 3, 0, false},
        {"a column 0 after the diagonal", 5, 0, false},
        {"a row out of order", 1, 1, false},
        {"an entry without its mirror", 4, 3, false},
        {"a repeat on one side only", 2, 2, false},
    };
    for (const Case& c : cases) {
        std::vector<Triple> triples = path;
        if (c.entry >= 0) triples[static_cast<size_t>(c.entry)].column = c.column;
        const testing::TestMatrix matrix = fromTriples(4, triples);
        EXPECT_EQ(isSortedSymmetricPattern(matrix.view()), c.expected) << c.name;
    }
}

// The one pass against its definition, checked a piece at a time: columns
// in 1..n, every row ascending, and the general symmetry check. Small random
// matrices, half of them symmetric as made, the rest with one corruption;
// rows marked -1 and zero-length rows, diagonals and repeated pairs. Every
// eighth has up to 120 rows and several hundred entries, so that the rows
// whose columns the pass asks for ahead and the last rows, near the end of
// the entries, are both checked.
bool matchesDefinition(const testing::TestMatrix& matrix) {
    const RowStartMatrix view = matrix.view();
    for (const int32_t column : matrix.colIndex) {
        if (column < 1 || column > matrix.n) return false;
    }
    for (int32_t row = 1; row <= matrix.n; ++row) {
        const RowSpan span = rowSpan(view, row);
        for (int32_t e = span.first + 1; e <= span.last; ++e) {
            if (matrix.colIndex[e] < matrix.colIndex[e - 1]) return false;
        }
    }
    return findPatternAsymmetry(view).row == 0;
}

TEST(SortedSymmetricPattern, AgreesWithItsDefinitionOnRandomMatrices) {
    std::mt19937 random(20261222);
    int32_t accepted = 0;
    for (int trial = 0; trial < 6000; ++trial) {
        const int32_t n = 1 + static_cast<int32_t>(random() % (trial % 8 == 0 ? 120 : 7));
        std::vector<std::vector<int32_t>> rows(static_cast<size_t>(n));
        const int32_t pairs = static_cast<int32_t>(random() % (2 * n + 1));
        for (int32_t k = 0; k < pairs; ++k) {
            const int32_t i = 1 + static_cast<int32_t>(random() % n);
            const int32_t j = 1 + static_cast<int32_t>(random() % n);
            rows[static_cast<size_t>(i - 1)].push_back(j);
            if (i != j) rows[static_cast<size_t>(j - 1)].push_back(i);
        }
        for (std::vector<int32_t>& row : rows) std::sort(row.begin(), row.end());
        std::vector<int32_t> nonEmpty;
        for (int32_t i = 1; i <= n; ++i) {
            if (!rows[static_cast<size_t>(i - 1)].empty()) nonEmpty.push_back(i);
        }
        if (trial % 2 == 1 && !nonEmpty.empty()) {
            std::vector<int32_t>& row =
                rows[static_cast<size_t>(nonEmpty[random() % nonEmpty.size()] - 1)];
            const size_t at = random() % row.size();
            switch (random() % 4) {
                case 0:
                    row[at] = static_cast<int32_t>(random() % (n + 2));
                    break;  // 0..n+1
                case 1:
                    std::swap(row[at], row[random() % row.size()]);
                    break;
                case 2:
                    row.erase(row.begin() + static_cast<std::ptrdiff_t>(at));
                    break;
                default:
                    row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), row[at]);
                    break;
            }
        }
        testing::TestMatrix matrix;
        matrix.n = n;
        for (const std::vector<int32_t>& row : rows) {
            const bool markedEmpty = row.empty() && random() % 2 == 0;
            matrix.rowStart.push_back(markedEmpty ? noRowStart : matrix.nnz());
            for (const int32_t column : row) {
                matrix.colIndex.push_back(column);
                matrix.value.push_back(1.0);
            }
        }
        const bool expected = matchesDefinition(matrix);
        accepted += expected ? 1 : 0;
        ASSERT_EQ(isSortedSymmetricPattern(matrix.view()), expected) << "trial " << trial;
    }
    EXPECT_GT(accepted, 1000);  // both answers well represented
}

}  // namespace
}  // namespace coarsen
