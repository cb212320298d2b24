// Seed lookahead: asks for the cache lines that the seeds queued next will
// read first, several seeds before they are drawn, so that where those
// lines come from memory (a 3-D grid beyond the last-level cache, whose
// fronts of seeds come back to a row only after the cache has dropped it)
// their misses overlap the work of the seeds before them instead of being
// met one after another.
#pragma once

#include <cstdint>

#include "degree_buckets.hpp"
#include "row_start_matrix.hpp"

namespace coarsen {

/// Graphs of at least this many nodes take the lookahead. Their labels,
/// degrees and row starts alone (12 bytes a node: 24 MB) and their rows
/// outgrow the last-level cache of most machines, so the seeds' lines come
/// from memory. On a smaller graph they mostly come from the cache, and the
/// lookahead's instructions cost more than it saves (the 2-D grid of 10^6
/// nodes ran 8% more instructions; the power-law and Delaunay graphs of
/// 10^6 nodes gained nothing).
constexpr int32_t lookaheadFromNodes = 1 << 21;
inline bool looksAheadOfSeeds(int32_t n) { return n >= lookaheadFromNodes; }

/// How far ahead, in queued items, the lookahead's four stages work. Each
/// stage reads only what the stage before asked for a few seeds earlier, so
/// none waits on memory itself: the farthest asks for a node's label,
/// degree and row start; the next reads the row start and asks for the
/// first line of the row; the next, for a node still free, reads the first
/// columns of its row and asks for their labels, degrees and row starts;
/// the nearest reads those row starts and asks for the first line of each
/// of those rows. That is what the seed's region, its search and its degree
/// update read first.
constexpr int32_t lookaheadNodeStage = 12;
constexpr int32_t lookaheadRowStage = 8;
constexpr int32_t lookaheadColumnStage = 4;
constexpr int32_t lookaheadNeighbourRowStage = 1;
/// The columns of a row that the two nearer stages follow: every row of a
/// grid or a mesh, and the first line of a longer one.
constexpr int32_t lookaheadColumns = 8;

/// The entries of a queued node's row that the two nearer stages follow:
/// the first lookaheadColumns of them; none (an empty span) for noNode and
/// for a node no longer free, which is dropped when it comes up and whose
/// row is never read. labels: read.
RowSpan followedColumns(const RowStartMatrix& graph, const int32_t* labels, int32_t node);

/// Prefetches for the items at the four distances in the lowest bucket
/// that is not empty, the one the next seeds are drawn from unless a degree
/// update queues a node lower first (a wasted hint then, nothing more).
/// Reads the buckets, the graph and labels; asks for lines of labels and
/// degree; writes nothing, so the labels never depend on it.
void lookAheadOfSeeds(const DegreeBuckets& buckets, const RowStartMatrix& graph,
                      const int32_t* labels, const int32_t* degree);

}  // namespace coarsen
