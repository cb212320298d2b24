// breadthFirstOrder through the stand-in host, in both mwSize
// configurations: the order and the far share as results, every argument
// error, failures of the host's arrays and of the module's own memory, and
// interrupts.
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

// A path numbered 3-1-4-2-5 with its diagonal: 8 entries off the diagonal,
// all more than one row from it, half more than two. Its values tell the
// entries apart.
const TestColumns<size_t>& path() {
    // Built on the first call and shared by the tests. The links 3-1 and 4-2 lie 2 off the
    // diagonal, 1-4 and 2-5 lie 3 off, and each is stored in both directions. The far share is
    // therefore 8/8 for reach 1, 4/8 for reach 2 and 0/8 for reach 3, which are the shares the
    // result cases expect.
    static const TestColumns<size_t> a = columnsFromTriples<size_t>(5, {{1, 1, 2},
                                                                        {2, 2, 2.5},
                                                                        {3, 3, 1},
                                                                        {4, 4, 2.25},
                                                                        {5, 5, 1.5},
                                                                        {3, 1, -1},
                                                                        {1, 3, -2},
                                                                        {1, 4, -3},
                                                                        {4, 1, -4},
                                                                        {4, 2, -5},
                                                                        {2, 4, -6},
                                                                        {2, 5, -7},
                                                                        {5, 2, -8}});
    return a;
}

// The path in its breadth-first order 1, 3, 4, 2, 5 (node i takes place
// 1, 4, 2, 3, 5): A(p, p) written out, a path numbered along itself.
const TestColumns<size_t>& orderedPath() {
    // The triples follow the order of those in path(), with both indices replaced by the node's
    // new place and the value kept. For example, (4, 1, -4) becomes (3, 1, -4), since node 4 takes
    // place 3 and node 1 stays first. The two directions of a link have different values, so a
    // transposed result would not match.
    static const TestColumns<size_t> b = columnsFromTriples<size_t>(5, {{1, 1, 2},
                                                                        {4, 4, 2.5},
                                                                        {2, 2, 1},
                                                                        {3, 3, 2.25},
                                                                        {5, 5, 1.5},
                                                                        {2, 1, -1},
                                                                        {1, 2, -2},
                                                                        {1, 3, -3},
                                                                        {3, 1, -4},
                                                                        {3, 4, -5},
                                                                        {4, 3, -6},
                                                                        {4, 5, -7},
                                                                        {5, 4, -8}});
    return b;
}

// Reads a result as a full double column. The length is taken from the row count alone, which is
// why the column count must be 1; a column of no rows gives an empty vector, the form the cases
// use for a kept numbering. The checks are EXPECT because gtest's ASSERT needs a function that
// returns void.
std::vector<double> column(const mxArray* result) {
    EXPECT_EQ(mxGetClassID(result), mxDOUBLE_CLASS);
    EXPECT_FALSE(mxIsSparse(result));
    EXPECT_EQ(mxGetN(result), 1u);
    const double* data = mxGetPr(result);
    return std::vector<double>(data, data + mxGetM(result));
}

// Runs each case through the gateway and compares every result it asked for. An empty expected
// order means the numbering is kept.
TEST(BreadthFirstOrderGateway, ReturnsTheOrderOrKeepsTheNumbering) {
    struct ResultCase {
        const char* name;
        std::vector<double> reach;  ///< empty: the one-argument form
        // With 0 the call still has to return one result, the order.
        int nlhs;
        std::vector<double> order;
        double share;  ///< NaN: not asked for
    };
    // Marks a share that is not compared: NaN equals nothing, itself included, so the comparison
    // below runs only for two or more results.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> order = {1, 3, 4, 2, 5};
    // Reach 1 finds all entries far and reorders, reach 2 finds exactly half and must not, reach 3
    // finds none. The case at 0.5 pins the boundary: a share of one half is not yet enough.
    for (const ResultCase& c :
         std::vector<ResultCase>{{"always", {}, 0, order, none},
                                 {"scattered for reach 1", {1}, 2, order, 1.0},
                                 {"the share not asked for", {1}, 1, order, none},
                                 {"exactly half far for reach 2: kept", {2}, 2, {}, 0.5},
                                 {"local for reach 3", {3}, 2, {}, 0.0},
                                 {"scattered, with A(p, p)", {1}, 3, order, 1.0},
                                 {"local, with an empty B", {3}, 3, {}, 0.0}}) {
        std::vector<mxArray*> list = {sparseArgument(path())};
        // Runs once or not at all, so an empty reach leaves A as the only argument.
        for (double reach : c.reach) {
            list.push_back(standin::makeScalar(reach));
        }
        const Arguments arguments{list};
        const standin::CallOutcome outcome = standin::call(mexFunction, c.nlhs, arguments.list());
        // Stops the test here, since the checks below index results that a failed call need not
        // have.
        ASSERT_FALSE(outcome.failed) << c.name << ": " << outcome.message;
        EXPECT_FALSE(outcome.changedArguments) << c.name;
        EXPECT_FALSE(outcome.wroteOutsideSlots) << c.name;
        EXPECT_EQ(outcome.strayArrays, 0) << c.name;
        // The count has to be right before any result is indexed.
        ASSERT_EQ(outcome.results.size(), static_cast<size_t>(std::max(c.nlhs, 1))) << c.name;
        EXPECT_EQ(column(outcome.results[0]), c.order) << c.name;
        if (c.nlhs >= 2) {
            // Exact comparison is sound because 0, 0.5 and 1 have exact binary forms; comparing
            // vectors also demands a single element.
            EXPECT_EQ(column(outcome.results[1]), std::vector<double>{c.share}) << c.name;
        }
        // A kept numbering gives a 0 x 0 sparse B rather than a copy of A, so a caller can tell it
        // from a reordered matrix by its size.
        if (c.nlhs == 3 && c.order.empty()) {
            const mxArray* b = outcome.results[2];
            EXPECT_TRUE(mxIsSparse(b) && mxGetM(b) == 0 && mxGetN(b) == 0) << c.name;
        } else if (c.nlhs == 3) {
            // Reordering moves values without arithmetic, so all three arrays must match exactly,
            // including the order of the rows within each column.
            const TestColumns<size_t> b = columnsOfResult(outcome.results[2]);
            EXPECT_EQ(b.columnStart, orderedPath().columnStart) << c.name;
            EXPECT_EQ(b.rowIndex, orderedPath().rowIndex) << c.name;
            EXPECT_EQ(b.value, orderedPath().value) << c.name;
        }
        standin::destroyAll(outcome.results);
    }
}

// Each case breaks one rule of the call and names the error identifier and a piece of the message
// it must produce.
TEST(BreadthFirstOrderGateway, RejectsBadInputWithItsError) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Makes a new matrix at each use, so no two cases hold the same array.
    auto A = [] { return sparseArgument(path()); };
    auto scalar = standin::makeScalar;
    // The result limit depends on the form of the call: one argument allows a single result, while
    // a reach allows three. The bad matrices differ from a valid one in one respect where they
    // can: the logical one is sparse and square, and the 3 x 2 one is sparse and double. For the
    // NaN reach the expected text ends at the equals sign, leaving open how NaN is printed.
    std::vector<GatewayErrorCase> cases = {
        {"no argument", {}, 1, "breadthFirstOrder:nargin", "expected 1 or 2 arguments"},
        {"three arguments",
         {A(), scalar(1), scalar(1)},
         1,
         "breadthFirstOrder:nargin",
         "expected 1 or 2 arguments"},
        {"two results of the one-argument form",
         {A()},
         2,
         "breadthFirstOrder:nargout",
         "at most 1"},
        {"four results", {A(), scalar(1)}, 4, "breadthFirstOrder:nargout", "at most 3"},
        {"full A",
         {standin::makeDoubles({1, 0, 0, 1})},
         1,
         "breadthFirstOrder:badClass",
         "A must be a real sparse double"},
        {"logical A",
         {standin::makeArray(mxLOGICAL_CLASS, {3, 3}, mxREAL, true)},
         1,
         "breadthFirstOrder:badClass",
         "A must"},
        {"A not square",
         {standin::makeArray(mxDOUBLE_CLASS, {3, 2}, mxREAL, true)},
         1,
         "breadthFirstOrder:badSize",
         "A must be square"},
        {"int32 reach",
         {A(), standin::makeInt32s({1})},
         1,
         "breadthFirstOrder:badClass",
         "reach must"},
        {"NaN reach", {A(), scalar(nan)}, 1, "breadthFirstOrder:badScalar", "reach ="},
        {"negative reach", {A(), scalar(-1)}, 1, "breadthFirstOrder:badScalar", "reach = -1"},
    };
    expectCallErrors(mexFunction, cases);
}

// Repeats the call for one, two and three results, making its allocations fail and then
// interrupting it, so that the work added by each further result is swept too.
TEST(BreadthFirstOrderGateway, EveryFailureAndInterruptIsReportedAndReleased) {
    for (int nlhs : {1, 2, 3}) {
        // Reach 1 gives a share of 1, so the search runs and, with three results, A(p, p) is
        // built. A reach of 2 or 3 would keep the numbering and leave that work out of the sweep.
        const Arguments arguments{{sparseArgument(path()), standin::makeScalar(1)}};
        const char* name = nlhs == 1   ? "the order"
                           : nlhs == 2 ? "the order and its share"
                                       : "the order, its share and A(p, p)";
        const FaultSweep sweep =
            sweepFaults(mexFunction, "breadthFirstOrder", nlhs, arguments.list(), name);
        // Without an allocation of the module's own, the sweep of memory failures would pass
        // having tested nothing.
        EXPECT_GT(sweep.moduleAllocations, 0) << name;
        // One host array is created per result asked for; a further temporary host array would
        // break this count.
        EXPECT_EQ(sweep.arrayCreations, nlhs) << name;
        // Asked once per column by the count (5), once per column the
        // order scans (4: node 5 is placed before its column's turn, and
        // the search ends once every node is placed) and once per column
        // of A(p, p) (5): an interrupt at any of them leaves nothing behind.
        EXPECT_EQ(sweepInterrupts(mexFunction, "breadthFirstOrder", nlhs, arguments.list(), name),
                  nlhs == 3 ? 14 : 9)
            << name;
    }
}

}  // namespace
