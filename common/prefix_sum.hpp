// Blocks laid out one after another from their sizes: the prefix sum behind
// every counting layout of the modules (the kept transpose, the pattern
// check's listing of the rows that name each column).
#pragma once

#include <cstdint>

namespace coarsen {

/// counts[j] becomes counts[0] + ... + counts[j-1] for j in 0..n-1, the first
/// slot of block j; returns the total, one past the last slot of the last
/// block. counts: n elements, in-out; the total must fit in int32.
inline int32_t countsToStarts(int32_t* counts, int32_t n) {
    int32_t total = 0;
    for (int32_t j = 0; j < n; ++j) {
        const int32_t count = counts[j];
        counts[j] = total;
        total += count;
    }
    return total;
}

}  // namespace coarsen
