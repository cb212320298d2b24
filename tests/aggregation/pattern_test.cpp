// The one-pass pattern check: sorted, in range and symmetric, or not.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace coarsen
