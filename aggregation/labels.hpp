// The labels table: the aggregation's result and, while one seed is being
// processed, its table of temporary per-node marks.
//
// labels[i-1] for node i (1-based), n elements:
//   freeLabel (0)  node in no aggregate yet;
//   s > 0          member of the aggregate whose seed is node s (final, and
//                  labels[s-1] == s);
//   onPathMark     node on the path of the cycle search, or the seed and its
//                  partner while a pendant aggregate is formed;
//   summedMark     member already summed inside one aggregateWeight call;
//   inReachMark    free node in the search region of the current seed.
// The three marks never outlive the processing of one seed: between seeds
// every label is 0 or a seed number. Whoever only asks "is it free?" tests
// for freeLabel.
#pragma once

#include <cstdint>

namespace coarsen {

constexpr int32_t freeLabel = 0;
constexpr int32_t onPathMark = -1;
constexpr int32_t summedMark = -2;
constexpr int32_t inReachMark = -3;

}  // namespace coarsen
