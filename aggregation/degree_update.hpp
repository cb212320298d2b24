// Degree update after an aggregate: the free neighbours of the new members
// lose one remaining degree per entry that links them to a member; those
// left with none are absorbed into the aggregate, the others are queued
// again in the bucket of their new degree.
#pragma once

#include <cstdint>

#include "degree_buckets.hpp"
#include "node_list.hpp"
#include "row_start_matrix.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// While one update runs, a node touched in it holds its remaining degree
/// negated in `degree` (0 when none is left); an untouched free node holds
/// its remaining degree, at least 1, so the sign tells a first touch from a
/// later one. These three helpers are the only place that encodes it.
inline int32_t touchedDegree(int32_t remaining) { return -remaining; }
inline int32_t remainingOfTouched(int32_t encoded) { return -encoded; }
inline bool isTouched(int32_t stored) { return stored <= 0; }

/// Phase 1: for each member of best (list order) and each entry of its row
/// (index order) to a free node y, lower y's remaining degree, queueing y in
/// `frontier` at its first touch. Phase 2: in frontier order, a node left
/// with degree 0 gets label `seed`; any other gets its degree back and is
/// pushed into its bucket, compacting a full bucket first.
/// degree, labels: n elements, in-out. frontier: scratch, empty on entry and
/// on return; it receives each touched node once (at most n - 1, and at most
/// the members' row lengths together), so a caller that reserves that much
/// never has it reallocated. It is a plain list read front to back: the
/// nodes enter it in first-touch order and leave it in the same order.
void updateDegrees(const RowStartMatrix& graph, const NodeList& best, int32_t seed,
                   DegreeBuckets& buckets, int32_t* degree, int32_t* labels,
                   WorkingVector<int32_t>& frontier);

}  // namespace coarsen
