// Calls a gateway with its k-th own allocation failing, for every k up to
// the number a successful call makes, and with each host array creation
// failing in turn; and with an interrupt raised at each of its queries in
// turn; checks every outcome.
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
        EXPECT_EQ(outcome.identifier, standin::hostOutOfMemoryIdentifier)
            << name << ", array " << k;
        EXPECT_EQ(standin::liveArrays(), arraysBefore) << name << ", array " << k;
        if (k > 16) {
            ADD_FAILURE() << name << ": the call never succeeds";
            break;
        }
    }
    return sweep;
}

/// Calls a gateway with an interrupt raised at its k-th pending-interrupt
/// query, for every k up to the number of queries a whole call makes: each
/// call either leaves with Module:interrupted, leaking nothing and changing
/// no argument, or (once k is past its last query) returns the result of an
/// uninterrupted call; after each interrupted call an uninterrupted one
/// returns that result too. Returns the queries an uninterrupted call makes.
/// Every byte a result holds, for comparing results bit for bit: a sparse
/// array's offsets, rows and values, a double array's values, any other
/// array's elements as int32 (the modules' other results).
inline std::vector<unsigned char> resultBytes(const mxArray* result) {
    auto append = [](std::vector<unsigned char>& bytes, const auto& elements) {
        const auto* first = reinterpret_cast<const unsigned char*>(elements.data());
        bytes.insert(bytes.end(), first, first + elements.size() * sizeof(elements[0]));
    };
    std::vector<unsigned char> bytes;
    if (mxIsSparse(result)) {
        const standin::SparseContents contents = standin::sparseOf(result);
        append(bytes, contents.columnStart);
        append(bytes, contents.rowIndex);
        append(bytes, contents.value);
    } else if (mxIsDouble(result)) {
        append(bytes, standin::doublesOf(result));
    } else {
        append(bytes, standin::int32sOf(result));
    }
    return bytes;
}

inline long sweepInterrupts(standin::MexEntry entry, const std::string& module, int nlhs,
                            const std::vector<const mxArray*>& arguments, const char* name) {
    const long arraysBefore = standin::liveArrays();
    standin::CallOutcome expected = standin::call(entry, nlhs, arguments);
    const long queries = standin::interruptQueries();
    standin::resetHostFailures();
    EXPECT_FALSE(expected.failed) << name << ": " << expected.message;
    std::vector<std::vector<unsigned char>> expectedResults;
    for (const mxArray* result : expected.results) {
        expectedResults.push_back(resultBytes(result));
    }
    standin::destroyAll(expected.results);
    auto resultsOf = [](const standin::CallOutcome& outcome) {
        std::vector<std::vector<unsigned char>> results;
        for (const mxArray* result : outcome.results) {
            results.push_back(resultBytes(result));
        }
        standin::destroyAll(outcome.results);
        return results;
    };
    for (long k = 0; k <= queries; ++k) {
        standin::raiseInterruptAfterQueries(k);
        const standin::CallOutcome outcome = standin::call(entry, nlhs, arguments);
        standin::resetHostFailures();
        EXPECT_FALSE(outcome.changedArguments) << name << ", query " << k;
        EXPECT_FALSE(outcome.wroteOutsideSlots) << name << ", query " << k;
        if (k == queries) {
            EXPECT_FALSE(outcome.failed) << name << ": interrupted after its last query";
            EXPECT_EQ(resultsOf(outcome), expectedResults) << name;
            break;
        }
        EXPECT_TRUE(outcome.failed) << name << ", query " << k << ": not interrupted";
        EXPECT_EQ(outcome.identifier, module + ":interrupted") << name << ", query " << k;
        EXPECT_EQ(outcome.message, "interrupted by the user") << name << ", query " << k;
        EXPECT_EQ(standin::liveArrays(), arraysBefore) << name << ", query " << k;
        const standin::CallOutcome again = standin::call(entry, nlhs, arguments);
        EXPECT_FALSE(again.failed) << name << ", after query " << k << ": " << again.message;
        EXPECT_EQ(resultsOf(again), expectedResults) << name << ", after query " << k;
    }
    return queries;
}

}  // namespace coarsen::testing
