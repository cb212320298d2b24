// The graph's copy in working memory: where the aggregation reads the
// caller's column numbers and row starts at random over more memory than the
// TLB maps in 4 KiB pages, it reads them from a copy on huge pages instead.
//
// The caller's arrays are the host's memory, on 4 KiB pages; the working
// arrays are offered 2 MiB pages (working_memory.hpp). A seed's region walk,
// search and degree update read the rows of its neighbours; where neighbours
// lie far apart in the numbering (a power-law graph, a mesh numbered at
// random), nearly every such row is on a page the TLB does not hold, and its
// translation costs a page walk besides the line itself. On a banded graph
// (grids, a mesh in a bandwidth-reducing order) the rows a stretch of seeds
// reads lie within a window of pages the TLB holds, and the copy would only
// cost its stream. The copy holds the same numbers at other addresses, so
// the labels are the same. Measured (bench/README.md): the power-law graph
// of 10^6 nodes 1.03-1.06x faster with the copy, which takes 2-3 ms of its
// 170-900 ms; a mesh numbered at random about the same either way.
#pragma once

#include <cstdint>

#include "row_start_matrix.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// When the driver copies the graph: thresholds in bytes of the arrays it
/// reads at random, the column numbers and row starts (4 (n + nnz) bytes).
struct GraphCopyRule {
    /// The arrays must be larger than this. A chase of loads touching one
    /// line per 4 KiB page (bench/korvane_pages) costs the same on 4 KiB and
    /// on 2 MiB pages over spans up to 8 MiB, 0.9-1.4x at 12-16 MiB, 1.3x at
    /// 24 MiB and 1.5-2x at 32 MiB and beyond: past 16 MiB the misses of
    /// the TLB are what a copy saves.
    int64_t fromBytes = int64_t{16} << 20;
    /// An entry is far when its row and its column lie more than this many
    /// bytes of the arrays apart (at the arrays' mean bytes per row): outside
    /// the 8 MiB window of pages, centred on the row, that the TLB holds.
    int64_t farBytes = int64_t{4} << 20;
};

/// Rows the graph's copy rule samples: every (n / sampledRows)-th row (all
/// rows of a smaller graph; fewer than 2 sampledRows of a larger one), each
/// with at most sampledEntriesPerRow of its first entries, so that a hub's
/// long row counts as much as a few short ones.
constexpr int32_t sampledRows = 1024;
constexpr int32_t sampledEntriesPerRow = 64;

/// Whether arrays of n row starts and nnz column numbers outgrow the rule's
/// fromBytes. n, nnz >= 0.
bool outgrowsTlbReach(int64_t n, int64_t nnz, const GraphCopyRule& rule);

/// The farthest |column - row| of an entry that is not far by the rule:
/// farBytes at the arrays' mean of 4 (n + nnz) / n bytes per row, rounded
/// down. n >= 1, nnz >= 0.
int64_t nearRows(int64_t n, int64_t nnz, const GraphCopyRule& rule);

/// Whether the driver reads `graph` from a copy: its arrays outgrow the
/// rule's fromBytes and, among the sampled entries (see sampledRows), more
/// than half are far. graph: read, a valid row-start matrix with columns in
/// 1..n; only the sampled rows' starts and entries are read.
bool copiesGraph(const RowStartMatrix& graph, const GraphCopyRule& rule);

/// The copy of a graph's row starts and column numbers; empty when the
/// graph is read where it is.
struct GraphCopy {
    WorkingVector<int32_t> rowStart;  ///< n row starts, as the caller's
    WorkingVector<int32_t> colIndex;  ///< nnz column numbers, as the caller's
};

/// The graph the driver reads: `graph` itself, or, when copiesGraph says so,
/// `graph` with rowStart and colIndex pointing into `copy`, filled here in
/// one streaming pass each. The values and row-end table stay the caller's
/// (the values are read once, at a tie, in a stream). copy: empty on entry;
/// it must outlive the result. Allocation failure: std::bad_alloc, with
/// `copy` left to release what it holds.
RowStartMatrix placeGraph(const RowStartMatrix& graph, const GraphCopyRule& rule, GraphCopy& copy);

}  // namespace coarsen
