// multilevelCycle through the stand-in host, in both mwSize configurations:
// the plain cycle's bits from a hierarchy struct as amgSetup makes it, every
// fault of the hierarchy named by level and field, and every allocation
// failure and interrupt reported and released.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "cycle_hierarchies.hpp"
#include "fault_sweep.hpp"
#include "gateway_arguments.hpp"
#include "gateway_expectations.hpp"
#include "hierarchy_struct.hpp"

namespace {

using namespace coarsen::testing;
using coarsen::reference::HierarchyLevel;

// The plain cycle runs once for each recipe and shape, and its bits are the expectation for two
// gateway calls that differ in how the shape is given, in the orientation of r and in the number
// of results asked for.
TEST(MultilevelCycleGateway, GivesThePlainCyclesBitsAsAColumn) {
    coarsen::reference::StepCounts counts;
    for (const HierarchyRecipe& recipe : hierarchyRecipes()) {
        const TestHierarchy<size_t> h = makeHierarchy<size_t>(recipe);
        const std::vector<double> r = awkwardVector(recipe.n, recipe.seed + 20);
        // The lower-case k reaches the gateway as it stands, while the reference gets the
        // upper-case letter, so the gateway has to take either case.
        for (const char* cycle : {"V", "k", "W"}) {
            const char shape = static_cast<char>(std::toupper(cycle[0]));
            const std::vector<double> expected =
                coarsen::reference::multilevelCycle(h.plain, shape, r, counts);
            // The cycle as an argument, r a row; and from H(1).options, r a column.
            for (const bool named : {true, false}) {
                const std::string name = std::string(recipe.name) + ", " + cycle +
                                         (named ? ", named" : ", from the options");
                // In the named run the options always say V, so for k and W the bits agree only if
                // the argument wins over H(1).options. In the other run the options are the only
                // source of the shape.
                std::vector<mxArray*> owned{hierarchyArgument(h, named ? "V" : cycle),
                                            standin::makeDoubles(r, !named)};
                if (named) {
                    owned.push_back(standin::makeString(cycle));
                }
                const standin::OwnedArguments arguments{std::move(owned)};
                // The named run asks for 0 results and still expects one array back: a MATLAB call
                // without an output variable sets ans from the first result.
                const standin::CallOutcome outcome =
                    standin::call(mexFunction, named ? 0 : 1, arguments.list());
                ASSERT_FALSE(outcome.failed) << name << ": " << outcome.message;
                ASSERT_EQ(outcome.results.size(), 1u) << name;
                EXPECT_FALSE(outcome.changedArguments) << name;
                EXPECT_EQ(outcome.strayArrays, 0) << name;
                // The result is n x 1 in both runs, so the row r of the named run must not pass
                // its shape on to x.
                EXPECT_EQ(standin::dimensionsOf(outcome.results[0]),
                          (std::vector<size_t>{size_t(recipe.n), 1}))
                    << name;
                expectSameBits(standin::doublesOf(outcome.results[0]), expected, name);
                standin::destroyAll(outcome.results);
            }
        }
    }
}

// A valid hierarchy of 4 levels with one fault put in.
struct HierarchyFault {
    const char* name;
    // The recipe decides which fields a fault can damage: a fault in solver.L, for example, needs
    // a recipe whose last level is solved by L. Each recipe used must also give exactly 4 levels.
    size_t recipe;  ///< in hierarchyRecipes()
    // Changes H in place. h is the undamaged source of H, from which a fault can borrow a matrix
    // that is well formed but belongs to another level or place.
    std::function<void(mxArray* H, const TestHierarchy<size_t>& h)> damage;
    const char* identifier;
    // Levels and elements are counted from 1 in the messages but from 0 in the damage: setField(H,
    // 1, ...) is reported as H(2), and element [4] of an aggregate as aggregate(5).
    const char* messagePart;
};

// Calls can be nested to reach a struct inside a level: field(field(H, 3, "solver"), 0, "q") is
// H(4).solver.q, the inner struct being 1x1 and so read at index 0.
mxArray* field(mxArray* H, size_t k, const char* name) { return mxGetField(H, k, name); }

// Sizes are chained from level to level: coarseSize of one level is the order demanded of the next
// A. That is why a coarseSize of 18 put into H(2) is reported as a wrong order of H(3).A, not as a
// fault of H(2).
TEST(MultilevelCycleGateway, NamesTheLevelAndFieldOfEveryFaultOfTheHierarchy) {
    using standin::makeDoubles;
    using standin::makeScalar;
    using standin::makeString;
    using standin::setField;
    // Every fault but the zero diagonal shares this identifier, so only the message part tells
    // which check has fired.
    const char* bad = "multilevelCycle:badHierarchy";
    const std::vector<HierarchyFault> faults = {
        {"A full", 0,
         [](mxArray* H, auto&) {
             setField(H, 1, "A", makeDoubles({1, 2, 3}));
         },
         bad, "H(2).A must be a real sparse double matrix of order 50"},
        {"A of the wrong order", 0,
         [](mxArray* H, auto& h) { setField(H, 2, "A", sparseArgument(h.a[1])); }, bad,
         "H(3).A must be a real sparse double matrix of order 17"},
        {"no field A", 0, [](mxArray* H, auto&) { setField(H, 0, "A", nullptr); }, bad,
         "H(1).A must be a field of the hierarchy, got no value"},
        {"aggregate short", 0,
         [](mxArray* H, auto&) {
             // Two elements where level 1 has 150 nodes. The expected text ends with the size and
             // class found, 1x2 double, so the message must describe the offending value too.
             setField(H, 0, "aggregate", makeDoubles({1, 2}));
         },
         bad, "H(1).aggregate must be a real full double array of 150 elements, got a 1x2 double"},
        {"aggregate 0", 0, [](mxArray* H, auto&) { mxGetPr(field(H, 1, "aggregate"))[4] = 0; }, bad,
         "H(2).aggregate(5) = 0 is not a whole number in 1..coarseSize = 17"},
        {"aggregate 2.5", 0, [](mxArray* H, auto&) { mxGetPr(field(H, 0, "aggregate"))[0] = 2.5; },
         bad, "H(1).aggregate(1) = 2.5"},
        {"prolongation full", 8,
         [](mxArray* H, auto&) {
             setField(H, 0, "prolongation", makeDoubles({1, 2, 3}));
         },
         bad,
         "H(1).prolongation must be empty or a real sparse double matrix of 150 x 50, got a 1x3 "
         "double"},
        {"prolongation of the next level", 8,
         [](mxArray* H, auto& h) { setField(H, 0, "prolongation", prolongationArgument(h, 1)); },
         bad, "H(1).prolongation must be empty or a real sparse double matrix of 150 x 50"},
        {"coarseSize NaN", 0,
         [](mxArray* H, auto&) { setField(H, 0, "coarseSize", makeScalar(std::nan(""))); }, bad,
         "H(1).coarseSize must be a whole number"},
        {"coarseSize larger than the next level", 0,
         [](mxArray* H, auto&) { setField(H, 1, "coarseSize", makeScalar(18)); }, bad,
         "H(3).A must be a real sparse double matrix of order 18"},
        {"transposed of the wrong order", 3,
         [](mxArray* H, auto& h) { setField(H, 1, "transposed", sparseArgument(h.transposed[0])); },
         bad, "H(2).transposed must be a real sparse double matrix of order 50"},
        {"options not a struct", 0,
         [](mxArray* H, auto&) { setField(H, 2, "options", makeScalar(1)); }, bad,
         "H(3).options must be a 1x1 struct"},
        {"smoother unknown", 0,
         [](mxArray* H, auto&) {
             // Only the smoother of level 2 is replaced and the options of level 1 stay valid, so
             // the test passes only if the options are checked beyond the first level.
             setField(field(H, 1, "options"), 0, "smoother", makeString("sor"));
         },
         bad, "H(2).options.smoother must be 'gs' or 'l1jacobi'"},
        {"sweeps negative", 0,
         [](mxArray* H, auto&) { setField(field(H, 0, "options"), 0, "sweeps", makeScalar(-1)); },
         bad, "H(1).options.sweeps must be a whole number"},
        {"no solver at the last level", 0,
         [](mxArray* H, auto&) { setField(H, 3, "solver", makeDoubles({})); }, bad,
         "H(4).solver must be the coarsest level's solve (no level follows)"},
        {"solver kind unknown", 0,
         [](mxArray* H, auto&) { setField(field(H, 3, "solver"), 0, "kind", makeString("qr")); },
         bad, "H(4).solver.kind must be 'cholesky', 'dense' or 'lu'"},
        {"R lower triangular", 0,
         [](mxArray* H, auto& h) {
             // The triangle comes from the same level as the solver, index 3, so that the side of
             // the diagonal is what is wrong with it.
             setField(field(H, 3, "solver"), 0, "R", sparseArgument(h.lower[3]));
         },
         bad, "H(4).solver.R must be upper triangular"},
        {"L upper triangular", 3,
         [](mxArray* H, auto& h) {
             setField(field(H, 3, "solver"), 0, "L", sparseArgument(h.upper[3]));
         },
         bad, "H(4).solver.L must be lower triangular"},
        {"q repeats a number", 0,
         [](mxArray* H, auto&) {
             // Copying q[0] over q[1] keeps every element a whole number in 1..n, so a range check
             // alone would accept q; the repeat has to be noticed.
             double* q = mxGetPr(field(field(H, 3, "solver"), 0, "q"));
             q[1] = q[0];
         },
         bad, "H(4).solver.q must be a permutation of 1..n"},
        {"p missing", 3,
         [](mxArray* H, auto&) { setField(field(H, 3, "solver"), 0, "p", nullptr); }, bad,
         "H(4).solver.p must be a field"},
        {"inverse not square", 1,
         [](mxArray* H, auto&) {
             // The inverse of 5 unknowns needs 5 x 5 = 25 elements, and 3 x 10 gives 30.
             setField(field(H, 3, "solver"), 0, "inverse",
                      standin::makeArray(mxDOUBLE_CLASS, {3, 10}));
         },
         bad, "H(4).solver.inverse must be a real full double array of 25 elements"},
        {"zero diagonal", 0,
         [](mxArray* H, auto& h) {
             // The search goes through column 3 for row 3, both 0-based, which is A(4,4) in the
             // message.
             const standin::SparseContents a = standin::sparseOf(field(H, 1, "A"));
             for (size_t e = a.columnStart[3]; e < a.columnStart[4]; ++e) {
                 if (a.rowIndex[e] == 3) {
                     // The zero is written through mxGetPr into the argument itself, at the same
                     // position e, since values and row indices run in parallel. The entry stays
                     // stored, so this is the stored zero of the two cases the message names.
                     mxGetPr(field(H, 1, "A"))[e] = 0.0;
                 }
             }
             (void)h;
         },
         "multilevelCycle:badDiagonal", "H(2).A(4,4) is zero or not stored"},
    };
    const std::vector<HierarchyRecipe> recipes = hierarchyRecipes();
    for (const HierarchyFault& fault : faults) {
        // Each fault gets a hierarchy of its own, because the damage stays in H and would
        // otherwise mix with the next fault.
        const TestHierarchy<size_t> h = makeHierarchy<size_t>(recipes[fault.recipe]);
        // The table addresses the last level as index 3. With another level count those faults
        // would hit a wrong level or none.
        ASSERT_EQ(h.plain.size(), 4u) << fault.name;
        mxArray* H = hierarchyArgument(h);
        fault.damage(H, h);
        // r has the length level 1 needs, so the fault in H is the only thing to reject.
        const standin::OwnedArguments arguments{
            {H, standin::makeDoubles(awkwardVector(recipes[fault.recipe].n, 1))}};
        expectCallError(mexFunction, 1, arguments.list(), fault.identifier, fault.messagePart,
                        fault.name);
    }
}

// A chain of levels of one unknown each, the last solved by its dense
// inverse 1/2: the cycle's recursion is bounded by the level count.
mxArray* chainOfLevels(size_t levels) {
    // All levels are elements of one 1 x levels struct array, with the fields filled in one by one
    // below.
    mxArray* H = standin::makeStruct(
        {1, levels}, {"A", "aggregate", "coarseSize", "transposed", "solver", "options"});
    HierarchyLevel level;
    level.sweeps = 1;
    for (size_t k = 0; k < levels; ++k) {
        // The 1x1 matrix [2]: column offsets 0 and 1, a single entry in row 0.
        standin::setField(H, k, "A", standin::makeSparse({1, 1, {0, 1}, {0}, {2.0}}));
        standin::setField(H, k, "aggregate", standin::makeScalar(1));
        standin::setField(H, k, "coarseSize", standin::makeScalar(1));
        standin::setField(H, k, "transposed", empty());
        standin::setField(H, k, "options", optionsArgument("V", level));
        // Every level starts with an empty solver, the last one too. The real solver is set after
        // the loop, which would otherwise overwrite it.
        standin::setField(H, k, "solver", empty());
    }
    mxArray* solver = standin::makeStruct({1, 1}, {"kind", "inverse"});
    standin::setField(solver, 0, "kind", standin::makeString("dense"));
    standin::setField(solver, 0, "inverse", standin::makeScalar(0.5));
    standin::setField(H, levels - 1, "solver", solver);
    return H;
}

TEST(MultilevelCycleGateway, TakesAThousandLevelsAboveTheCoarsestAndNoMore) {
    // The limit counts the levels above the coarsest: 1001 levels are 1000 and the coarsest, still
    // accepted, and 1002 are one too many.
    for (const size_t levels : {1001u, 1002u}) {
        const standin::OwnedArguments arguments{{chainOfLevels(levels), standin::makeScalar(1)}};
        const standin::CallOutcome outcome = standin::call(mexFunction, 1, arguments.list());
        if (levels == 1001) {
            // With A = 2 and r = 1 the first sweep gives x = 1/2 and the residual 1 - 2 * 1/2 = 0,
            // so the coarser levels have nothing to add. These numbers are exact in binary, which
            // allows a comparison without a tolerance.
            ASSERT_FALSE(outcome.failed) << outcome.message;
            // Gauss-Seidel solves each level exactly: x = 1/2 and no residual.
            EXPECT_EQ(standin::doublesOf(outcome.results[0]), std::vector<double>{0.5});
        } else {
            EXPECT_TRUE(outcome.failed);
            EXPECT_EQ(outcome.identifier, "multilevelCycle:badHierarchy");
            EXPECT_NE(outcome.message.find("more than 1000 levels"), std::string::npos)
                << outcome.message;
        }
        standin::destroyAll(outcome.results);
    }
}

TEST(MultilevelCycleGateway, RejectsBadArgumentsWithTheirErrors) {
    const TestHierarchy<size_t> h = makeHierarchy<size_t>(hierarchyRecipes()[5]);  // n = 12
    // H and r are functions, not arrays, so that each case below gets fresh arrays of its own and
    // none is shared between two argument lists.
    auto H = [&h] { return hierarchyArgument(h); };
    auto r = [] { return standin::makeDoubles(awkwardVector(12, 2)); };
    auto text = standin::makeString;
    // Apart from the wrong argument counts, each case has one bad argument among good ones. VK is
    // made of two valid letters, so its length is what must be refused.
    std::vector<GatewayErrorCase> cases = {
        {"one argument", {H()}, 1, "multilevelCycle:nargin", "2 or 3 arguments"},
        {"four arguments", {H(), r(), text("V"), text("V")}, 1, "multilevelCycle:nargin", "got 4"},
        {"two results", {H(), r()}, 2, "multilevelCycle:nargout", "at most 1"},
        {"H a matrix",
         {standin::makeDoubles({1, 2}), r()},
         1,
         "multilevelCycle:badHierarchy",
         "H must be a non-empty struct array"},
        {"H empty",
         {standin::makeStruct({0, 0}, {"A"}), r()},
         1,
         "multilevelCycle:badHierarchy",
         "H must be a non-empty struct array"},
        {"r int32",
         {H(), standin::makeInt32s(std::vector<int32_t>(12, 1))},
         1,
         "multilevelCycle:badClass",
         "r must"},
        {"r complex",
         {H(), standin::makeArray(mxDOUBLE_CLASS, {12, 1}, mxCOMPLEX)},
         1,
         "multilevelCycle:badClass",
         "r must"},
        {"r short",
         {H(), standin::makeDoubles({1, 2, 3})},
         1,
         "multilevelCycle:badSize",
         "r holds 3 elements"},
        {"cycle unknown", {H(), r(), text("X")}, 1, "multilevelCycle:badCycle", "'V', 'K' or 'W'"},
        {"cycle two letters", {H(), r(), text("VK")}, 1, "multilevelCycle:badCycle", "1x2 char"},
        {"cycle a number",
         {H(), r(), standin::makeScalar(1)},
         1,
         "multilevelCycle:badCycle",
         "1x1 double"},
    };
    expectCallErrors(mexFunction, cases);
}

TEST(MultilevelCycleGateway, EveryFailureAndInterruptIsReportedAndReleased) {
    // Two recipes with different last solves, one with R and q, the other with L and p and with
    // transposed matrices on its levels, so that the failures are swept along both paths.
    for (const size_t recipe : {0u, 3u}) {
        const TestHierarchy<size_t> h = makeHierarchy<size_t>(hierarchyRecipes()[recipe]);
        const standin::OwnedArguments arguments{
            {hierarchyArgument(h), standin::makeDoubles(awkwardVector(150, 3))}};
        const char* name = hierarchyRecipes()[recipe].name;
        const FaultSweep sweep =
            sweepFaults(mexFunction, "multilevelCycle", 1, arguments.list(), name);
        // Without any allocation by the module the sweep would have nothing to make fail and would
        // pass without testing anything.
        EXPECT_GT(sweep.moduleAllocations, 0) << name;
        // Exactly one host array is created, the result x; a temporary mxArray in the gateway
        // would raise the count.
        EXPECT_EQ(sweep.arrayCreations, 1) << name;
        // One query at each level's visit: at least one per level.
        EXPECT_GE(sweepInterrupts(mexFunction, "multilevelCycle", 1, arguments.list(), name),
                  static_cast<long>(h.plain.size()))
            << name;
    }
}

}  // namespace
