// The sweeps of the smoothers' gateways: their count, and the interrupt
// poll between them.
#pragma once

#include <cstdint>

#include "gateway.hpp"
#include "interrupt_check.hpp"

namespace coarsen {

/// The sweep count: a count (readCount) that is not negative, else
/// Module:badScalar.
inline int32_t readSweepCount(const Gateway& gateway, int position) {
    const int32_t sweeps = readCount(gateway, position, "sweeps");
    if (sweeps < 0) {
        failCall(gateway, "badScalar", "sweeps = %d must not be negative", sweeps);
    }
    return sweeps;
}

/// Counts one sweep's work (about n + nnz) before it runs, so that the host
/// is asked for a pending interrupt every so many sweeps: however many
/// sweeps a call asks for, Ctrl-C stops it within about one sweep.
inline void countSweep(InterruptCheck& interrupt, int32_t n, size_t entries) {
    countWork(interrupt, static_cast<int64_t>(n) + static_cast<int64_t>(entries));
}

}  // namespace coarsen
