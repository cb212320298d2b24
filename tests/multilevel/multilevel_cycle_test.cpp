// The compiled cycle against the plain form of the cycle kept in the tests,
// bit for bit, on hierarchies of each kind, in the hosts' index types.
#include <gtest/gtest.h>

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
        const TestHierarchy<Index> h = makeHierarchy<Index>(recipe);
        // A residual of awkward values, and zero (no direction to step along).
        for (const std::vector<double>& r :
             {awkwardVector(recipe.n, recipe.seed + 10), std::vector<double>(recipe.n, 0.0)}) {
            for (const auto& shape : shapes) {
                const std::string name = std::string(recipe.name) + ", " + shape.name + "-cycle" +
                                         (r[0] == 0.0 ? ", r = 0" : "") + ", " +
                                         std::to_string(h.plain.size()) + " levels";
                expectSameBits(compiledCycle(h, shape.shape, r),
                               reference::multilevelCycle(h.plain, shape.name, r, counts), name);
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
