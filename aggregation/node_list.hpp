// NodeList: one candidate aggregate, a list of node numbers with its weight.
#pragma once

#include <cstdint>
#include <vector>

namespace coarsen {

/// The weight a list holds until aggregateWeight has been computed for it.
constexpr double weightNotComputed = 0.0;
/// A stored weight below this counts as not computed: it is computed again
/// when a tie needs it (a true weight this small is recomputed each time).
constexpr double weightNotComputedBelow = 1e-12;

/// weight: internal weight of the listed nodes (aggregateWeight), or
/// weightNotComputed while not computed for the present node set; any stored
/// weight below weightNotComputedBelow counts as not computed.
/// nodes: capacity slots; node numbers (1-based) in 0..count-1, 0 elsewhere.
struct NodeList {
    double weight = weightNotComputed;
    int32_t count = 0;
    std::vector<int32_t> nodes;
    int32_t capacity = 0;
};

/// A list of `capacity` slots, all 0; weight not computed, count 0.
NodeList createNodeList(int32_t capacity);

/// Every slot 0, weight not computed, count 0. Only slots 0..count-1 can be non-zero
/// (the list's invariant), so only those are written.
void resetNodeList(NodeList& list);

/// target = source in weight, count, capacity and the values of all capacity
/// slots (target keeps its own array). Slots at or beyond both counts are 0
/// in both lists already, so only the first max(counts) slots are copied.
/// Both lists have the same capacity.
void copyNodeList(const NodeList& source, NodeList& target);

}  // namespace coarsen
