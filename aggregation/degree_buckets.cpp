#include "degree_buckets.hpp"

#include <algorithm>
#include <limits>

#include "labels.hpp"

namespace coarsen {

int32_t bucketCountFor(int32_t maxSize, int32_t largestDegree) {
    return std::min(maxSize, std::max(largestDegree, 0)) + 1;
}

int64_t bucketRoomDivisor(int32_t maxSize, int32_t bucketCount) {
    const int64_t count = bucketCount;
    const int64_t fourTimesN = (count * (count + 1) + 7) / 8;  // ceil(B (B+1) / 8)
    return std::max<int64_t>(maxSize, fourTimesN);
}

DegreeBuckets buildDegreeBuckets(int32_t maxSize, int32_t n, const RowStartMatrix& graph,
                                 int32_t* degree) {
    // 1. Every node's degree: the length of its row (rowSpan's), in one
    //    backward pass: a row ends just before the start of the nearest row
    //    below it that has one, or at the last entry.
    int32_t largestDegree = 0;
    int32_t nextStart = graph.nnz;
    for (int32_t node = n; node >= 1; --node) {
        const int32_t first = graph.rowStart[node - 1];
        int32_t length = 0;
        if (first != noRowStart) {
            length = nextStart > first ? nextStart - first : 0;
            nextStart = first;
        }
        degree[node - 1] = length;
        largestDegree = std::max(largestDegree, length);
    }
    const int32_t bucketCount = bucketCountFor(maxSize, largestDegree);

    // 2. Histogram of capped degrees: the initial fill of each bucket.
    std::vector<int32_t> histogram(static_cast<size_t>(bucketCount), 0);
    for (int32_t node = 1; node <= n; ++node) {
        ++histogram[static_cast<size_t>(bucketOf(degree[node - 1], bucketCount))];
    }

    // 3. Buckets with room for their fill plus floor(n (b+1) / divisor).
    //    (Formed in 64 bits, so that it is defined for any input.)
    const int64_t divisor = bucketRoomDivisor(maxSize, bucketCount);
    DegreeBuckets buckets;
    buckets.reserve(static_cast<size_t>(bucketCount));
    for (int32_t b = 0; b < bucketCount; ++b) {
        const int64_t room = static_cast<int64_t>(n) * (b + 1) / divisor;
        const int64_t capacity = std::min<int64_t>(room + histogram[static_cast<size_t>(b)],
                                                   std::numeric_limits<int32_t>::max() / 2);
        buckets.push_back(createRingQueue(static_cast<int32_t>(capacity)));
    }

    // 4. Every node into its bucket, ascending; no bucket fills up here.
    for (int32_t node = 1; node <= n; ++node) {
        push(buckets[static_cast<size_t>(bucketOf(degree[node - 1], bucketCount))], node);
    }
    return buckets;
}

int32_t nextSeed(DegreeBuckets& buckets, const int32_t* labels) {
    for (RingQueue& bucket : buckets) {
        while (!isEmpty(bucket)) {
            const int32_t node = pop(bucket);
            if (labels[node - 1] == freeLabel) {
                return node;
            }
        }
    }
    return noNode;
}

}  // namespace coarsen
