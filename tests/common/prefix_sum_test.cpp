// The prefix sum of the counting layouts.
#include <gtest/gtest.h>

#include <vector>

#include "prefix_sum.hpp"

namespace coarsen {
namespace {

// Runs countsToStarts over a small table and checks both results: the running sum it leaves in the
// array and the total it returns. Counts {0, 2, 0, 3, 1, 0} become starts {0, 0, 2, 2, 5, 6} with
// total 6.
TEST(CountsToStarts, GivesTheFirstSlotOfEveryBlockAndTheTotal) {
    struct Case {
        const char* name;
        std::vector<int32_t> counts;
        std::vector<int32_t> starts;
        int32_t total;
    };
    const std::vector<Case> cases = {
        {"empty blocks between, first and last", {0, 2, 0, 3, 1, 0}, {0, 0, 2, 2, 5, 6}, 6},
        {"one block", {4}, {0}, 4},
        {"no blocks", {}, {}, 0},
    };
    for (const Case& c : cases) {
        // The call overwrites its input, so it gets a copy of the constant case.
        std::vector<int32_t> counts = c.counts;
        EXPECT_EQ(countsToStarts(counts.data(), static_cast<int32_t>(counts.size())), c.total)
            << c.name;
        EXPECT_EQ(counts, c.starts) << c.name;
    }
}

}  // namespace
}  // namespace coarsen
