// The aggregation driver: groups the nodes of a graph bottom-up into
// aggregates named after their seeds.
#pragma once

#include <cstdint>

#include "graph_copy.hpp"
#include "interrupt_check.hpp"
#include "row_start_matrix.hpp"

namespace coarsen {

/// labels[i-1] = the seed of node i's aggregate, or 0 for a node whose row
/// holds no entry. Seeds are drawn lowest remaining degree first; a seed of
/// remaining degree 1 forms a pendant aggregate, any other the best closed
/// path through it of at most maxSize nodes; neighbours left without a free
/// neighbour are absorbed.
/// labels: graph.n elements, zero on entry, written. graph: read; a valid
/// row-start matrix with columns in 1..n and a symmetric pattern (counted
/// with multiplicity), n >= 1; its row-end table, if any, is not read (the
/// driver makes the one its walks need). maxSize >= 2.
/// Allocation failure: std::bad_alloc, with all working storage released.
/// interrupt: counts the work of the seeds and of the search, and asks the
/// host between them; an interrupt pending there throws Interrupted, with
/// all working storage released and labels left undefined.
/// copyRule: when the driver reads the graph's row starts and columns from
/// a copy in its working memory (graph_copy.hpp): 4 bytes more per node and
/// per entry while the call runs, the labels the same.
void aggregateGraph(int32_t* labels, int32_t maxSize, const RowStartMatrix& graph,
                    InterruptCheck& interrupt, const GraphCopyRule& copyRule = GraphCopyRule{});
/// The same for a caller that offers no way to stop it (tests, benchmarks).
inline void aggregateGraph(int32_t* labels, int32_t maxSize, const RowStartMatrix& graph) {
    InterruptCheck never;
    aggregateGraph(labels, maxSize, graph, never);
}

/// Capacity of the two node lists: maxSize, but never more than a list can
/// ever hold. A closed path holds distinct nodes (at most n); a pendant
/// aggregate the seed, the partner and entries of one row (at most the
/// longest row + 2). The lists' contents do not depend on the capacity.
int32_t listCapacityFor(int32_t maxSize, int32_t n, int32_t longestRow);

}  // namespace coarsen
