/*
 * Clearing and copying touch only slots below the counts, relying on zeros beyond them.
 */
#include "node_list.hpp"

#include <algorithm>

namespace coarsen {

NodeList createNodeList(int32_t capacity) {
    NodeList list;
    list.nodes.assign(static_cast<size_t>(capacity), 0);
    list.capacity = capacity;
    return list;
}

void resetNodeList(NodeList& list) {
    // Must precede the count reset, which would empty this range.
    std::fill(list.nodes.begin(), list.nodes.begin() + list.count, 0);
    list.weight = weightNotComputed;
    list.count = 0;
}

void copyNodeList(const NodeList& source, NodeList& target) {
    // With counts 2 and 5, the source's zeros overwrite the target's stale slots 2 to 4.
    const int32_t slots = std::max(source.count, target.count);
    std::copy(source.nodes.begin(), source.nodes.begin() + slots, target.nodes.begin());
    target.weight = source.weight;
    target.count = source.count;
    target.capacity = source.capacity;
}

}  // namespace coarsen
