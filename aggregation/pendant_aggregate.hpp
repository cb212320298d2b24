// Pendant aggregate: a seed of remaining degree 1 with its one free
// neighbour (the partner) and, unless the partner's remaining degree is 2,
// the partner's free neighbours of remaining degree 2.
#pragma once

#include <cstdint>

#include "node_list.hpp"
#include "row_start_matrix.hpp"

namespace coarsen {

/// The column of the first entry of `node`'s row, in index order, whose
/// label is free (0); 0 when there is none. labels: read.
int32_t firstFreeNeighbour(const RowStartMatrix& graph, const int32_t* labels, int32_t node);

/// Lists the seed (slot 0), the partner (slot 1) and then, in the partner's
/// row order while fewer than maxSize nodes are listed, each free column of
/// remaining degree exactly 2 (unless maxSize is 2, the partner's remaining
/// degree is 2 or its row is marked -1). list arrives emptied; its weight
/// stays 0. labels: in-out, as before on return; degree: read. maxSize >= 2.
void formPendantAggregate(NodeList& list, const RowStartMatrix& graph, int32_t* labels,
                          const int32_t* degree, int32_t seed, int32_t maxSize);

}  // namespace coarsen
