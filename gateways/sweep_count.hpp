// The sweep count of the smoothers' gateways.
#pragma once

#include <cstdint>

#include "gateway.hpp"

namespace coarsen {

/// The most sweeps one call runs. A sweep costs a small multiple of
/// n + nnz, and the sweeps poll no interrupt, so the bound keeps every call
/// short enough to wait for (about 2 s on a 10^6-unknown grid).
constexpr int32_t largestSweepCount = 100;

/// The sweep count: a count (readCount) in 0..largestSweepCount, else
/// Module:badScalar.
inline int32_t readSweepCount(const Gateway& gateway, int position) {
    const int32_t sweeps = readCount(gateway, position, "sweeps");
    if (sweeps < 0 || sweeps > largestSweepCount) {
        failCall(gateway, "badScalar", "sweeps = %d must lie in 0..%d", sweeps, largestSweepCount);
    }
    return sweeps;
}

}  // namespace coarsen
