#include "pendant_aggregate.hpp"

#include <cstddef>

#include "labels.hpp"

namespace coarsen {

int32_t firstFreeNeighbour(const RowStartMatrix& graph, const int32_t* labels, int32_t node) {
    const RowSpan span = rowSpan(graph, node);
    for (int32_t e = span.first; e <= span.last; ++e) {
        const int32_t c = graph.colIndex[e];
        if (labels[c - 1] == freeLabel) {
            return c;
        }
    }
    return 0;
}

void formPendantAggregate(NodeList& list, const RowStartMatrix& graph, int32_t* labels,
                          const int32_t* degree, int32_t seed, int32_t maxSize) {
    list.nodes[0] = seed;
    list.count = 1;
    const int32_t partner = firstFreeNeighbour(graph, labels, seed);
    // A seed of remaining degree 1 without a free column exists only when the
    // pattern is not symmetric (the gateway rejects that). 0 names no node:
    // the aggregate is then the seed alone, so that every listed entry is a
    // node number the driver can label and whose row it can walk.
    if (partner == 0) {
        return;
    }
    list.nodes[1] = partner;
    list.count = 2;
    if (maxSize == 2 || degree[partner - 1] == 2 || graph.rowStart[partner - 1] == noRowStart) {
        return;
    }
    // The seed and the partner carry -1 while the partner's row is scanned,
    // so that neither is listed again.
    const RowSpan span = rowSpan(graph, partner);
    labels[seed - 1] = onPathMark;
    labels[partner - 1] = onPathMark;
    for (int32_t e = span.first; e <= span.last && list.count < maxSize; ++e) {
        const int32_t c = graph.colIndex[e];
        if (labels[c - 1] == freeLabel && degree[c - 1] == 2) {
            list.nodes[static_cast<size_t>(list.count)] = c;
            ++list.count;
        }
    }
    labels[partner - 1] = freeLabel;
    labels[seed - 1] = freeLabel;
}

}  // namespace coarsen
