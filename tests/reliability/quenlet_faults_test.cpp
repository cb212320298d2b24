// Quenlet under allocation failures: every failure is reported, nothing leaks
// and the arguments are unchanged.
#include <gtest/gtest.h>

#include "fault_sweep.hpp"

namespace {

// The three cases separate a result with empty rows, one with no entries to read and one of zero
// length. The counts are printed rather than compared, so the test fixes no number of allocations.
TEST(QuenletFaults, EveryFailureIsReportedAndReleased) {
    struct Case {
        const char* name;
        std::vector<double> rowNumbers;
        double n;
        double nnz;
    };
    const std::vector<Case> cases = {
        {"rows with gaps", {1, 1, 2, 4, 4, 4}, 5, 6},
        {"no entries", {}, 3, 0},
        {"no rows", {}, 0, 0},
    };
    for (const Case& c : cases) {
        // Built once per case and kept alive through the whole sweep, which receives this same
        // list; the order is rowNumbers, n, nnz.
        const standin::OwnedArguments arguments({standin::makeDoubles(c.rowNumbers),
                                                 standin::makeScalar(c.n),
                                                 standin::makeScalar(c.nnz)});
        const coarsen::testing::FaultSweep sweep =
            coarsen::testing::sweepFaults(mexFunction, "Quenlet", 1, arguments.list(), c.name);
        std::printf("Quenlet, %s: %ld own allocations and %ld array creations failed in turn\n",
                    c.name, sweep.moduleAllocations, sweep.arrayCreations);
    }
}

}  // namespace
