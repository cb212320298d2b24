// The compiled solve against the plain flexible CG and flexible GMRES kept
// in the tests, bit for bit (x, flag, iterations, relative residual, every
// residual norm), on hierarchies of both kinds in the hosts' index types,
// with a case for every way each method stops, a restart, and the best
// iterate returned on failure, the wider index types on their 32-bit copy;
// its reports and its interrupts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "cycle_hierarchies.hpp"
#include "interrupt_check.hpp"
#include "multilevel_solve.hpp"
#include "solve_reference.hpp"

namespace {

using namespace coarsen;
using namespace coarsen::testing;

struct SolveCase {
    const char* name;
    size_t recipe;  ///< in hierarchyRecipes()
    char shape;
    double bScale;   ///< b = bScale * awkward values (0: b = 0) ...
    bool bNearAx0;   ///< ... + A x0
    double x0Scale;  ///< x0 = x0Scale * awkward values
    double tolerance;
    int32_t maxIterations;
    /// Damage done to the plain levels (the compressed views read their
    /// sweeps and the dense inverse from them).
    std::function<void(std::vector<reference::HierarchyLevel>& plain)> damage;
    int expectedFlag;
};

void infiniteInverse(std::vector<reference::HierarchyLevel>& plain) {
    plain.back().inverse[0] = std::numeric_limits<double>::infinity();
}

// An infinite entry of the inverse that meets zero at first: the first
// direction's cycle is finite only if its coarse residual has a zero there.
void infiniteInverseEntry(std::vector<reference::HierarchyLevel>& plain) {
    std::vector<double>& inverse = plain.back().inverse;
    inverse[inverse.size() - 1] = std::numeric_limits<double>::infinity();
}

// No sweeps and a zero coarsest solve: every cycle gives z = 0.
void zeroCycle(std::vector<reference::HierarchyLevel>& plain) {
    for (reference::HierarchyLevel& level : plain) {
        level.sweeps = 0;
    }
    plain.back().inverse.assign(plain.back().inverse.size(), 0.0);
}

const std::vector<SolveCase>& solveCases() {
    static const std::vector<SolveCase> cases = {
        {"converges, K", 0, 'K', 1, false, 0, 1e-10, 60, nullptr, 0},
        {"converges, V", 0, 'V', 1, false, 0, 1e-10, 60, nullptr, 0},
        {"converges from x0, W", 0, 'W', 1, false, 1, 1e-8, 60, nullptr, 0},
        {"l1-Jacobi, dense", 1, 'K', 1, false, 0, 1e-10, 60, nullptr, 0},
        {"one level", 5, 'K', 1, false, 0.5, 1e-12, 10, nullptr, 0},
        {"too few iterations", 0, 'K', 1, false, 0, 1e-14, 3, nullptr, 1},
        {"no iteration allowed", 1, 'K', 1, false, 1, 1e-8, 0, nullptr, 1},
        {"b = 0", 0, 'K', 0, false, 1, 1e-8, 10, nullptr, 0},
        {"the cycle gives Inf", 1, 'K', 1, false, 0, 1e-8, 10, infiniteInverse, 2},
        {"a step below x's rounding", 0, 'K', 1e3, true, 1e20, 1e-40, 10, nullptr, 3},
        {"best iterate before the last", 2, 'K', 1, false, 1, 1e-300, 3, nullptr, 1},
        {"the cycle gives zero", 2, 'V', 1, false, 0, 1e-8, 10, zeroCycle, 4},
        {"prolongations, K", 8, 'K', 1, false, 0, 1e-10, 60, nullptr, 0},
        // Flexible GMRES, for the hierarchies that keep their transposes.
        {"converges, K", 3, 'K', 1, false, 0, 1e-10, 60, nullptr, 0},
        {"converges from x0, V", 3, 'V', 1, false, 1, 1e-8, 60, nullptr, 0},
        {"l1-Jacobi, dense, W", 4, 'W', 1, false, 0, 1e-10, 60, nullptr, 0},
        // (the LU factors of the test hierarchies are not A's: no convergence)
        {"one level", 6, 'K', 1, false, 0.5, 1e-12, 10, nullptr, 1},
        {"too few iterations", 3, 'K', 1, false, 0, 1e-14, 3, nullptr, 1},
        {"restarted after 30", 4, 'K', 1, false, 0, 1e-300, 35, nullptr, 1},
        {"no iteration allowed", 4, 'K', 1, false, 1, 1e-8, 0, nullptr, 1},
        {"b = 0", 3, 'K', 0, false, 1, 1e-8, 10, nullptr, 0},
        {"the cycle gives Inf", 4, 'K', 1, false, 0, 1e-8, 10, infiniteInverse, 2},
        {"the cycle gives Inf after a step", 4, 'K', 1, false, 0, 1e-8, 10, infiniteInverseEntry,
         2},
        {"the cycle gives zero", 4, 'V', 1, false, 0, 1e-8, 10, zeroCycle, 4},
        {"prolongations, V", 9, 'V', 1, false, 0, 1e-8, 20, nullptr, 1},
    };
    return cases;
}

std::vector<double> scaled(double scale, std::vector<double> v) {
    for (double& value : v) {
        value *= scale;
    }
    return v;
}

CycleShape shapeOf(char shape) {
    return shape == 'V' ? CycleShape::v : shape == 'W' ? CycleShape::w : CycleShape::k;
}

template <typename Index>
void expectPlainSolveBits(std::set<std::pair<bool, int>>& flagsSeen, int& bestReturned,
                          bool byColumns) {
    for (const SolveCase& test : solveCases()) {
        const HierarchyRecipe recipe = hierarchyRecipes()[test.recipe];
        TestHierarchy<Index> h = makeHierarchy<Index>(recipe);
        h.sumResidualsByColumns(byColumns);
        if (test.damage) {
            test.damage(h.plain);
        }
        const std::vector<double> x0 = scaled(test.x0Scale, awkwardVector(recipe.n, 32));
        std::vector<double> b = scaled(test.bScale, awkwardVector(recipe.n, 31));
        if (test.bNearAx0) {
            const std::vector<double> product = reference::times(h.plain[0].a, x0);
            for (size_t i = 0; i < b.size(); ++i) {
                b[i] += product[i];
            }
        }
        const reference::SolveResult expected =
            reference::solve(h.plain, test.shape, b, x0, test.tolerance, test.maxIterations);

        std::vector<double> x = x0;
        SolveSettings settings;
        settings.tolerance = test.tolerance;
        settings.maxIterations = test.maxIterations;
        SolveOutcome outcome;
        InterruptCheck never;
        multilevelSolve(h.levels(), shapeOf(test.shape), b.data(), x.data(), settings, outcome,
                        never);
        const std::string name = std::string(test.name) + ", " + recipe.name + ", residuals by " +
                                 (byColumns ? "columns" : "rows");
        EXPECT_EQ(static_cast<int>(outcome.flag), expected.flag) << name;
        if (!byColumns) {
            // Each case is made for the residuals by rows; by columns the
            // rounding may take another way out (one more case stagnates).
            EXPECT_EQ(static_cast<int>(outcome.flag), test.expectedFlag) << name;
        }
        EXPECT_EQ(outcome.iterations, expected.iterations) << name;
        expectSameBits({outcome.relativeResidual}, {expected.relativeResidual}, name + ", relres");
        expectSameBits(outcome.residualNorms, expected.residualNorms, name + ", norms");
        expectSameBits(x, expected.x, name + ", x");
        // The wider index types run on the 32-bit copy of the hierarchy
        // (b = 0 returns before it is made).
        EXPECT_EQ(outcome.narrowIndices, sizeof(Index) > sizeof(int32_t) && test.bScale != 0)
            << name;
        flagsSeen.insert({recipe.symmetric, static_cast<int>(outcome.flag)});
        bestReturned += expected.bestReturned ? 1 : 0;
    }
}

TEST(MultilevelSolve, GivesThePlainSolvesBitsInEveryIndexType) {
    std::set<std::pair<bool, int>> flags;  // (symmetric, flag)
    int bestReturned = 0;
    for (bool byColumns : {false, true}) {
        expectPlainSolveBits<size_t>(flags, bestReturned, byColumns);
        expectPlainSolveBits<int64_t>(flags, bestReturned, byColumns);
        expectPlainSolveBits<int32_t>(flags, bestReturned, byColumns);
    }
    // The cases reach every flag of both methods (GMRES never stagnates),
    // and a failure that returns the best iterate rather than the last.
    EXPECT_EQ(flags, (std::set<std::pair<bool, int>>{{true, 0},
                                                     {true, 1},
                                                     {true, 2},
                                                     {true, 3},
                                                     {true, 4},
                                                     {false, 0},
                                                     {false, 1},
                                                     {false, 2},
                                                     {false, 4}}));
    EXPECT_GT(bestReturned, 0);
}

std::vector<std::pair<int32_t, double>> reports;
void keepReport(int32_t iteration, double relativeResidual) {
    reports.emplace_back(iteration, relativeResidual);
}

TEST(MultilevelSolve, ReportsEveryIterationsRelativeResidual) {
    for (const size_t recipeNumber : {0u, 3u}) {  // flexible CG, flexible GMRES
        const HierarchyRecipe recipe = hierarchyRecipes()[recipeNumber];
        const TestHierarchy<size_t> h = makeHierarchy<size_t>(recipe);
        const std::vector<double> b = awkwardVector(recipe.n, 34);
        std::vector<double> x(b.size(), 0.0);
        SolveSettings settings;
        settings.tolerance = 1e-10;
        settings.report = keepReport;
        SolveOutcome outcome;
        InterruptCheck never;
        reports.clear();
        multilevelSolve(h.levels(), CycleShape::k, b.data(), x.data(), settings, outcome, never);
        ASSERT_GT(outcome.iterations, 2) << recipe.name;
        ASSERT_EQ(reports.size(), static_cast<size_t>(outcome.iterations)) << recipe.name;
        const double normB = std::sqrt(reference::dot(b, b));
        for (size_t k = 0; k < reports.size(); ++k) {
            EXPECT_EQ(reports[k].first, static_cast<int32_t>(k + 1)) << recipe.name;
            EXPECT_EQ(reports[k].second, outcome.residualNorms[k + 1] / normB)
                << recipe.name << ", " << k;
        }
    }
}

// With an interval of one, every query stops the solve when it answers yes:
// those before each iteration and those inside each cycle.
long queries = 0;
long answerYesAfter = -1;
bool countingQuery() {
    ++queries;
    return answerYesAfter >= 0 && queries > answerYesAfter;
}

TEST(MultilevelSolve, AnyPendingInterruptStopsIt) {
    for (const size_t recipeNumber : {0u, 3u}) {  // flexible CG, flexible GMRES
        const HierarchyRecipe recipe = hierarchyRecipes()[recipeNumber];
        const TestHierarchy<size_t> h = makeHierarchy<size_t>(recipe);
        const std::vector<double> b = awkwardVector(recipe.n, 35);
        SolveSettings settings;
        settings.tolerance = 1e-14;
        settings.maxIterations = 3;
        auto solve = [&](long yesAfter) {
            std::vector<double> x(b.size(), 0.0);
            SolveOutcome outcome;
            InterruptCheck check{countingQuery, 1, 1};
            queries = 0;
            answerYesAfter = yesAfter;
            multilevelSolve(h.levels(), CycleShape::v, b.data(), x.data(), settings, outcome,
                            check);
        };
        solve(-1);
        const long total = queries;
        // V-cycle of 4 levels: 10 queries a cycle, one more before each
        // iteration.
        ASSERT_EQ(h.plain.size(), 4u) << recipe.name;
        EXPECT_EQ(total, 3 * 11) << recipe.name;
        for (long k = 0; k < total; ++k) {
            EXPECT_THROW(solve(k), Interrupted) << recipe.name << ", query " << k;
        }
    }
}

}  // namespace
