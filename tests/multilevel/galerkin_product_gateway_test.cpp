// galerkinProduct through the stand-in host, in both mwSize configurations,
// in its aggregate form and its prolongation form: the result at its exact
// size, every argument error, failures of the host's arrays and of the
// module's own memory, and interrupts.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "fault_sweep.hpp"
#include "gateway_arguments.hpp"
#include "gateway_expectations.hpp"

namespace {

using namespace coarsen;
using namespace coarsen::testing;
using Arguments = standin::OwnedArguments;

// A 9 x 7 grid in pairs along its rows, the last node in no aggregate.
struct Problem {
    TestColumns<size_t> a = columnsFromRows<size_t>(gridLaplacian2d(9, 7));
    std::vector<double> aggregate;
    int32_t nc = 31;
    Problem() {
        for (int32_t i = 0; i < 63; ++i) {
            // Nodes 0 and 1 go to aggregate 1, nodes 60 and 61 to aggregate 31. Node 62 would come
            // out as 62 / 2 + 1 = 32, above nc = 31, so it gets 0, the number for a node in no
            // aggregate. Pairs may also straddle a row end: nodes 8 and 9 share aggregate 5.
            aggregate.push_back(i == 62 ? 0 : i / 2 + 1);
        }
    }
    // Builds new host arrays on each call. The tests hand the list straight to an Arguments
    // object, which owns the arrays for as long as the calls need them.
    std::vector<mxArray*> arguments() const {
        return {sparseArgument(a), standin::makeDoubles(aggregate, true), standin::makeScalar(nc)};
    }
};

TEST(GalerkinProductGateway, ReturnsTheCoarseOperatorAtItsExactSize) {
    const Problem problem;
    // MATLAB lets a gateway fill plhs[0] even when nlhs is 0, for the value shown as ans, so both
    // counts must give exactly one result.
    for (int nlhs : {0, 1}) {
        const Arguments arguments{problem.arguments()};
        const standin::CallOutcome outcome = standin::call(mexFunction, nlhs, arguments.list());
        // A failed call would leave no result to read, so this check and the next stop the test
        // before results[0] is used.
        ASSERT_FALSE(outcome.failed) << outcome.message;
        ASSERT_EQ(outcome.results.size(), 1u);
        EXPECT_FALSE(outcome.changedArguments);
        EXPECT_FALSE(outcome.wroteOutsideSlots);
        EXPECT_EQ(outcome.strayArrays, 0);
        // The exact size of the test's name is checked inside denseOfResult, which compares nzmax
        // with the entry count. The values are then compared bit for bit, so the module has to add
        // in the same order as the reference.
        expectSameMatrix(
            denseOfResult(outcome.results[0], problem.nc, "grid"),
            reference::galerkinProduct(denseOf(problem.a), problem.aggregate, problem.nc), "grid");
        standin::destroyAll(outcome.results);
    }
}

TEST(GalerkinProductGateway, AnEmptyProductIsAnEmptySparseMatrix) {
    // A cancelling pair in one aggregate, and no aggregates at all.
    const TestColumns<size_t> pair =
        columnsFromTriples<size_t>(2, {{1, 1, 1}, {2, 1, -1}, {1, 2, -1}, {2, 2, 1}});
    // The first case sums 1 - 1 - 1 + 1 = 0 into the single entry of a 1 x 1 result. The second
    // puts both nodes in no aggregate and asks for a 0 x 0 result, whose column offsets still hold
    // one element, the leading 0.
    for (const auto& [aggregate, nc] :
         std::vector<std::pair<std::vector<double>, double>>{{{1, 1}, 1}, {{0, 0}, 0}}) {
        const Arguments arguments{
            {sparseArgument(pair), standin::makeDoubles(aggregate), standin::makeScalar(nc)}};
        const standin::CallOutcome outcome = standin::call(mexFunction, 1, arguments.list());
        ASSERT_FALSE(outcome.failed) << outcome.message;
        // With no entries, denseOfResult expects nzmax to be 1, not 0.
        const reference::DenseMatrix dense =
            denseOfResult(outcome.results[0], static_cast<int32_t>(nc), "empty");
        // Counts stored places, not values: a zero sum that was kept as an explicit entry would
        // have the right value and still fail here.
        EXPECT_EQ(std::count(dense.stored.begin(), dense.stored.end(), 1), 0);
        standin::destroyAll(outcome.results);
    }
}

TEST(GalerkinProductGateway, RejectsBadInputWithItsError) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TestColumns<size_t> a = columnsFromTriples<size_t>(3, {{1, 1, 2}, {2, 2, 2}, {3, 3, 2}});
    // A lambda and not one shared array, so that each case gets host arrays of its own.
    auto A = [&] { return sparseArgument(a); };
    auto aggregate = [](std::vector<double> v) { return standin::makeDoubles(v); };
    auto scalar = standin::makeScalar;
    // Valid together with nc = 2. Most cases start from this aggregate and spoil one argument, so
    // that the error can be traced to that argument.
    const std::vector<double> valid = {1, 1, 2};
    // Each case gives a label, the arguments, the number of results asked for, the error
    // identifier and a piece of its message. A bad nc has three identifiers: badClass for int32,
    // badScalar for NaN or two elements, badSize for -1. The case of -1 uses an aggregate of
    // zeros, so no aggregate number can be the one at fault. Positions in the messages count from
    // 1: in {1, 3, 2} with nc = 2 the bad entry is aggregate(2) = 3.
    std::vector<GatewayErrorCase> cases = {
        {"two arguments", {A(), aggregate(valid)}, 1, "galerkinProduct:nargin", "3 arguments"},
        {"two results",
         {A(), aggregate(valid), scalar(2)},
         2,
         "galerkinProduct:nargout",
         "at most 1"},
        {"full A",
         {standin::makeDoubles({1, 0, 0, 1}), aggregate({1, 1}), scalar(1)},
         1,
         "galerkinProduct:badClass",
         "A must be a real sparse double"},
        {"complex A",
         {standin::makeArray(mxDOUBLE_CLASS, {3, 3}, mxCOMPLEX, true), aggregate(valid), scalar(2)},
         1,
         "galerkinProduct:badClass",
         "A must"},
        {"logical A",
         {standin::makeArray(mxLOGICAL_CLASS, {3, 3}, mxREAL, true), aggregate(valid), scalar(2)},
         1,
         "galerkinProduct:badClass",
         "A must"},
        {"int32 aggregate",
         {A(), standin::makeInt32s({1, 1, 2}), scalar(2)},
         1,
         "galerkinProduct:badClass",
         "aggregate must"},
        {"sparse aggregate",
         {A(), standin::makeArray(mxDOUBLE_CLASS, {1, 3}, mxREAL, true), scalar(2)},
         1,
         "galerkinProduct:badClass",
         "aggregate must"},
        {"int32 nc",
         {A(), aggregate(valid), standin::makeInt32s({2})},
         1,
         "galerkinProduct:badClass",
         "nc must"},
        {"NaN nc", {A(), aggregate(valid), scalar(nan)}, 1, "galerkinProduct:badScalar", "nc ="},
        {"two nc",
         {A(), aggregate(valid), standin::makeDoubles({2, 2})},
         1,
         "galerkinProduct:badScalar",
         "nc must"},
        {"A not square",
         {standin::makeArray(mxDOUBLE_CLASS, {3, 2}, mxREAL, true), aggregate(valid), scalar(2)},
         1,
         "galerkinProduct:badSize",
         "A must be square"},
        {"aggregate too short",
         {A(), aggregate({1, 1}), scalar(2)},
         1,
         "galerkinProduct:badSize",
         "aggregate holds 2 elements"},
        {"negative nc",
         {A(), aggregate({0, 0, 0}), scalar(-1)},
         1,
         "galerkinProduct:badSize",
         "nc = -1"},
        {"aggregate above nc",
         {A(), aggregate({1, 3, 2}), scalar(2)},
         1,
         "galerkinProduct:badAggregate",
         "aggregate(2) = 3"},
        {"aggregate not whole",
         {A(), aggregate({1, 1, 1.5}), scalar(2)},
         1,
         "galerkinProduct:badAggregate",
         "aggregate(3) = 1.5"},
        {"aggregate NaN",
         {A(), aggregate({nan, 1, 1}), scalar(2)},
         1,
         "galerkinProduct:badAggregate",
         "aggregate(1)"},
        {"aggregate negative",
         {A(), aggregate({1, -1, 1}), scalar(2)},
         1,
         "galerkinProduct:badAggregate",
         "aggregate(2) = -1"},
    };
    expectCallErrors(mexFunction, cases);
}

// The prolongation form: the grid of the aggregate form with its pairs'
// prolongation smoothed, so that rows span several pairs.
struct ProlongationProblem {
    TestColumns<size_t> a = columnsFromRows<size_t>(gridLaplacian2d(9, 7));
    // Computed from a, so it must stay declared after a: members are initialised in the order of
    // their declaration.
    TestRectangle<size_t> p = smoothedPairs(a, 2.0 / 3.0);
    std::vector<mxArray*> arguments(bool symmetric) const {
        std::vector<mxArray*> list = {sparseArgument(a), prolongationArgument(p)};
        if (symmetric) {
            // Written with a capital letter although the error message spells the option
            // 'symmetric', so a successful call also shows that the case of the letters is
            // ignored.
            list.push_back(standin::makeString("Symmetric"));
        }
        return list;
    }
};

TEST(GalerkinProductGateway, ReturnsTheProlongationProductAtItsExactSize) {
    const ProlongationProblem problem;
    // Both ways of calling the form are run: two arguments alone, and the same two followed by the
    // option.
    for (bool symmetric : {false, true}) {
        const std::string name = symmetric ? "smoothed pairs, symmetric" : "smoothed pairs";
        const Arguments arguments{problem.arguments(symmetric)};
        const standin::CallOutcome outcome = standin::call(mexFunction, 0, arguments.list());
        ASSERT_FALSE(outcome.failed) << outcome.message;
        ASSERT_EQ(outcome.results.size(), 1u);
        EXPECT_FALSE(outcome.changedArguments);
        EXPECT_FALSE(outcome.wroteOutsideSlots);
        EXPECT_EQ(outcome.strayArrays, 0);
        // The reference is given the same flag as the call, so each variant is held to its own
        // expected bits. The order of the result is the number of columns of P, not the 63 nodes
        // of the grid.
        expectSameMatrix(
            denseOfResult(outcome.results[0], problem.p.cols, name),
            reference::prolongationProduct(denseOf(problem.a), denseOf(problem.p), symmetric),
            name);
        standin::destroyAll(outcome.results);
    }
}

TEST(GalerkinProductGateway, RejectsABadProlongationCallWithItsError) {
    const TestColumns<size_t> a = columnsFromTriples<size_t>(3, {{1, 1, 2}, {2, 2, 2}, {3, 3, 2}});
    const TestRectangle<size_t> p = rectangleFromTriples<size_t>(3, 2, {{1, 1, 1}, {3, 2, 1}});
    // Two rows against the order 3 of A, while the columns agree with those of p, so only the row
    // count can be refused.
    const TestRectangle<size_t> short_ = rectangleFromTriples<size_t>(2, 2, {{1, 1, 1}});
    auto A = [&] { return sparseArgument(a); };
    auto P = [&] { return prolongationArgument(p); };
    // The last case shows how the two forms are told apart: a sparse second argument followed by a
    // number is read as the aggregate form, so the error speaks of the aggregate and not of P. The
    // option "symmetrical" begins with the accepted word, so comparing only a prefix would let it
    // through.
    std::vector<GatewayErrorCase> cases = {
        {"four arguments",
         {A(), P(), standin::makeString("symmetric"), standin::makeScalar(1)},
         1,
         "galerkinProduct:nargin",
         "expected 2 or 3 arguments"},
        {"two results", {A(), P()}, 2, "galerkinProduct:nargout", "at most 1"},
        {"full A",
         {standin::makeDoubles({1, 0, 0, 1}), P()},
         1,
         "galerkinProduct:badClass",
         "A must be a real sparse double"},
        {"logical P",
         {A(), standin::makeArray(mxLOGICAL_CLASS, {3, 2}, mxREAL, true)},
         1,
         "galerkinProduct:badClass",
         "P must be a real sparse double"},
        {"complex P",
         {A(), standin::makeArray(mxDOUBLE_CLASS, {3, 2}, mxCOMPLEX, true)},
         1,
         "galerkinProduct:badClass",
         "P must be a real sparse double"},
        {"P with too few rows",
         {A(), prolongationArgument(short_)},
         1,
         "galerkinProduct:badSize",
         "P has 2 rows, expected n = 3"},
        {"an unknown option",
         {A(), P(), standin::makeString("symmetrical")},
         1,
         "galerkinProduct:badOption",
         "the third argument must be 'symmetric'"},
        {"a number after a sparse aggregate: the aggregate form",
         {A(), P(), standin::makeScalar(2)},
         1,
         "galerkinProduct:badClass",
         "aggregate must"},
    };
    expectCallErrors(mexFunction, cases);
}

TEST(GalerkinProductGateway, EveryProlongationFailureAndInterruptIsReportedAndReleased) {
    const ProlongationProblem problem;
    for (bool symmetric : {false, true}) {
        const char* name = symmetric ? "smoothed pairs, symmetric" : "smoothed pairs";
        // One set of arguments serves both sweeps below, so it has to outlive every call they
        // make.
        const Arguments arguments{problem.arguments(symmetric)};
        const FaultSweep sweep =
            sweepFaults(mexFunction, "galerkinProduct", 1, arguments.list(), name);
        // Guards against an empty sweep: with no allocation of the module's own to fail, the sweep
        // would pass without having tested anything.
        EXPECT_GT(sweep.moduleAllocations, 0) << name;
        // The one host array is the result itself; working memory is counted apart, as module
        // allocations.
        EXPECT_EQ(sweep.arrayCreations, 1) << name;

        // The stand-in is asked once per coarse column: an interrupt at any
        // query ends the call with galerkinProduct:interrupted and nothing
        // left alive, and the next call returns the whole product.
        EXPECT_EQ(sweepInterrupts(mexFunction, "galerkinProduct", 1, arguments.list(), name),
                  problem.p.cols);
    }
}

TEST(GalerkinProductGateway, EveryFailureIsReportedAndReleased) {
    const Problem problem;
    const Arguments arguments{problem.arguments()};
    const FaultSweep sweep =
        sweepFaults(mexFunction, "galerkinProduct", 1, arguments.list(), "grid in pairs");
    EXPECT_GT(sweep.moduleAllocations, 0);
    // As in the prolongation form, only the result is created as a host array, so the sweep has a
    // single creation to fail.
    EXPECT_EQ(sweep.arrayCreations, 1);
}

}  // namespace
