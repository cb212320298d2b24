// Plimsor under allocation failures, at every allocation of its working
// storage and of the host's results, with one result asked for and with all
// three: every failure is reported as its error, nothing leaks and the
// arguments are unchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "fault_sweep.hpp"

namespace {

TEST(PlimsorFaults, EveryFailureIsReportedAndReleased) {
    struct Case {
        const char* name;
        std::vector<int32_t> rowStart;
        std::vector<int32_t> colIndex;
        std::vector<double> value;
        double n;
        double nnz;
        std::vector<double> columnScale;
        double theta;
    };
    const std::vector<Case> cases = {
        {"help example",
         {0, 3, 5},
         {1, 2, 3, 1, 2, 1, 3},
         {4, -1, -2, -1, 4, -2, 4},
         3,
         7,
         {1, 1, 1},
         0.6},
        {"row marked -1 with a transposed entry", {0, -1}, {2}, {-1}, 2, 1, {1, 1}, 0.5},
        {"no rows", {}, {}, {}, 0, 0, {}, 0.5},
    };
    for (const Case& c : cases) {
        for (const int nlhs : {1, 3}) {
            const standin::OwnedArguments arguments(
                {standin::makeInt32s(c.rowStart), standin::makeInt32s(c.colIndex),
                 standin::makeDoubles(c.value), standin::makeScalar(c.n),
                 standin::makeScalar(c.nnz), standin::makeDoubles(c.columnScale),
                 standin::makeScalar(c.theta)});
            const coarsen::testing::FaultSweep sweep = coarsen::testing::sweepFaults(
                mexFunction, "Plimsor", nlhs, arguments.list(), c.name);
            EXPECT_GT(sweep.arrayCreations, 0) << c.name;
            std::printf(
                "Plimsor, %s, %d result(s): %ld own allocations and %ld array creations "
                "failed in turn\n",
                c.name, nlhs, sweep.moduleAllocations, sweep.arrayCreations);
        }
    }
}

}  // namespace
