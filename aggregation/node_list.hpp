// NodeList: one candidate aggregate, a list of node numbers with its weight.
#pragma once

#include <cstdint>
#include <vector>

namespace coarsen {

/// weight: internal weight of the listed nodes (aggregateWeight), 0.0 while
/// not computed for the present node set; a stored weight below
/// weightNotComputedBelow counts as not computed.
/// nodes: capacity slots; node numbers (1-based) in 0..count-1, 0 elsewhere.
struct NodeList {
    double weight = 0.0;
    int32_t count = 0;
    std::vector<int32_t> nodes;
    int32_t capacity = 0;
};

constexpr double weightNotComputedBelow = 1e-12;

/// A list of `capacity` slots, all 0; weight 0.0, count 0.
NodeList createNodeList(int32_t capacity);

/// Every slot 0, weight 0.0, count 0. Only slots 0..count-1 can be non-zero
/// (the list's invariant), so only those are written.
void resetNodeList(NodeList& list);

/// target = source in weight, count, capacity and the values of all capacity
/// slots (target keeps its own array). Slots at or beyond both counts are 0
/// in both lists already, so only the first max(counts) slots are copied.
/// Both lists have the same capacity.
void copyNodeList(const NodeList& source, NodeList& target);

}  // namespace coarsen
