// The compiled cycle against the plain form of the cycle kept in the tests,
// bit for bit, on hierarchies of each kind, in the hosts' index types.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cycle_hierarchies.hpp"
#include "interrupt_check.hpp"
#include "multilevel_cycle.hpp"

namespace {

using namespace coarsen;
using namespace coarsen::testing;

constexpr struct {
    char name;
    CycleShape shape;
} shapes[] = {{'V', CycleShape::v}, {'K', CycleShape::k}, {'W', CycleShape::w}};

template <typename Index>
std::vector<double> compiledCycle(const TestHierarchy<Index>& h, CycleShape shape,
                                  const std::vector<double>& r) {
    std::vector<double> z(r.size(), -1.0);
    InterruptCheck never;
    multilevelCycle(h.levels(), shape, r.data(), z.data(), never);
    return z;
}

template <typename Index>
void expectPlainCycleBits(reference::StepCounts& counts) {
    for (const HierarchyRecipe& recipe : hierarchyRecipes()) {
        TestHierarchy<Index> h = makeHierarchy<Index>(recipe);
        for (bool byColumns : {false, true}) {
            h.sumResidualsByColumns(byColumns);
            // A residual of awkward values, and zero (no direction to step
            // along).
            for (const std::vector<double>& r :
                 {awkwardVector(recipe.n, recipe.seed + 10), std::vector<double>(recipe.n, 0.0)}) {
                for (const auto& shape : shapes) {
                    const std::string name =
                        std::string(recipe.name) + ", " + shape.name + "-cycle" +
                        (r[0] == 0.0 ? ", r = 0" : "") + ", " + std::to_string(h.plain.size()) +
                        " levels, residuals by " + (byColumns ? "columns" : "rows");
                    expectSameBits(compiledCycle(h, shape.shape, r),
                                   reference::multilevelCycle(h.plain, shape.name, r, counts),
                                   name);
                }
            }
        }
    }
}

TEST(MultilevelCycle, GivesThePlainCyclesBitsInEveryIndexType) {
    reference::StepCounts counts;
    expectPlainCycleBits<size_t>(counts);
    expectPlainCycleBits<int64_t>(counts);
    expectPlainCycleBits<int32_t>(counts);
    // The cases reach every way out of the coarse steps of both kinds.
    EXPECT_GT(counts.conjugateNoDirection, 0);
    EXPECT_GT(counts.conjugateOneStep, 0);
    EXPECT_GT(counts.conjugateTwoSteps, 0);
    EXPECT_GT(counts.residualNoDirection, 0);
    EXPECT_GT(counts.residualOneStep, 0);
    EXPECT_GT(counts.residualTwoSteps, 0);
}

TEST(MultilevelCycle, ChoosesTheResidualOrderByTheNumberingsLocality) {
    // In the counted columns 0, 16, ..., 64 (0-based), one entry a row
    // from the diagonal and one 1025 rows from it, beyond the reach of
    // 1024, and in column 0 one more far one where asked; their mirrors lie
    // in columns that are not counted.
    const auto halfFar = [](bool oneMore) {
        std::vector<Triple> entries;
        for (int32_t i = 1; i <= 1101; ++i) {
            entries.push_back({i, i, 4.0});
        }
        for (int32_t j = 1; j <= 65; j += 16) {
            entries.insert(entries.end(), {{j + 1, j, -1.0}, {j, j + 1, -1.0}});
            entries.insert(entries.end(), {{j + 1025, j, -1.0}, {j, j + 1025, -1.0}});
        }
        if (oneMore) {
            entries.insert(entries.end(), {{1027, 1, -1.0}, {1, 1027, -1.0}});
        }
        return columnsFromTriples<int64_t>(1101, entries);
    };
    const struct {
        const char* name;
        TestColumns<int64_t> a;
        ResidualOrder expected;
    } cases[] = {
        {"2-D grid 40 x 40", columnsFromRows<int64_t>(gridLaplacian2d(40, 40)),
         ResidualOrder::byRows},
        {"random edges among 10^4 unknowns", randomSymmetric<int64_t>(10000, 30000, 4),
         ResidualOrder::byColumnsDescending},
        {"half of the entries far", halfFar(false), ResidualOrder::byRows},
        {"more than half far", halfFar(true), ResidualOrder::byColumnsDescending},
        {"diagonal only", columnsFromTriples<int64_t>(2000, {{1, 1, 1.0}, {2000, 2000, 1.0}}),
         ResidualOrder::byRows},
    };
    for (const auto& c : cases) {
        InterruptCheck never;
        EXPECT_EQ(residualOrderOf(c.a.view(), never), c.expected) << c.name;
    }
}

// A level that names no residual order takes residualOrderOf's: a
// hierarchy whose first level has no locality (most of its couplings 1025
// rows apart) and whose coarser levels have it (fewer than 1025 unknowns).
TEST(MultilevelCycle, ALevelWithoutItsOwnResidualOrderTakesTheChosenOne) {
    const HierarchyRecipe recipe = {
        "symmetric, couplings far apart", 1200, true, false, 1, 'c', 8, 11};
    std::vector<Triple> entries;
    for (int32_t i = 1; i <= recipe.n; ++i) {
        entries.push_back({i, i, 4.0});
    }
    for (int32_t i = 1; i <= 175; ++i) {
        entries.insert(entries.end(), {{i, i + 1025, -1.1}, {i + 1025, i, -1.1}});
    }
    for (int32_t i = 1; i <= 100; ++i) {
        entries.insert(entries.end(), {{i, i + 1, -0.3}, {i + 1, i, -0.3}});
    }
    TestHierarchy<int64_t> h =
        makeHierarchy<int64_t>(recipe, columnsFromTriples<int64_t>(recipe.n, entries));
    std::set<bool> ordersSeen;
    for (size_t k = 0; k < h.plain.size(); ++k) {
        InterruptCheck never;
        h.plain[k].residualByColumns =
            residualOrderOf(h.a[k].view(), never) == ResidualOrder::byColumnsDescending;
        ordersSeen.insert(h.plain[k].residualByColumns);
    }
    EXPECT_EQ(ordersSeen.size(), 2u) << "the levels take both orders";
    std::vector<CycleLevel<int64_t>> levels = h.levels();
    for (CycleLevel<int64_t>& level : levels) {
        level.residual = LevelResidual::chosen;
    }
    const std::vector<double> r = awkwardVector(recipe.n, 5);
    for (const auto& shape : shapes) {
        std::vector<double> z(r.size());
        InterruptCheck never;
        multilevelCycle(levels, shape.shape, r.data(), z.data(), never);
        reference::StepCounts counts;
        expectSameBits(z, reference::multilevelCycle(h.plain, shape.name, r, counts),
                       std::string(1, shape.name) + "-cycle");
    }
}

TEST(MultilevelCycle, NamesTheLevelAndRowOfAZeroDiagonal) {
    TestHierarchy<size_t> h = makeHierarchy<size_t>(hierarchyRecipes()[0]);
    ASSERT_GE(h.plain.size(), 3u);
    // H(2).A(4,4) a stored zero: found in the second level's first sweep.
    TestColumns<size_t>& second = h.a[1];
    for (size_t e = second.columnStart[3]; e < second.columnStart[4]; ++e) {
        if (second.rowIndex[e] == 3) {
            second.value[e] = 0.0;
        }
    }
    const std::vector<double> r = awkwardVector(h.plain[0].a.n, 1);
    std::vector<double> z(r.size());
    InterruptCheck never;
    try {
        multilevelCycle(h.levels(), CycleShape::v, r.data(), z.data(), never);
        ADD_FAILURE() << "no error";
    } catch (const CycleBadDiagonal& bad) {
        EXPECT_EQ(bad.level, 1);
        EXPECT_EQ(bad.row, 3);
    }
}

// With an interval of one, the cycle asks for an interrupt at every visit
// of a level and before every sweep (one before and one after the coarse
// correction here), and a pending interrupt at any of them stops it.
long queries = 0;
long answerYesAfter = -1;
bool countingQuery() {
    ++queries;
    return answerYesAfter >= 0 && queries > answerYesAfter;
}

TEST(MultilevelCycle, AsksForAnInterruptAtEveryLevelVisitAndSweep) {
    const TestHierarchy<size_t> h = makeHierarchy<size_t>(hierarchyRecipes()[0]);
    ASSERT_EQ(h.plain.size(), 4u);
    const std::vector<double> r = awkwardVector(h.plain[0].a.n, 3);
    std::vector<double> z(r.size());
    for (const auto& shape : shapes) {
        InterruptCheck check{countingQuery, 1, 1};
        queries = 0;
        answerYesAfter = -1;
        multilevelCycle(h.levels(), shape.shape, r.data(), z.data(), check);
        const long visits = queries;
        // V: three levels of a visit and two sweeps, and the coarsest.
        // W: each level above the one over the coarsest visits the next
        // twice, that one the coarsest once: 1 + 2 + 4 levels of three
        // queries and 4 coarsest visits. K: between the two.
        if (shape.shape == CycleShape::v) {
            EXPECT_EQ(visits, 3 * 3 + 1);
        } else if (shape.shape == CycleShape::w) {
            EXPECT_EQ(visits, 7 * 3 + 4);
        } else {
            EXPECT_GE(visits, 3 * 3 + 1);
            EXPECT_LE(visits, 7 * 3 + 4);
        }
        for (long k = 0; k < visits; ++k) {
            InterruptCheck stop{countingQuery, 1, 1};
            queries = 0;
            answerYesAfter = k;
            EXPECT_THROW(multilevelCycle(h.levels(), shape.shape, r.data(), z.data(), stop),
                         Interrupted)
                << shape.name << ", visit " << k;
        }
    }
}

}  // namespace
