// Comparing doubles bit for bit, as the modules' results are defined.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace coarsen::testing {

/// The same 64 bits: what "bit-identical" means between a module and its
/// plain reference (a NaN must carry the same payload, a zero the same sign).
inline bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// The same bits, or both NaN: for hand-written expectations, which cannot
/// name the payload of a NaN the hardware makes from 0/0.
inline bool sameBitsOrBothNaN(double a, double b) {
    return sameBits(a, b) || (std::isnan(a) && std::isnan(b));
}

/// `count` elements at `b`, each the same bits as the element of `a`.
inline bool sameBits(const std::vector<double>& a, const double* b, size_t count) {
    return a.size() == count &&
           (count == 0 || std::memcmp(a.data(), b, count * sizeof(double)) == 0);
}

}  // namespace coarsen::testing
