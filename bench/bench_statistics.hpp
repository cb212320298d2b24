// The statistic the comparisons use: on a shared machine the least
// disturbed of several repetitions is the one that tells the code's own cost.
#pragma once

#include <algorithm>
#include <vector>

namespace coarsen::bench {

inline double smallest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

}  // namespace coarsen::bench
