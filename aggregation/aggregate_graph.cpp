#include "aggregate_graph.hpp"

#include <algorithm>
#include <vector>

#include "cycle_search.hpp"
#include "degree_buckets.hpp"
#include "degree_update.hpp"
#include "graph_copy.hpp"
#include "labels.hpp"
#include "node_list.hpp"
#include "pendant_aggregate.hpp"
#include "prefetch.hpp"
#include "ring_queue.hpp"
#include "row_last_table.hpp"
#include "row_start_matrix.hpp"
#include "seed_lookahead.hpp"
#include "working_memory.hpp"

namespace coarsen {

int32_t listCapacityFor(int32_t maxSize, int32_t n, int32_t longestRow) {
    const int64_t canHold = std::max<int64_t>(n, static_cast<int64_t>(longestRow) + 2);
    return static_cast<int32_t>(std::min<int64_t>(maxSize, canHold));
}

void aggregateGraph(int32_t* labels, int32_t maxSize, const RowStartMatrix& caller,
                    InterruptCheck& interrupt, const GraphCopyRule& copyRule) {
    // 1. The graph view, over the caller's arrays or their copy on huge
    //    pages, with the row-end table its walks need.
    RowStartMatrix given = caller;
    given.rowLastTable = nullptr;
    GraphCopy copy;
    RowStartMatrix graph = placeGraph(given, copyRule, copy);
    const int32_t n = graph.n;
    const int32_t* rowStart = graph.rowStart;
    const int32_t* colIndex = graph.colIndex;
    const WorkingVector<int32_t> rowLasts = rowLastTableFor(graph);
    graph.rowLastTable = rowLastTableOf(rowLasts);

    // 2. Degrees and buckets.
    WorkingVector<int32_t> degree(static_cast<size_t>(n));
    DegreeBuckets buckets = buildDegreeBuckets(maxSize, n, graph, degree.data());
    const int32_t longestRow = *std::max_element(degree.begin(), degree.end());

    // 3. The working records, reused for every seed. An update touches each
    //    free neighbour of the members once: at most n - 1 nodes, and at
    //    most the members' rows together.
    const int32_t listCapacity = listCapacityFor(maxSize, n, longestRow);
    WorkingVector<int32_t> frontier;
    frontier.reserve(
        static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(listCapacity) * longestRow)));
    NodeList best = createNodeList(listCapacity);
    NodeList current = createNodeList(listCapacity);
    SearchWorkspace workspace =
        createSearchWorkspace(n, graph.nnz, maxSize, listCapacity, longestRow);
    workspace.branchFreeWeights = sumsWeightsWithoutBranch(degree.data(), n);
    const bool lookingAhead = looksAheadOfSeeds(n);

    // 4. One aggregate per seed until no free node is left in any bucket.
    //    The seeds are at most n + nnz, and so is the work of all pendant
    //    aggregates and degree updates together; but the regions and the
    //    searches together are not bounded by any multiple of it, so those
    //    count their work on the interrupt check.
    for (int32_t seed = nextSeed(buckets, labels); seed != noNode;
         seed = nextSeed(buckets, labels)) {
        if (lookingAhead) {
            lookAheadOfSeeds(buckets, graph, labels, degree.data());
        }
        resetNodeList(best);
        resetNodeList(current);
        if (degree[static_cast<size_t>(seed - 1)] == 1) {
            formPendantAggregate(best, graph, labels, degree.data(), seed, maxSize);
        } else {
            markReach(graph, labels, seed, maxSize, workspace, interrupt);
            // The search and the update read the region's row starts, rows
            // and degrees next; asking for their cache lines in one tight
            // loop overlaps the misses instead of meeting them one at a time
            // (the row starts' loads, independent of one another, overlap
            // too). On a graph numbered at random nearly every one of them
            // misses the cache.
            for (const int32_t node : workspace.members) {
                const int32_t first = rowStart[node - 1];
                prefetch(degree.data() + node - 1);
                if (first != noRowStart) {
                    prefetch(colIndex + first);
                }
            }
            searchCycles(best, current, graph, labels, seed, maxSize, workspace, interrupt);
            clearReach(labels, workspace);
        }
        for (int32_t k = 0; k < best.count; ++k) {
            labels[best.nodes[static_cast<size_t>(k)] - 1] = seed;
        }
        updateDegrees(graph, best, seed, buckets, degree.data(), labels, frontier);
    }
}

}  // namespace coarsen
