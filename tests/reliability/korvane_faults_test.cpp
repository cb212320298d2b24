// Korvane under allocation failures, at every allocation of its working
// storage and of the host's result, and under an interrupt at every query
// of the host: every failure is reported as its error, nothing leaks and
// the arguments are unchanged.
#include <gtest/gtest.h>

#include "fault_sweep.hpp"
#include "test_graphs.hpp"

namespace {

using coarsen::testing::TestMatrix;

TEST(KorvaneFaults, EveryFailureIsReportedAndReleased) {
    struct Case {
        const char* name;
        TestMatrix graph;
        double maxSize;
    };
    const std::vector<Case> cases = {
        {"grid 6 x 5", coarsen::testing::gridLaplacian2d(6, 5), 4},
        {"power-law graph", coarsen::testing::powerLawGraph(40, 2, 3), 6},
        {"random graph, repeated edges", coarsen::testing::randomGraphLaplacian(30, 60, 9), 3},
        {"one node", coarsen::testing::fromTriples(1, {{1, 1, 2.0}}), 2},
    };
    for (const Case& c : cases) {
        const standin::OwnedArguments arguments(
            {standin::makeScalar(c.maxSize), standin::makeInt32s(c.graph.rowStart),
             standin::makeInt32s(c.graph.colIndex), standin::makeDoubles(c.graph.value),
             standin::makeScalar(c.graph.n), standin::makeScalar(c.graph.nnz())});
        const coarsen::testing::FaultSweep sweep =
            coarsen::testing::sweepFaults(mexFunction, "Korvane", 1, arguments.list(), c.name);
        EXPECT_GT(sweep.moduleAllocations, 0) << c.name;
        std::printf("Korvane, %s: %ld own allocations and %ld array creations failed in turn\n",
                    c.name, sweep.moduleAllocations, sweep.arrayCreations);
    }
}

// Graphs whose calls count work at every kind of place: regions, renewed
// distances, and searches that descend several levels and compare weights
// (pendant aggregates and degree updates, bounded by n + nnz together, do
// not count).
TEST(KorvaneInterrupts, EveryQueryCanStopTheCall) {
    struct Case {
        const char* name;
        TestMatrix graph;
        double maxSize;
    };
    const std::vector<Case> cases = {
        {"grid 6 x 5", coarsen::testing::gridLaplacian2d(6, 5), 6},
        {"power-law graph", coarsen::testing::powerLawGraph(40, 2, 3), 5},
        // Regions of 32 nodes or more, whose distances the search renews.
        {"power-law graph, large regions", coarsen::testing::powerLawGraph(120, 3, 5), 7},
    };
    for (const Case& c : cases) {
        const standin::OwnedArguments arguments(
            {standin::makeScalar(c.maxSize), standin::makeInt32s(c.graph.rowStart),
             standin::makeInt32s(c.graph.colIndex), standin::makeDoubles(c.graph.value),
             standin::makeScalar(c.graph.n), standin::makeScalar(c.graph.nnz())});
        const long queries =
            coarsen::testing::sweepInterrupts(mexFunction, "Korvane", 1, arguments.list(), c.name);
        EXPECT_GT(queries, 0) << c.name;
        std::printf("Korvane, %s: interrupted at each of %ld queries in turn\n", c.name, queries);
    }
}

}  // namespace
