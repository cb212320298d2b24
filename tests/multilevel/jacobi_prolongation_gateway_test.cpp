// jacobiProlongation through the stand-in host, in both mwSize
// configurations: P and D at their exact sizes, every argument error, and
// failures of the host's arrays and of the module's own memory.
#include <gtest/gtest.h>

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

// A 9 x 7 grid in pairs along its rows, the last node in no aggregate, its
// strength matrix the grid's couplings along the rows.
struct Problem {
    TestColumns<size_t> a = columnsFromRows<size_t>(gridLaplacian2d(9, 7));
    TestColumns<size_t> s;
    std::vector<double> aggregate;
    int32_t nc = 31;
    Problem() {
        std::vector<Triple> along;
        // Joins node i to i + 1, counted from 1, except at a row end: 9 is not joined to 10. This
        // leaves 8 couplings in each of 7 rows, 56 in all, each stored in both directions so that
        // S is symmetric. Nodes 9 and 10 still share aggregate 5, so one pair in the test has no
        // coupling in S between its nodes.
        for (int32_t i = 1; i < 63; ++i) {
            if (i % 9 != 0) {
                along.push_back({i, i + 1, 1.0});
                along.push_back({i + 1, i, 1.0});
            }
        }
        s = columnsFromTriples<size_t>(63, along);
        for (int32_t i = 0; i < 63; ++i) {
            // The last node would be number 32, above nc = 31, and is left out with 0.
            aggregate.push_back(i == 62 ? 0 : i / 2 + 1);
        }
    }
    std::vector<mxArray*> arguments() const {
        // The order is that of the gateway: A, S, aggregate, nc, omega. The weight is written as
        // the same expression 2.0 / 3.0 that the reference is given, because the values are
        // compared bit for bit.
        return {sparseArgument(a), sparseArgument(s), standin::makeDoubles(aggregate, true),
                standin::makeScalar(nc), standin::makeScalar(2.0 / 3.0)};
    }
};

TEST(JacobiProlongationGateway, ReturnsPAndDAtTheirExactSizes) {
    const Problem problem;
    std::vector<double> expectedDiagonal;
    // Computed once, before the loop, since P and D must not depend on how many results are asked
    // for. The reference returns P and fills expectedDiagonal through its last argument.
    const reference::DenseRectangle expected =
        reference::jacobiProlongation(denseOf(problem.a), denseOf(problem.s), problem.aggregate,
                                      problem.nc, 2.0 / 3.0, expectedDiagonal);
    for (int nlhs : {0, 1, 2}) {
        const Arguments arguments{problem.arguments()};
        const standin::CallOutcome outcome = standin::call(mexFunction, nlhs, arguments.list());
        ASSERT_FALSE(outcome.failed) << outcome.message;
        // Asking for no result or for one gives P alone; D comes only with the second result.
        ASSERT_EQ(outcome.results.size(), static_cast<size_t>(nlhs > 1 ? 2 : 1));
        EXPECT_FALSE(outcome.changedArguments);
        EXPECT_FALSE(outcome.wroteOutsideSlots);
        EXPECT_EQ(outcome.strayArrays, 0);
        const standin::SparseContents p = standin::sparseOf(outcome.results[0]);
        EXPECT_EQ(p.rows, 63u);
        EXPECT_EQ(p.cols, 31u);
        // Compared without the allowance for an empty matrix that denseOfResult makes, because P
        // has entries here.
        EXPECT_EQ(static_cast<size_t>(mxGetNzmax(outcome.results[0])), p.rowIndex.size());
        // Assembled by hand because P is 63 x 31, and the shared helpers for results take square
        // matrices only.
        TestRectangle<size_t> actual;
        actual.rows = 63;
        actual.cols = 31;
        actual.columnStart = p.columnStart;
        actual.rowIndex = p.rowIndex;
        actual.value = p.value;
        const reference::DenseRectangle dense = denseOf(actual);
        // The stored places are compared as well as the values, so an explicit zero where the
        // reference stores nothing is a failure too.
        EXPECT_EQ(dense.stored, expected.stored);
        expectSameBits(dense.value, expected.value, "P");
        if (nlhs > 1) {
            // D must be a column of 63 rows; its values alone would not show whether it came back
            // as a row.
            EXPECT_EQ(standin::dimensionsOf(outcome.results[1]), (std::vector<size_t>{63, 1}));
            expectSameBits(standin::doublesOf(outcome.results[1]), expectedDiagonal, "D");
        }
        standin::destroyAll(outcome.results);
    }
}

TEST(JacobiProlongationGateway, RejectsBadInputWithItsError) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Stands in for both A and S in the cases below, which keeps their orders equal wherever S is
    // not what is being tested.
    const TestColumns<size_t> a = columnsFromTriples<size_t>(3, {{1, 1, 2}, {2, 2, 2}, {3, 3, 2}});
    // Of order 2 against the 3 of A, for the case where the two orders disagree.
    const TestColumns<size_t> two = columnsFromTriples<size_t>(2, {{1, 1, 2}});
    auto A = [&] { return sparseArgument(a); };
    auto aggregate = [](std::vector<double> v) { return standin::makeDoubles(v); };
    auto scalar = standin::makeScalar;
    const std::vector<double> valid = {1, 1, 2};
    // The cases change one thing at a time from A, A, {1, 1, 2}, 2, 0.5. Omega is held to the same
    // kind of rules as nc: two values give badScalar and an int32 gives badClass. The aggregate
    // {0, 0, 0} beside nc = -1 leaves nc as the only number to object to.
    std::vector<GatewayErrorCase> cases = {
        {"four arguments",
         {A(), A(), aggregate(valid), scalar(2)},
         1,
         "jacobiProlongation:nargin",
         "5 arguments"},
        {"three results",
         {A(), A(), aggregate(valid), scalar(2), scalar(0.5)},
         3,
         "jacobiProlongation:nargout",
         "at most 2"},
        {"full S",
         {A(), standin::makeDoubles({1, 0, 0, 0, 1, 0, 0, 0, 1}), aggregate(valid), scalar(2),
          scalar(0.5)},
         1,
         "jacobiProlongation:badClass",
         "S must be a real sparse double"},
        {"S of another order",
         {A(), sparseArgument(two), aggregate(valid), scalar(2), scalar(0.5)},
         1,
         "jacobiProlongation:badSize",
         "S is of order 2, expected n = 3"},
        {"aggregate too short",
         {A(), A(), aggregate({1, 1}), scalar(2), scalar(0.5)},
         1,
         "jacobiProlongation:badSize",
         "aggregate holds 2 elements"},
        {"negative nc",
         {A(), A(), aggregate({0, 0, 0}), scalar(-1), scalar(0.5)},
         1,
         "jacobiProlongation:badSize",
         "nc = -1"},
        {"aggregate above nc",
         {A(), A(), aggregate({1, 3, 2}), scalar(2), scalar(0.5)},
         1,
         "jacobiProlongation:badAggregate",
         "aggregate(2) = 3"},
        {"NaN nc",
         {A(), A(), aggregate(valid), scalar(nan), scalar(0.5)},
         1,
         "jacobiProlongation:badScalar",
         "nc ="},
        {"two omegas",
         {A(), A(), aggregate(valid), scalar(2), standin::makeDoubles({0.5, 0.5})},
         1,
         "jacobiProlongation:badScalar",
         "omega"},
        {"int32 omega",
         {A(), A(), aggregate(valid), scalar(2), standin::makeInt32s({1})},
         1,
         "jacobiProlongation:badClass",
         "omega"},
    };
    expectCallErrors(mexFunction, cases);
}

TEST(JacobiProlongationGateway, EveryFailureIsReportedAndReleased) {
    const Problem problem;
    const Arguments arguments{problem.arguments()};
    // Both counts are swept because the second result brings one more host array whose creation
    // can fail, at a point where P may already exist and has to be released.
    for (int nlhs : {1, 2}) {
        const FaultSweep sweep =
            sweepFaults(mexFunction, "jacobiProlongation", nlhs, arguments.list(), "grid in pairs");
        EXPECT_GT(sweep.moduleAllocations, 0);
        // One creation for P alone and two with D, so D is not made as a host array unless the
        // caller asks for it.
        EXPECT_EQ(sweep.arrayCreations, nlhs);
    }
}

}  // namespace
