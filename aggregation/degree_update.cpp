#include "degree_update.hpp"

#include <cstddef>

#include "labels.hpp"
#include "row_spans.hpp"

namespace coarsen {

void updateDegrees(const RowStartMatrix& graph, const NodeList& best, int32_t seed,
                   DegreeBuckets& buckets, int32_t* degree, int32_t* labels,
                   WorkingVector<int32_t>& frontier) {
    const int32_t* colIndex = graph.colIndex;
    // 1. Touching.
    for (int32_t k = 0; k < best.count; ++k) {
        const RowSpan span = quickRowSpan(graph, best.nodes[static_cast<size_t>(k)]);
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t y = colIndex[e];
            if (labels[y - 1] != freeLabel) {
                continue;  // a member of this or an earlier aggregate
            }
            const int32_t d = degree[y - 1];
            if (d > 0) {
                degree[y - 1] = touchedDegree(d - 1);  // first touch in this update
                frontier.push_back(y);
            } else {
                degree[y - 1] = d + 1;  // one more entry gone: -(remaining - 1)
            }
        }
    }
    // 2. Settling, in the order of first touch.
    const int32_t bucketCount = static_cast<int32_t>(buckets.size());
    for (const int32_t y : frontier) {
        const int32_t encoded = degree[y - 1];
        if (encoded == 0) {
            labels[y - 1] = seed;  // no free neighbour left: absorbed
            continue;
        }
        const int32_t remaining = remainingOfTouched(encoded);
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
