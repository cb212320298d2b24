// Degree buckets and seed selection: free nodes queued by capped remaining
// degree, so that the next seed is a free node of lowest remaining degree.
#pragma once

#include <cstdint>
#include <vector>

#include "ring_queue.hpp"
#include "row_start_matrix.hpp"

namespace coarsen {

/// Bucket b holds free nodes whose remaining degree was b when they were
/// queued (the last bucket: that degree or more).
using DegreeBuckets = std::vector<RingQueue>;

/// Number of buckets for a graph whose longest row holds `largestDegree`
/// entries: min(maxSize, largestDegree) + 1. Degrees never rise, so no
/// bucket above the largest initial degree is ever filled; and with the cap
/// at min(maxSize, largestDegree) every degree keeps the bucket it has with
/// maxSize + 1 buckets. Nothing is then allocated in proportion to maxSize.
int32_t bucketCountFor(int32_t maxSize, int32_t largestDegree);

/// The divisor of the buckets' room beyond their initial fill: bucket b has
/// floor(n (b+1) / divisor) free slots, where divisor = max(maxSize,
/// ceil(B (B+1) / 8)) for B = bucketCount. With maxSize alone the rooms add
/// up to n B (B+1) / (2 maxSize), about n maxSize / 2 for a graph whose
/// longest row reaches maxSize (n^2 / 2 for a star with maxSize near n);
/// the second term holds them to at most 4 n. The room only spares
/// compactions: which slots a bucket has never changes the order in which it
/// gives its nodes back, so the labels do not depend on it. Once a bucket
/// grows, it has held as many entries as its slots, and a node is pushed
/// once to start with and then once per entry of a new member's row, so all
/// buckets together never hold more than 5 n + 2 (n + nnz) slots.
int64_t bucketRoomDivisor(int32_t maxSize, int32_t bucketCount);

/// The bucket of a remaining degree: min(degree, bucketCount - 1). A
/// negative degree (only when the pattern is not symmetric, which the
/// gateway rejects) goes to bucket 0, so that every index names a bucket.
inline int32_t bucketOf(int32_t degree, int32_t bucketCount) {
    if (degree < 0) {
        return 0;
    }
    return degree < bucketCount - 1 ? degree : bucketCount - 1;
}

/// degree[i-1] = number of entries of row i (diagonal and repeated entries
/// counted); returns the buckets, bucketCountFor(maxSize, largest degree) of
/// them, with every node in the bucket of its degree, ascending by node.
/// Bucket b starts with capacity floor(n (b+1) / bucketRoomDivisor) + (nodes
/// of capped degree b), formed in 64-bit arithmetic. maxSize >= 1, n >= 1.
/// degree: n elements, written; allocated by the caller.
DegreeBuckets buildDegreeBuckets(int32_t maxSize, int32_t n, const RowStartMatrix& graph,
                                 int32_t* degree);

/// Pops from bucket 0 upward, dropping nodes that are no longer free, and
/// returns the first free node met; noNode when every bucket is empty.
/// labels: n elements, read.
int32_t nextSeed(DegreeBuckets& buckets, const int32_t* labels);

}  // namespace coarsen
