#include "cycle_search.hpp"

#include <algorithm>

#include "labels.hpp"

namespace coarsen {

namespace {

// Adds to `sum`, in index order, the values of the entries of row `node`
// whose column sits on the path in a slot before `slot`: the additions that
// aggregateWeight makes for the member in that slot.
double addEarlierMembers(double sum, const RowStartMatrix& graph, const int32_t* labels,
                         const int32_t* pathPosition, int32_t node, int32_t slot) {
    const RowSpan span = rowSpan(graph, node);
    for (int32_t e = span.first; e <= span.last; ++e) {
        const int32_t c = graph.colIndex[e];
        if (labels[c - 1] == onPathMark && pathPosition[c - 1] < slot) {
            sum += graph.value[e];
        }
    }
    return sum;
}

// The weight of the whole current path, from the prefix sums kept per slot.
double currentPathWeight(const NodeList& current, const RowStartMatrix& graph,
                         const int32_t* labels, SearchWorkspace& workspace) {
    for (int32_t slot = workspace.prefixValid; slot < current.count; ++slot) {
        const double below = slot == 0 ? 0.0 : workspace.prefixWeight[static_cast<size_t>(slot - 1)];
        workspace.prefixWeight[static_cast<size_t>(slot)] =
            addEarlierMembers(below, graph, labels, workspace.pathPosition.data(),
                              current.nodes[static_cast<size_t>(slot)], slot);
    }
    workspace.prefixValid = current.count;
    return workspace.prefixWeight[static_cast<size_t>(current.count - 1)];
}

// A closed path: keep it if it has more nodes, or as many and a strictly
// larger weight. Weights are computed only for a tie in length.
void offerClosedPath(NodeList& best, NodeList& current, const RowStartMatrix& graph,
                     int32_t* labels, SearchWorkspace& workspace) {
    if (current.count > best.count) {
        copyNodeList(current, best);
        return;
    }
    if (current.count < best.count) {
        return;
    }
    if (current.weight < weightNotComputedBelow) {
        current.weight = currentPathWeight(current, graph, labels, workspace);
    }
    if (best.weight < weightNotComputedBelow) {
        best.weight = aggregateWeight(best, graph, labels, workspace.savedLabels);
    }
    if (current.weight > best.weight) {
        copyNodeList(current, best);
    }
}

void appendToPath(NodeList& current, int32_t* labels, SearchWorkspace& workspace, int32_t node) {
    const int32_t slot = current.count;
    current.nodes[static_cast<size_t>(slot)] = node;
    current.count = slot + 1;
    current.weight = 0.0;
    labels[node - 1] = onPathMark;
    workspace.pathPosition[static_cast<size_t>(node - 1)] = slot;
}

// Slots 0 and 1 (the seed and its neighbours) leave closed; deeper nodes
// leave open for later branches.
void removeFromPath(NodeList& current, int32_t* labels, SearchWorkspace& workspace) {
    const int32_t slot = current.count - 1;
    const int32_t node = current.nodes[static_cast<size_t>(slot)];
    current.nodes[static_cast<size_t>(slot)] = 0;
    current.count = slot;
    current.weight = 0.0;
    labels[node - 1] = slot < 2 ? freeLabel : inReachMark;
    workspace.prefixValid = std::min(workspace.prefixValid, slot);
}

}  // namespace

SearchWorkspace createSearchWorkspace(int32_t n, int32_t listCapacity) {
    SearchWorkspace workspace;
    workspace.members.reserve(static_cast<size_t>(n));
    workspace.closeDistance.assign(static_cast<size_t>(n), notCloseable);
    workspace.pathPosition.assign(static_cast<size_t>(n), 0);
    workspace.prefixWeight.assign(static_cast<size_t>(listCapacity), 0.0);
    workspace.savedLabels.reserve(static_cast<size_t>(listCapacity));
    workspace.stack.reserve(static_cast<size_t>(listCapacity) + 1);
    return workspace;
}

void markReach(const RowStartMatrix& graph, int32_t* labels, int32_t seed, int32_t maxSize,
               SearchWorkspace& workspace) {
    std::vector<int32_t>& members = workspace.members;
    members.clear();
    int32_t* distance = workspace.closeDistance.data();
    // Level 0: the seed's free neighbours (by symmetry, the free nodes whose
    // rows list the seed).
    const RowSpan seedSpan = rowSpan(graph, seed);
    for (int32_t e = seedSpan.first; e <= seedSpan.last; ++e) {
        const int32_t c = graph.colIndex[e];
        if (labels[c - 1] == freeLabel && c != seed) {
            labels[c - 1] = inReachMark;
            distance[c - 1] = 0;
            members.push_back(c);
        }
    }
    // Level L + 1: the free nodes first met in the rows of level L, as long
    // as L + 1 <= maxSize - 3. A node that is no seed neighbour is entered at
    // depth 2 or more, with room for at most maxSize - 2 nodes, so it can
    // close only within maxSize - 3 steps: farther nodes would be skipped
    // anyway. A -3 label tells a node already met.
    const int64_t usefulDistance = static_cast<int64_t>(maxSize) - 3;
    for (size_t next = 0; next < members.size(); ++next) {
        const int32_t u = members[next];
        const int32_t reached = distance[u - 1] + 1;
        if (reached > usefulDistance) {
            break;  // breadth-first: every later node is at least as far
        }
        const RowSpan span = rowSpan(graph, u);
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t c = graph.colIndex[e];
            if (labels[c - 1] == freeLabel && c != seed) {
                labels[c - 1] = inReachMark;
                distance[c - 1] = reached;
                members.push_back(c);
            }
        }
    }
}

void clearReach(int32_t* labels, SearchWorkspace& workspace) {
    for (const int32_t node : workspace.members) {
        if (labels[node - 1] == inReachMark) {
            labels[node - 1] = freeLabel;
        }
    }
    workspace.members.clear();
}

void searchCycles(NodeList& best, NodeList& current, const RowStartMatrix& graph,
                  int32_t* labels, int32_t seed, int32_t maxSize, SearchWorkspace& workspace) {
    // A seed whose row is marked -1 is not even placed on the path.
    if (graph.rowStart[seed - 1] == noRowStart) {
        return;
    }
    const int32_t* distance = workspace.closeDistance.data();
    std::vector<SearchFrame>& stack = workspace.stack;
    stack.clear();
    workspace.prefixValid = 0;

    appendToPath(current, labels, workspace, seed);
    const RowSpan seedSpan = rowSpan(graph, seed);
    stack.push_back({seed, seedSpan.first, seedSpan.last, maxSize});
    while (!stack.empty()) {
        SearchFrame& frame = stack.back();
        if (frame.nextEntry > frame.lastEntry) {
            removeFromPath(current, labels, workspace);
            stack.pop_back();
            continue;
        }
        const int32_t c = graph.colIndex[frame.nextEntry];
        ++frame.nextEntry;
        if (c == frame.node) {
            continue;  // a diagonal entry
        }
        if (c == seed) {
            offerClosedPath(best, current, graph, labels, workspace);
            continue;  // the seed carries -1: never entered
        }
        // Enter c only if it is an open region node from which the path can
        // still close: with room for frame.remaining - 1 nodes from c on,
        // c must be within frame.remaining - 2 steps of closing.
        if (frame.remaining > 1 && labels[c - 1] == inReachMark &&
            distance[c - 1] <= frame.remaining - 2) {
            if (graph.rowStart[c - 1] == noRowStart) {
                continue;  // such a node is not placed on the path
            }
            const int32_t remaining = frame.remaining - 1;
            const RowSpan span = rowSpan(graph, c);
            appendToPath(current, labels, workspace, c);
            stack.push_back({c, span.first, span.last, remaining});  // frame is stale now
        }
    }
}

double aggregateWeight(const NodeList& list, const RowStartMatrix& graph, int32_t* labels,
                       std::vector<int32_t>& scratch) {
    const int32_t count = list.count;
    scratch.resize(static_cast<size_t>(count));
    // 1. Save every member's label before any changes.
    for (int32_t k = 0; k < count; ++k) {
        scratch[static_cast<size_t>(k)] = labels[list.nodes[static_cast<size_t>(k)] - 1];
    }
    // 2. Members in list order: add the entries that lead to members already
    //    summed, then mark this member summed.
    double sum = 0.0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t u = list.nodes[static_cast<size_t>(k)];
        const RowSpan span = rowSpan(graph, u);
        for (int32_t e = span.first; e <= span.last; ++e) {
            if (labels[graph.colIndex[e] - 1] == summedMark) {
                sum += graph.value[e];
            }
        }
        labels[u - 1] = summedMark;
    }
    // 3. Every label back, in list order.
    for (int32_t k = 0; k < count; ++k) {
        labels[list.nodes[static_cast<size_t>(k)] - 1] = scratch[static_cast<size_t>(k)];
    }
    return sum;
}

}  // namespace coarsen
