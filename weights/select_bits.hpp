// A choice between two doubles made without a branch, for loops whose
// condition follows no pattern the processor could learn.
#pragma once

#include <cstdint>
#include <cstring>

namespace coarsen {

/// condition ? ifTrue : ifFalse, bit for bit (a NaN's payload and the sign
/// of a zero included), by masking the bits of both instead of a branch.
inline double selectWithoutBranch(bool condition, double ifTrue, double ifFalse) {
    uint64_t trueBits = 0;
    uint64_t falseBits = 0;
    std::memcpy(&trueBits, &ifTrue, sizeof trueBits);
    std::memcpy(&falseBits, &ifFalse, sizeof falseBits);
    const uint64_t mask = uint64_t{0} - static_cast<uint64_t>(condition);
    const uint64_t bits = (trueBits & mask) | (falseBits & ~mask);
    double selected = 0.0;
    std::memcpy(&selected, &bits, sizeof selected);
    return selected;
}

}  // namespace coarsen
