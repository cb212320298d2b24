/*
 * Turns the positions of queued nodes into prefetch hints. One call serves up to four different
 * nodes of a single bucket, one per distance, and a node meets the next stage once pops have
 * brought it nearer the head. No state is kept between calls: each starts again from the buckets,
 * labels and row starts.
 */
#include "seed_lookahead.hpp"

#include <algorithm>

#include "labels.hpp"
#include "prefetch.hpp"
#include "ring_queue.hpp"

namespace coarsen {

RowSpan followedColumns(const RowStartMatrix& graph, const int32_t* labels, int32_t node) {
    // noNode is tested first, since -1 would index before the labels.
    if (node == noNode || labels[node - 1] != freeLabel) {
        return {0, -1};
    }
    const RowSpan span = rowSpan(graph, node);
    // A span 10..30 is cut to 10..17; an empty span stays empty, as min keeps its smaller last.
    return {span.first, std::min(span.last, span.first + (lookaheadColumns - 1))};
}

void lookAheadOfSeeds(const DegreeBuckets& buckets, const RowStartMatrix& graph,
                      const int32_t* labels, const int32_t* degree) {
    const auto lowest = std::find_if(buckets.begin(), buckets.end(),
                                     [](const RingQueue& bucket) { return !isEmpty(bucket); });
    if (lowest == buckets.end()) {
        return;
    }
    const RingQueue& queue = *lowest;
    const int32_t* rowStart = graph.rowStart;
    const int32_t* colIndex = graph.colIndex;
    // The hints are written inline: GCC has dropped prefetches that sat in a
    // helper of their own.
    const int32_t far = queuedAhead(queue, lookaheadNodeStage);
    if (far != noNode) {
        prefetch(labels + far - 1);
        prefetch(degree + far - 1);
        prefetch(rowStart + far - 1);
    }
    const int32_t middle = queuedAhead(queue, lookaheadRowStage);
    if (middle != noNode && rowStart[middle - 1] != noRowStart) {
        prefetch(colIndex + rowStart[middle - 1]);
    }
    const RowSpan columns =
        followedColumns(graph, labels, queuedAhead(queue, lookaheadColumnStage));
    for (int32_t e = columns.first; e <= columns.last; ++e) {
        const int32_t c = colIndex[e];
        prefetch(labels + c - 1);
        prefetch(degree + c - 1);
        prefetch(rowStart + c - 1);
    }
    const RowSpan rows =
        followedColumns(graph, labels, queuedAhead(queue, lookaheadNeighbourRowStage));
    for (int32_t e = rows.first; e <= rows.last; ++e) {
        // This reads colIndex and rowStart for real, so its cost depends on the earlier stages'
        // hints having arrived.
        const int32_t first = rowStart[colIndex[e] - 1];
        if (first != noRowStart) {
            prefetch(colIndex + first);
        }
    }
}

}  // namespace coarsen
