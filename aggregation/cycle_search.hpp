// Cycle aggregate search: the best closed path of free nodes through a seed,
// of at most maxSize nodes (more nodes first, then larger internal weight,
// then the one met first).
//
// The driver calls, per seed: markReach, searchCycles, clearReach. The
// result is the one of a depth-first search that enters every free node
// within walk distance floor(maxSize/2) of the seed, leaves a node met at
// depth 0 or 1 closed (label 0) and one met deeper open again (label -3),
// meets a row's entries in index order and tests for closure before
// descending. This implementation reaches the same closed paths in the same
// order with far less work:
//   - the region is the set of free nodes reached from the seed through
//     free nodes within the radius. Every node of a closed path of L <=
//     maxSize nodes lies within min(k, L - k) <= floor(maxSize/2) steps of
//     the seed along the path itself (k its position), so the path never
//     uses a node outside this set; and a node that the pruning below lets
//     the search enter lies in the set too.
//   - closeDistance: for each region node, the number of steps through
//     region nodes to a node whose row lists the seed (0 for such a node),
//     computed breadth-first once at the start of the search. A node entered
//     with room for `remaining` more nodes can close only if closeDistance
//     <= remaining - 1; labels on the path only lengthen the true distance,
//     so a subtree that fails this test holds no closed path, and entering
//     it would only set and restore marks. A seed neighbour that the test
//     skips keeps -3 instead of becoming 0, but any later branch would
//     reach it with less room and skips it again.
//   - the search keeps an explicit stack (no recursion whose depth grows
//     with maxSize or the graph).
//   - the weight of the current path is summed member by member into
//     per-depth prefix sums, the very additions aggregateWeight makes, in
//     the same order, so the bits are the same; a prefix is reused while
//     the path below it is unchanged.
// The graph's pattern must be symmetric (the gateway checks it): the
// distances are walked along rows in both directions.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "node_list.hpp"
#include "row_start_matrix.hpp"

namespace coarsen {

/// One level of the depth-first search.
struct SearchFrame {
    int32_t node;       ///< the path node of this level
    int32_t nextEntry;  ///< next entry of its row to look at
    int32_t lastEntry;  ///< last entry of its row
    int32_t remaining;  ///< most nodes the path may hold from this node on
};

/// Working storage of the search, allocated once per call and reused for
/// every seed. n: nodes of the graph; listCapacity: capacity of the lists.
struct SearchWorkspace {
    std::vector<int32_t> members;        ///< region nodes of the current seed, breadth-first order
    std::vector<int32_t> closeDistance;  ///< n; valid for nodes labelled -3
    std::vector<int32_t> closeOrder;     ///< breadth-first queue of the distance pass
    std::vector<int32_t> pathPosition;   ///< n; slot of a node on the path (valid while -1)
    std::vector<double> prefixWeight;    ///< listCapacity; weight of path slots 0..k
    int32_t prefixValid = 0;             ///< prefixWeight[0..prefixValid-1] are up to date
    std::vector<int32_t> savedLabels;    ///< listCapacity; aggregateWeight's scratch
    std::vector<SearchFrame> stack;      ///< listCapacity frames
};

constexpr int32_t notCloseable = std::numeric_limits<int32_t>::max();

SearchWorkspace createSearchWorkspace(int32_t n, int32_t listCapacity);

/// Marks (-3) the free nodes reached from `seed` through free nodes in 1 to
/// max(radius, 1) steps, the seed itself excepted, and records them in
/// workspace.members. labels: n elements, in-out.
void markReach(const RowStartMatrix& graph, int32_t* labels, int32_t seed, int32_t radius,
               SearchWorkspace& workspace);

/// Puts every -3 mark that markReach set back to free (0).
void clearReach(int32_t* labels, SearchWorkspace& workspace);

/// Leaves in `best` the winning closed path through `seed` of at most
/// maxSize nodes (seed in slot 0), or count 0 when none closes. best and
/// current arrive emptied; current leaves emptied. The seed ends with label
/// 0, region nodes with -3 or 0, every other label as before. maxSize >= 2.
void searchCycles(NodeList& best, NodeList& current, const RowStartMatrix& graph,
                  int32_t* labels, int32_t seed, int32_t maxSize, SearchWorkspace& workspace);

/// Sum of the values of the entries whose row is a listed node and whose
/// column is a node listed earlier: members in list order, each row's
/// entries in index order. The members are distinct and none carries -2.
/// labels: in-out, as before on return. scratch: reused, grown if needed.
double aggregateWeight(const NodeList& list, const RowStartMatrix& graph, int32_t* labels,
                       std::vector<int32_t>& scratch);

}  // namespace coarsen
