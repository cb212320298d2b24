// Row spans on the aggregation's hot paths.
#pragma once

#include <cstdint>

#include "row_start_matrix.hpp"

namespace coarsen {

/// rowSpan(graph, row) in one step for the common case: the graph has no
/// row-end table and the next row has a start, so the row ends just before
/// it. Every other case (rows marked -1, the last row, a row-end table)
/// goes to rowSpan itself, so the span is always the same.
inline RowSpan quickRowSpan(const RowStartMatrix& graph, int32_t row) {
    const int32_t first = graph.rowStart[row - 1];
    if (graph.rowLastTable == nullptr && row < graph.n && first != noRowStart) {
        const int32_t next = graph.rowStart[row];
        if (next != noRowStart) {
            return {first, next - 1};
        }
    }
    return rowSpan(graph, row);
}

}  // namespace coarsen
