#include "graph_copy.hpp"

#include <algorithm>
#include <cstdlib>

namespace coarsen {

bool outgrowsTlbReach(int64_t n, int64_t nnz, const GraphCopyRule& rule) {
    return 4 * (n + nnz) > rule.fromBytes;
}

int64_t nearRows(int64_t n, int64_t nnz, const GraphCopyRule& rule) {
    // farBytes / (4 (n + nnz) / n), in integers: farBytes < 2^32 and
    // n < 2^31 keep the product within 64 bits.
    return rule.farBytes * n / (4 * (n + nnz));
}

bool copiesGraph(const RowStartMatrix& graph, const GraphCopyRule& rule) {
    if (!outgrowsTlbReach(graph.n, graph.nnz, rule)) {
        return false;
    }
    const int64_t near = nearRows(graph.n, graph.nnz, rule);
    // 64-bit steps: the row after the last sampled one may lie beyond
    // int32_t, and so may the entry 63 after a row's first.
    const int64_t step = std::max(1, graph.n / sampledRows);
    int64_t sampled = 0;
    int64_t far = 0;
    for (int64_t row = 1; row <= graph.n; row += step) {
        const RowSpan span = rowSpan(graph, static_cast<int32_t>(row));
        const int64_t last =
            std::min<int64_t>(span.last, int64_t{span.first} + (sampledEntriesPerRow - 1));
        for (int64_t e = span.first; e <= last; ++e) {
            const int32_t column = graph.colIndex[e];
            far += std::llabs(static_cast<int64_t>(column) - row) > near ? 1 : 0;
            ++sampled;
        }
    }
    return 2 * far > sampled;
}

RowStartMatrix placeGraph(const RowStartMatrix& graph, const GraphCopyRule& rule, GraphCopy& copy) {
    if (!copiesGraph(graph, rule)) {
        return graph;
    }
    copy.rowStart.resize(static_cast<size_t>(graph.n));
    copy.colIndex.resize(static_cast<size_t>(graph.nnz));
    std::copy(graph.rowStart, graph.rowStart + graph.n, copy.rowStart.begin());
    std::copy(graph.colIndex, graph.colIndex + graph.nnz, copy.colIndex.begin());
    RowStartMatrix placed = graph;
    placed.rowStart = copy.rowStart.data();
    placed.colIndex = copy.colIndex.data();
    return placed;
}

}  // namespace coarsen
