// Which hierarchies the 32-bit copy takes: every matrix the cycle reads
// must hold at most 2^31 - 1 entries (what the copy holds is checked bit for
// bit by the solve's tests, which run on it).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "narrow_levels.hpp"

namespace {

using namespace coarsen;

// Column offsets of a 1 x 1 matrix with `entries` entries: all the check
// reads (no row or value is needed).
struct Offsets {
    std::vector<int64_t> start;
    explicit Offsets(int64_t entries) : start{0, entries} {}
    CompressedColumns<int64_t> view() const { return {1, start.data(), nullptr, nullptr}; }
};

constexpr int64_t most = 2147483647;

struct FitCase {
    const char* name;
    int64_t operatorEntries, transposedEntries, prolongationEntries, factorEntries;
    DirectSolveKind coarsest;
    bool fits;
};

TEST(NarrowLevels, FitOnlyWhenEveryMatrixHoldsAtMost2To31Minus1Entries) {
    const std::vector<FitCase> cases = {
        {"every count at the limit", most, most, most, most, DirectSolveKind::cholesky, true},
        {"the operator one above", most + 1, 1, 1, 1, DirectSolveKind::cholesky, false},
        {"the transpose one above", 1, most + 1, 1, 1, DirectSolveKind::lu, false},
        {"the prolongation one above", 1, 1, most + 1, 1, DirectSolveKind::lu, false},
        {"a factor one above", 1, 1, 1, most + 1, DirectSolveKind::lu, false},
        {"a dense coarsest level keeps no factor", 1, 1, 1, most + 1, DirectSolveKind::dense, true},
    };
    for (const FitCase& test : cases) {
        const Offsets a(test.operatorEntries), transposed(test.transposedEntries),
            prolongation(test.prolongationEntries), factor(test.factorEntries), small(1);
        std::vector<CycleLevel<int64_t>> levels(2);
        levels[0].a = a.view();
        levels[0].hasTransposed = true;
        levels[0].transposed = transposed.view();
        levels[0].coarseSize = 1;
        levels[0].hasProlongation = true;
        levels[0].prolongation.columnStart = prolongation.start.data();
        levels[1].a = small.view();
        levels[1].coarsest = true;
        levels[1].solve.kind = test.coarsest;
        levels[1].solve.n = 1;
        levels[1].solve.upper = small.view();
        levels[1].solve.lower = factor.view();
        EXPECT_EQ(fitsNarrowIndices(levels), test.fits) << test.name;
    }
}

}  // namespace
