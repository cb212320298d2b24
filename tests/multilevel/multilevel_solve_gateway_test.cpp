// multilevelSolve through the stand-in host, in both mwSize configurations:
// the plain solve's bits in pcg's shapes for every count of results, the
// iterations printed when asked, every argument fault with its error, and
// every allocation failure and interrupt reported and released.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cycle_hierarchies.hpp"
#include "fault_sweep.hpp"
#include "gateway_arguments.hpp"
#include "gateway_expectations.hpp"
#include "hierarchy_struct.hpp"
#include "solve_reference.hpp"

namespace {

using namespace coarsen::testing;

// Gives a start that is not zero, so x0 takes part in the first residual. Scaling by 0.25, a power
// of two, changes only the exponent of an ordinary double, and the seed 41 differs from the 40
// used for b.
std::vector<double> startOf(int32_t n) {
    std::vector<double> x0 = awkwardVector(n, 41);
    for (double& value : x0) {
        value *= 0.25;
    }
    return x0;
}

// Solves each system once with the plain solve, then calls the gateway on the same data with each
// count of results from 0 to 5. The first k results must not depend on how many were asked for, so
// all six calls are held against one expected solve.
TEST(MultilevelSolveGateway, GivesThePlainSolvesBitsShapedAsPcgsResults) {
    for (const size_t recipeNumber : {0u, 1u, 5u, 3u}) {  // the last flexible GMRES's
        const HierarchyRecipe recipe = hierarchyRecipes()[recipeNumber];
        const TestHierarchy<size_t> h = makeHierarchy<size_t>(recipe);
        const std::vector<double> b = awkwardVector(recipe.n, 40);
        const std::vector<double> x0 = startOf(recipe.n);
        // The second pair allows two iterations at most, so its norms hold no more than three
        // entries: the starting one and one after each iteration.
        for (const auto& [tolerance, maxIterations] :
             std::vector<std::pair<double, int32_t>>{{1e-10, 50}, {1e-14, 2}}) {
            // The shape 'K' here and the "K" given to hierarchyArgument below must agree, or the
            // two solves run different cycles.
            const coarsen::reference::SolveResult expected =
                coarsen::reference::solve(h.plain, 'K', b, x0, tolerance, maxIterations);
            for (int nlhs = 0; nlhs <= 5; ++nlhs) {
                const std::string name = std::string(recipe.name) + ", maxit " +
                                         std::to_string(maxIterations) + ", " +
                                         std::to_string(nlhs) + " results";
                // b a row, x0 a column: x is a column either way.
                const standin::OwnedArguments arguments{
                    {hierarchyArgument(h, "K"), standin::makeDoubles(b, true),
                     standin::makeDoubles(x0), standin::makeScalar(tolerance),
                     standin::makeScalar(maxIterations)}};
                const standin::CallOutcome outcome =
                    standin::call(mexFunction, nlhs, arguments.list());
                ASSERT_FALSE(outcome.failed) << name << ": " << outcome.message;
                // A call with nlhs = 0 still returns one array, as MATLAB does for ans, hence the
                // maximum with 1. Stopping here on a wrong count also keeps the index into the
                // five expected results below in range.
                ASSERT_EQ(outcome.results.size(), static_cast<size_t>(std::max(nlhs, 1))) << name;
                EXPECT_FALSE(outcome.changedArguments) << name;
                EXPECT_EQ(outcome.strayArrays, 0) << name;
                EXPECT_TRUE(outcome.printed.empty()) << name;
                // In the order of the gateway's outputs. The scalars are vectors of one element,
                // so one check of shape, {size, 1}, serves them as 1 x 1 and x and the norms as
                // columns.
                const std::vector<std::vector<double>> expectedResults = {
                    expected.x,
                    {static_cast<double>(expected.flag)},
                    {expected.relativeResidual},
                    {static_cast<double>(expected.iterations)},
                    expected.residualNorms};
                for (size_t k = 0; k < outcome.results.size(); ++k) {
                    const std::vector<double>& values = expectedResults[k];
                    EXPECT_EQ(standin::dimensionsOf(outcome.results[k]),
                              (std::vector<size_t>{values.size(), 1}))
                        << name << ", result " << k;
                    expectSameBits(standin::doublesOf(outcome.results[k]), values,
                                   name + ", result " + std::to_string(k));
                }
                // The results belong to the caller, so they are released here after each call.
                standin::destroyAll(outcome.results);
            }
        }
    }
}

mxArray* logicalScalar(bool value) {
    mxArray* scalar = standin::makeArray(mxLOGICAL_CLASS, {1, 1});
    mxGetLogicals(scalar)[0] = value ? 1 : 0;
    return scalar;
}

// Rebuilds the printed text from the norms the same call returns, so the lines are checked against
// the solve's own results and not against stored text.
TEST(MultilevelSolveGateway, PrintsEachIterationWhenVerbose) {
    const TestHierarchy<size_t> h = makeHierarchy<size_t>(hierarchyRecipes()[0]);
    // The length 150 is written out here and for x0 below. It must stay the first recipe's n, or
    // the gateway rejects the call for its sizes.
    const std::vector<double> b = awkwardVector(150, 42);
    // verbose true or false, as a double and as a logical.
    for (mxArray* verbose : {standin::makeScalar(1), standin::makeScalar(0), logicalScalar(true),
                             logicalScalar(false)}) {
        // The class decides how the value is read: mxGetLogicals is for logical arrays and mxGetPr
        // for doubles.
        const bool on =
            mxIsLogical(verbose) ? mxGetLogicals(verbose)[0] != 0 : mxGetPr(verbose)[0] != 0;
        const standin::OwnedArguments arguments{
            {hierarchyArgument(h, "V"), standin::makeDoubles(b),
             standin::makeDoubles(std::vector<double>(150, 0.0)), standin::makeScalar(1e-10),
             standin::makeScalar(50), verbose}};
        const standin::CallOutcome outcome = standin::call(mexFunction, 5, arguments.list());
        ASSERT_FALSE(outcome.failed) << outcome.message;
        // The norms are the fifth result, which is why the call asks for five even though only the
        // printing is tested.
        const std::vector<double> norms = standin::doublesOf(outcome.results[4]);
        std::string expected;
        if (on) {
            // norms[0] is the residual before any iteration, so it gets no line: n norms make n -
            // 1 lines.
            for (size_t k = 1; k < norms.size(); ++k) {
                char line[100];
                // Dividing by norms[0] gives the residual relative to b only because x0 is zero
                // here, which makes the first residual b itself. With another start the divisor
                // would have to be the norm of b.
                std::snprintf(line, sizeof line,
                              "multilevelSolve: iteration %zu, relative residual %.3e\n", k,
                              norms[k] / norms[0]);
                expected += line;
            }
            // At least three iterations must have run, so that the comparison covers several
            // lines.
            EXPECT_GT(norms.size(), 3u);
        }
        // With verbose off the expected text is still empty, so this also checks that nothing is
        // printed.
        EXPECT_EQ(outcome.printed, expected);
        standin::destroyAll(outcome.results);
    }
}

// Each row spoils one thing in an otherwise valid call and gives the number of results asked for,
// the error's identifier and a piece of its message.
TEST(MultilevelSolveGateway, RejectsBadArgumentsWithTheirErrors) {
    const TestHierarchy<size_t> h = makeHierarchy<size_t>(hierarchyRecipes()[5]);  // n = 12
    // These make new arrays at each use, so no two cases share an argument.
    auto H = [&h] { return hierarchyArgument(h); };
    auto v = [] { return standin::makeDoubles(awkwardVector(12, 3)); };
    auto number = standin::makeScalar;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> withNaN = awkwardVector(12, 3);
    // Index 4 here is element 5 in the host's counting, which is what the message must name: b(5).
    withNaN[4] = nan;
    // Where all of x0 is infinite the message must name the first element, x0(1). The maxit of 3e9
    // is a whole number but lies above int32's largest value, 2147483647.
    std::vector<GatewayErrorCase> cases = {
        {"four arguments", {H(), v(), v(), number(1e-8)}, 1, "multilevelSolve:nargin", "got 4"},
        {"seven arguments",
         {H(), v(), v(), number(1e-8), number(5), number(0), number(0)},
         1,
         "multilevelSolve:nargin",
         "5 or 6 arguments"},
        {"six results",
         {H(), v(), v(), number(1e-8), number(5)},
         6,
         "multilevelSolve:nargout",
         "at most 5"},
        {"H a matrix",
         {standin::makeDoubles({1, 2}), v(), v(), number(1e-8), number(5)},
         1,
         "multilevelSolve:badHierarchy",
         "H must be a non-empty struct array"},
        {"b int32",
         {H(), standin::makeInt32s(std::vector<int32_t>(12, 1)), v(), number(1e-8), number(5)},
         1,
         "multilevelSolve:badClass",
         "b must"},
        {"b short",
         {H(), standin::makeDoubles({1, 2}), v(), number(1e-8), number(5)},
         1,
         "multilevelSolve:badSize",
         "b holds 2 elements"},
        {"x0 long",
         {H(), v(), standin::makeDoubles(awkwardVector(13, 1)), number(1e-8), number(5)},
         1,
         "multilevelSolve:badSize",
         "x0 holds 13 elements"},
        {"b NaN",
         {H(), standin::makeDoubles(withNaN), v(), number(1e-8), number(5)},
         1,
         "multilevelSolve:badVector",
         "b(5) = nan is not finite"},
        {"x0 Inf",
         {H(), v(), standin::makeDoubles(std::vector<double>(12, HUGE_VAL)), number(1e-8),
          number(5)},
         1,
         "multilevelSolve:badVector",
         "x0(1) = inf"},
        {"tol 0",
         {H(), v(), v(), number(0), number(5)},
         1,
         "multilevelSolve:badScalar",
         "tol = 0 must be positive"},
        {"tol NaN",
         {H(), v(), v(), number(nan), number(5)},
         1,
         "multilevelSolve:badScalar",
         "tol = nan"},
        {"tol two elements",
         {H(), v(), v(), standin::makeDoubles({1e-8, 1e-8}), number(5)},
         1,
         "multilevelSolve:badScalar",
         "tol"},
        {"maxit negative",
         {H(), v(), v(), number(1e-8), number(-1)},
         1,
         "multilevelSolve:badScalar",
         "maxit = -1 must not be negative"},
        {"maxit beyond int32",
         {H(), v(), v(), number(1e-8), number(3e9)},
         1,
         "multilevelSolve:badScalar",
         "maxit"},
        {"verbose text",
         {H(), v(), v(), number(1e-8), number(5), standin::makeString("yes")},
         1,
         "multilevelSolve:badScalar",
         "verbose must be a real logical or double scalar, got a 1x3 char"},
    };
    expectCallErrors(mexFunction, cases);

    // The cycle named in H(1).options, and a zero diagonal met by a cycle.
    mxArray* unknownCycle = H();
    // The cycle's name is read from the first struct element's options, so only that element is
    // changed.
    standin::setField(mxGetField(unknownCycle, 0, "options"), 0, "cycle", standin::makeString("X"));
    const standin::OwnedArguments cycleArguments{{unknownCycle, v(), v(), number(1e-8), number(5)}};
    expectCallError(mexFunction, 1, cycleArguments.list(), "multilevelSolve:badCycle",
                    "'V', 'K' or 'W'", "cycle unknown");
    // The one-level fault cases above do not serve here: the zero goes into the second level's
    // matrix, so a deeper hierarchy is needed.
    const TestHierarchy<size_t> deep = makeHierarchy<size_t>(hierarchyRecipes()[0]);
    mxArray* zeroDiagonal = hierarchyArgument(deep);
    mxArray* second = mxGetField(zeroDiagonal, 1, "A");
    const standin::SparseContents a = standin::sparseOf(second);
    // Offsets 3 and 4 bound the fourth column, and row 3 within it is the diagonal entry (4,4).
    // Only its value is overwritten; the entry stays stored, so the sparsity pattern is unchanged.
    for (size_t e = a.columnStart[3]; e < a.columnStart[4]; ++e) {
        if (a.rowIndex[e] == 3) {
            mxGetPr(second)[e] = 0.0;
        }
    }
    // The zero is met only when a cycle runs. That needs a b that is not zero, since b = 0 returns
    // early, and a maxit of at least one.
    const standin::OwnedArguments diagonalArguments{
        {zeroDiagonal, standin::makeDoubles(awkwardVector(150, 4)),
         standin::makeDoubles(std::vector<double>(150, 0.0)), number(1e-8), number(5)}};
    // The solver counts levels and rows from 0, so level 1 and row 3 must come out as H(2).A(4,4).
    expectCallError(mexFunction, 1, diagonalArguments.list(), "multilevelSolve:badDiagonal",
                    "H(2).A(4,4) is zero or not stored", "zero diagonal");
}

TEST(MultilevelSolveGateway, EveryFailureAndInterruptIsReportedAndReleased) {
    const TestHierarchy<size_t> h = makeHierarchy<size_t>(hierarchyRecipes()[0]);
    // The bound on interrupts below counts on all four iterations being run. A looser tolerance
    // that let the solve converge sooner could bring the queries under 2 * 4 = 8.
    const standin::OwnedArguments arguments{{hierarchyArgument(h, "K"),
                                             standin::makeDoubles(awkwardVector(150, 5)),
                                             standin::makeDoubles(std::vector<double>(150, 0.0)),
                                             standin::makeScalar(1e-6), standin::makeScalar(4)}};
    const char* name = hierarchyRecipes()[0].name;
    const FaultSweep sweep = sweepFaults(mexFunction, "multilevelSolve", 5, arguments.list(), name);
    // Without an allocation to fail, the sweep would pass while testing nothing.
    EXPECT_GT(sweep.moduleAllocations, 0) << name;
    // One array for each of the five results, so the gateway creates no temporary host arrays.
    EXPECT_EQ(sweep.arrayCreations, 5) << name;
    // At least one query before each iteration and one in each cycle.
    EXPECT_GE(sweepInterrupts(mexFunction, "multilevelSolve", 5, arguments.list(), name), 2 * 4)
        << name;
}

}  // namespace
