#include "degree_update.hpp"

#include <cstddef>

#include "labels.hpp"
#include "ring_queue.hpp"

namespace coarsen {

void updateDegrees(const RowStartMatrix& graph, const NodeList& best, int32_t seed,
                   DegreeBuckets& buckets, int32_t* degree, int32_t* labels,
                   WorkingVector<int32_t>& frontier) {
    const int32_t* colIndex = graph.colIndex;
    // 1. Touching.
    for (int32_t k = 0; k < best.count; ++k) {
        const RowSpan span = rowSpan(graph, best.nodes[static_cast<size_t>(k)]);
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t y = colIndex[e];
            if (labels[y - 1] != freeLabel) {
                continue;  // a member of this or an earlier aggregate
            }
            const int32_t stored = degree[y - 1];
            if (!isTouched(stored)) {
                degree[y - 1] = touchedDegree(stored - 1);  // first touch in this update
                frontier.push_back(y);
            } else {
                degree[y - 1] = touchedDegree(remainingOfTouched(stored) - 1);  // one more gone
            }
        }
    }
    // 2. Settling, in the order of first touch.
    const int32_t bucketCount = static_cast<int32_t>(buckets.size());
    for (const int32_t y : frontier) {
        const int32_t remaining = remainingOfTouched(degree[y - 1]);
        if (remaining == 0) {
            labels[y - 1] = seed;  // no free neighbour left: absorbed
            continue;
        }
        degree[y - 1] = remaining;
        // A negative remaining degree (only for a pattern that is not
        // symmetric) goes to bucket 0: see bucketOf.
        RingQueue& bucket = buckets[static_cast<size_t>(bucketOf(remaining, bucketCount))];
        if (bucket.full || bucket.capacity == 0) {
            compact(bucket, labels);
        }
        push(bucket, y);
    }
    frontier.clear();
}

}  // namespace coarsen
