// Counting a hub's entries to a few given nodes from the other side.
//
// Under a pattern symmetric with multiplicity, row a lists b exactly as
// often as row b lists a. So the entries of a long row (a hub's, thousands
// of entries) whose columns are a handful of given nodes can be counted in
// those nodes' rows instead: a few entries scanned in place of the hub's
// whole row, and no label read. The count for a given node whose row is not
// short is taken from a table of the pairs counted so far: on graphs with
// hubs the same few hubs and their neighbours meet again and again.
#pragma once

#include <cstdint>
#include <vector>

#include "row_start_matrix.hpp"

namespace coarsen {

/// Rows longer than this are counted from the given nodes' rows.
constexpr int32_t longRowLength = 256;

/// Whether the row of `span` is longer than longRowLength (an empty span
/// has last < first).
inline bool isLongRow(RowSpan span) { return span.last - span.first >= longRowLength; }

/// How often row `low` lists `high`, low < high, for pairs counted so far:
/// the last pair counted in each slot of a table indexed by a hash of the
/// pair. A slot with low 0 holds no pair (nodes are numbered from 1).
struct PairCounts {
    struct Pair {
        int32_t low = 0;
        int32_t high = 0;
        int32_t count = 0;
    };
    std::vector<Pair> slots;  ///< a power of two; empty until the first count
};

/// How often the long row of `node` (span, isLongRow) lists the nodes
/// given[0..givenCount-1] together (none of them `node`; a node given twice
/// counts twice), counted from the given nodes' rows or `pairs`; or -1
/// where that costs as much as scanning node's own row (then scan it). The
/// graph's pattern must be symmetric with multiplicity. The entries scanned
/// and one for each given node are added to `work`.
int64_t countListedFromMirrors(const RowStartMatrix& graph, RowSpan span, int32_t node,
                               const int32_t* given, int32_t givenCount, PairCounts& pairs,
                               int64_t& work);

}  // namespace coarsen
