#include "cycle_search.hpp"

#include <algorithm>

#include "labels.hpp"
#include "row_spans.hpp"

namespace coarsen {

namespace {

// Adds to `sum`, in index order, the values of the entries of row `node`
// whose column sits on the path in a slot before `slot`: the additions that
// aggregateWeight makes for the member in that slot.
double addEarlierMembers(double sum, const RowStartMatrix& graph, const int32_t* labels,
                         SearchMarks marks, int32_t node, int32_t slot) {
    const RowSpan span = rowSpan(graph, node);
    for (int32_t e = span.first; e <= span.last; ++e) {
        const int32_t label = labels[graph.colIndex[e] - 1];
        if (marks.isOnPath(label) && marks.slotOf(label) < slot) {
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
            addEarlierMembers(below, graph, labels, workspace.marks,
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

// The closeDistance of every open region node, measured again from the open
// seed neighbours (the nodes marked closeDistance 0: neither on the path
// nor finished), breadth-first through open region nodes, up to `farthest`
// steps; a node left unreached gets the largest mark, which no node with
// room left for at most maxSize - 1 nodes can pass. Nodes on the path and
// finished seed neighbours keep their labels.
void renewDistances(const RowStartMatrix& view, int32_t* labels, SearchMarks marks,
                    const WorkingVector<int32_t>& members, int32_t farthest,
                    WorkingVector<int32_t>& reached) {
    reached.clear();
    const int32_t unreached = marks.region(marks.span - 1);
    for (const int32_t u : members) {
        const int32_t label = labels[u - 1];
        if (label == inReachMark) {
            reached.push_back(u);
        } else if (marks.isRegion(label)) {
            labels[u - 1] = unreached;
        }
    }
    for (size_t next = 0; next < reached.size(); ++next) {
        const int32_t u = reached[next];
        const int32_t distance = marks.closeDistanceOf(labels[u - 1]) + 1;
        if (distance > farthest) {
            break;  // breadth-first: every later node is at least as far
        }
        const RowSpan span = quickRowSpan(view, u);
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t c = view.colIndex[e];
            const int32_t label = labels[c - 1];
            if (marks.isRegion(label) && marks.closeDistanceOf(label) > distance) {
                labels[c - 1] = marks.region(distance);
                reached.push_back(c);
            }
        }
    }
}

}  // namespace

SearchWorkspace createSearchWorkspace(int32_t n, int32_t maxSize, int32_t listCapacity) {
    SearchWorkspace workspace;
    workspace.marks.span = std::max(1, std::min(n, maxSize));
    workspace.members.reserve(static_cast<size_t>(n));
    workspace.reached.reserve(static_cast<size_t>(n));
    workspace.prefixWeight.assign(static_cast<size_t>(listCapacity), 0.0);
    workspace.savedLabels.reserve(static_cast<size_t>(listCapacity));
    workspace.stack.resize(static_cast<size_t>(listCapacity) + 1);
    return workspace;
}

void markReach(const RowStartMatrix& graph, int32_t* labels, int32_t seed, int32_t maxSize,
               SearchWorkspace& workspace, InterruptCheck& interrupt) {
    WorkingVector<int32_t>& members = workspace.members;
    const SearchMarks marks = workspace.marks;
    const int32_t* colIndex = graph.colIndex;
    const RowStartMatrix view = graph;  // as in searchCycles: not reread after label stores
    members.clear();
    // Level 0: the seed's free neighbours (by symmetry, the free nodes whose
    // rows list the seed).
    const RowSpan seedSpan = quickRowSpan(view, seed);
    for (int32_t e = seedSpan.first; e <= seedSpan.last; ++e) {
        const int32_t c = colIndex[e];
        if (labels[c - 1] == freeLabel && c != seed) {
            labels[c - 1] = marks.region(0);
            members.push_back(c);
        }
    }
    workspace.closerCount = static_cast<int32_t>(members.size());
    int64_t scanned = static_cast<int64_t>(seedSpan.last) - seedSpan.first + 2;
    int64_t rowsScanned = 1;
    // Level L + 1: the free nodes first met in the rows of level L, as long
    // as L + 1 <= usefulDistance(maxSize): no farther node is ever entered.
    // A region mark tells a node already met.
    const int64_t deepest = usefulDistance(maxSize);
    for (size_t next = 0; next < members.size(); ++next) {
        const int32_t u = members[next];
        const int32_t reached = marks.closeDistanceOf(labels[u - 1]) + 1;
        if (reached > deepest) {
            break;  // breadth-first: every later node is at least as far
        }
        const int32_t mark = marks.region(reached);
        const RowSpan span = quickRowSpan(view, u);
        scanned += static_cast<int64_t>(span.last) - span.first + 2;
        ++rowsScanned;
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t c = colIndex[e];
            if (labels[c - 1] == freeLabel && c != seed) {
                labels[c - 1] = mark;
                members.push_back(c);
            }
        }
    }
    countWork(interrupt, scanned);
    // Renewing the distances pays where the search branches: in a large
    // region whose rows hold more than two and a half entries on average. In
    // a region of paths (a cycle: two entries a row) the search walks each
    // path once, and a renewal would cost as much again.
    const int64_t entries = scanned - rowsScanned;
    workspace.renewing = members.size() >= renewalRegion && 2 * entries > 5 * rowsScanned;
}

void clearReach(int32_t* labels, SearchWorkspace& workspace) {
    // Every member was free before markReach and leaves the search with its
    // region mark or free again.
    for (const int32_t node : workspace.members) {
        labels[node - 1] = freeLabel;
    }
    workspace.members.clear();
}

void searchCycles(NodeList& best, NodeList& current, const RowStartMatrix& graph,
                  int32_t* labels, int32_t seed, int32_t maxSize, SearchWorkspace& workspace,
                  InterruptCheck& interrupt) {
    // A seed whose row is marked -1 is not even placed on the path.
    if (graph.rowStart[seed - 1] == noRowStart) {
        return;
    }
    const SearchMarks marks = workspace.marks;
    const int32_t* colIndex = graph.colIndex;
    const int32_t* rowStart = graph.rowStart;
    // A local copy of the view for the row spans: label stores cannot
    // change it, so its fields need not be read again after each one.
    const RowStartMatrix view = graph;
    SearchFrame* stack = workspace.stack.data();  // stack[k]: the frame of slot k
    workspace.prefixValid = 0;
    int32_t* pathNodes = current.nodes.data();
    // A frame whose next node has room for itself alone enters only nodes
    // of closeDistance 0.
    const int32_t lastSlotMark = marks.lowestEnterable(1);
    // The work left until the host is asked about an interrupt, kept in a
    // local so that it stays in a register; each row scanned counts its
    // entries and one for its node.
    int64_t workLeft = interrupt.workLeft;
    const auto countRow = [&](const RowSpan& span) {
        workLeft -= static_cast<int64_t>(span.last) - span.first + 2;
        if (workLeft <= 0) {
            queryInterrupt(interrupt);
            workLeft = interrupt.workLeft;
        }
    };

    // The frame of the node being scanned is held in locals, so that the
    // scan runs in registers; the stack holds the frames of the path nodes
    // above it, and a frame is stored only on a descent. A path node in
    // slot s carries marks.onPath(s). The scan starts at the seed.
    const RowSpan seedSpan = quickRowSpan(view, seed);
    int32_t node = seed;
    int32_t entry = seedSpan.first;
    int32_t lastEntry = seedSpan.last;
    int32_t lowest = marks.lowestEnterable(maxSize - 1);
    int32_t leaveMark = freeLabel;
    int32_t depth = 0;
    pathNodes[0] = seed;
    // The path is pathNodes[0..depth]; current's count and weight are set
    // only where a closed path is offered (weight 0.0: not computed, so a tie
    // takes it from the prefix sums, which give the same bits as any weight
    // cached from an earlier offer of the same path).
    current.count = 1;
    current.weight = 0.0;
    labels[seed - 1] = marks.onPath(0);
    // Open closers: region nodes of closeDistance 0 (the seed's free
    // neighbours) neither on the path nor closed.
    int32_t openClosers = workspace.closerCount;
    // Room for c alone (c an open region node of closeDistance 0, met in the
    // row of the path node in slot `slot`): c can only close, and it does
    // (by symmetry its row lists the seed). Its scan would offer the same
    // path once per such entry and do nothing else; the repeats change
    // nothing, so one offer stands for them all, without marking or
    // scanning c. A longer path is copied into best straight from the path
    // slots, as copyNodeList would copy it (its weight not computed); only
    // a tie needs c in current for the weights.
    const auto closeThrough = [&](int32_t c, int32_t slot) {
        const int32_t closedCount = slot + 2;
        if (closedCount > best.count) {
            int32_t* bestNodes = best.nodes.data();
            std::copy(pathNodes, pathNodes + slot + 1, bestNodes);
            bestNodes[slot + 1] = c;
            best.weight = 0.0;
            best.count = closedCount;
            best.capacity = current.capacity;
        } else if (closedCount == best.count) {
            pathNodes[slot + 1] = c;
            current.count = closedCount;
            current.weight = 0.0;
            offerClosedPath(best, current, graph, labels, workspace);
            pathNodes[slot + 1] = 0;
            workspace.prefixValid = std::min(workspace.prefixValid, slot + 1);
        }
        if (slot + 1 < 2) {
            labels[c - 1] = freeLabel;  // a seed neighbour leaves closed
            --openClosers;
        }
    };
    for (;;) {
        // Scan the rest of the row: closures are offered in place; the first
        // node that can still close is entered.
        int32_t entered = 0;
        int32_t enteredLowest = 0;
        for (; entry <= lastEntry; ++entry) {
            const int32_t c = colIndex[entry];
            if (c == seed) {
                // At depth 0 it is the seed's diagonal entry; a path shorter
                // than best is turned down without a call.
                if (depth != 0 && depth + 1 >= best.count) {
                    current.count = depth + 1;
                    current.weight = 0.0;
                    offerClosedPath(best, current, graph, labels, workspace);
                }
                continue;  // the seed is on the path: never entered
            }
            // A diagonal entry names a path node, which is never entered.
            // Enter c only if it is an open region node from which the path
            // can still close with the room left.
            const int32_t label = labels[c - 1];
            if (label > inReachMark || label < lowest || rowStart[c - 1] == noRowStart) {
                continue;
            }
            if (lowest == lastSlotMark) {
                closeThrough(c, depth);
                continue;
            }
            const bool isCloser = label == inReachMark;
            if (openClosers == (isCloser ? 1 : 0)) {
                if (isCloser) {
                    closeThrough(c, depth);
                }
                continue;
            }
            const int32_t room = maxSize - depth - 1;  // nodes the path may still hold from c on
            const int32_t childLowest = marks.lowestEnterable(room - 1);
            if (childLowest != lastSlotMark) {
                entered = c;
                enteredLowest = childLowest;
                ++entry;
                break;
            }
            // c enters nothing: its row only offers closures (the seed, or
            // open region nodes of closeDistance 0, whose mark is
            // inReachMark). It is scanned here, as a frame of its own would
            // scan it, without storing or restoring a frame.
            const int32_t slot = depth + 1;
            const int32_t cLeaveMark = slot < 2 ? freeLabel : label;
            pathNodes[slot] = c;
            labels[c - 1] = marks.onPath(slot);
            openClosers -= isCloser ? 1 : 0;
            const RowSpan span = quickRowSpan(view, c);
            countRow(span);
            for (int32_t e = span.first; e <= span.last; ++e) {
                const int32_t d = colIndex[e];
                if (d == seed) {
                    if (slot + 1 >= best.count) {
                        current.count = slot + 1;
                        current.weight = 0.0;
                        offerClosedPath(best, current, graph, labels, workspace);
                    }
                    continue;
                }
                const int32_t dLabel = labels[d - 1];
                if (dLabel != inReachMark || rowStart[d - 1] == noRowStart) {
                    continue;
                }
                closeThrough(d, slot);
            }
            labels[c - 1] = cLeaveMark;
            openClosers += cLeaveMark == inReachMark ? 1 : 0;
            pathNodes[slot] = 0;
            workspace.prefixValid = std::min(workspace.prefixValid, slot);
        }
        if (entered != 0) {
            // Descend: c takes the next slot.
            stack[depth] = {node, entry, lastEntry, lowest, leaveMark};
            leaveMark = depth + 1 < 2 ? freeLabel : labels[entered - 1];
            openClosers -= labels[entered - 1] == inReachMark ? 1 : 0;
            ++depth;
            pathNodes[depth] = entered;
            labels[entered - 1] = marks.onPath(depth);
            if (depth == 1 && workspace.renewing) {
                // A node in slot 2 or deeper can close only within
                // maxSize - 3 steps (and within span - 2 in a graph of fewer
                // nodes, every distance there being shorter).
                renewDistances(view, labels, marks, workspace.members,
                               std::min(maxSize - 3, marks.span - 2), workspace.reached);
            }
            const RowSpan span = quickRowSpan(view, entered);
            countRow(span);
            node = entered;
            entry = span.first;
            lastEntry = span.last;
            lowest = enteredLowest;
            continue;
        }
        // The row is done: the node leaves the path. Slots 0 and 1 (the seed
        // and its neighbours) leave closed; deeper nodes leave open for
        // later branches, with their region mark.
        labels[node - 1] = leaveMark;
        openClosers += leaveMark == inReachMark ? 1 : 0;
        pathNodes[depth] = 0;
        workspace.prefixValid = std::min(workspace.prefixValid, depth);
        if (depth == 0) {
            current.count = 0;
            current.weight = 0.0;
            interrupt.workLeft = workLeft;
            return;
        }
        --depth;
        const SearchFrame& above = stack[depth];
        node = above.node;
        entry = above.nextEntry;
        lastEntry = above.lastEntry;
        lowest = above.lowest;
        leaveMark = above.leaveMark;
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
