// Calls a gateway with its k-th own allocation failing, for every k up to
// the number a successful call makes, and with each host array creation
// failing in turn; checks every outcome.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocation_faults.hpp"
#include "standin_host.hpp"

namespace coarsen::testing {

/// What a sweep saw: the allocations and array creations a successful call
/// makes, each of which was failed once.
struct FaultSweep {
    long moduleAllocations = 0;
    long arrayCreations = 0;
};

inline FaultSweep sweepFaults(standin::MexEntry entry, const std::string& module, int nlhs,
                              const std::vector<const mxArray*>& arguments, const char* name) {
    FaultSweep sweep;
    const long arraysBefore = standin::liveArrays();
    // The module's own memory: each failure must be Module:outOfMemory.
    for (long k = 0;; ++k) {
        failAllocationsAfter(k);
        standin::CallOutcome outcome = standin::call(entry, nlhs, arguments);
        disarmAllocationFaults();
        EXPECT_FALSE(outcome.changedArguments) << name << ", allocation " << k;
        EXPECT_FALSE(outcome.wroteOutsideSlots) << name << ", allocation " << k;
        if (!outcome.failed) {
            sweep.moduleAllocations = k;
            standin::destroyAll(outcome.results);
            break;
        }
        EXPECT_EQ(outcome.identifier, module + ":outOfMemory") << name << ", allocation " << k;
        EXPECT_EQ(standin::liveArrays(), arraysBefore) << name << ", allocation " << k;
        if (k > 100000) {
            ADD_FAILURE() << name << ": the call never succeeds";
            break;
        }
    }
    // The host's arrays: each failure is the host's own error.
    for (long k = 0;; ++k) {
        standin::failArrayCreationsAfter(k);
        standin::CallOutcome outcome = standin::call(entry, nlhs, arguments);
        standin::resetHostFailures();
        EXPECT_FALSE(outcome.changedArguments) << name << ", array " << k;
        if (!outcome.failed) {
            sweep.arrayCreations = k;
            standin::destroyAll(outcome.results);
            break;
        }
        EXPECT_EQ(outcome.identifier, standin::hostOutOfMemoryIdentifier) << name << ", array " << k;
        EXPECT_EQ(standin::liveArrays(), arraysBefore) << name << ", array " << k;
        if (k > 16) {
            ADD_FAILURE() << name << ": the call never succeeds";
            break;
        }
    }
    return sweep;
}

}  // namespace coarsen::testing
