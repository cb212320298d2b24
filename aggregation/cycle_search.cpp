#include "cycle_search.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "inlining.hpp"
#include "labels.hpp"
#include "mirrored_counts.hpp"

namespace coarsen {

namespace {

// `value` when `kept`, else +0.0, chosen without a branch (the choice is as
// good as random along a row). Adding +0.0 leaves every sum as it is, but
// for -0.0, which becomes +0.0: the weights are only ever compared, and
// -0.0 compares equal to +0.0, so every comparison is as if the entry had
// been skipped.
inline double valueOrZero(double value, bool kept) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits &= 0 - static_cast<uint64_t>(kept);
    std::memcpy(&value, &bits, sizeof bits);
    return value;
}

// Rows of at most this many entries are summed without a branch where the
// workspace says so. In a longer row the few entries to path members are
// far apart, the branch nearly always goes the same way, and a branch-free
// sum would chain one addition per entry (hub rows of thousands of
// entries: power-law graphs at maxSize 8 were 3-7% slower summed that way).
constexpr int32_t branchFreeRowLength = 16;

// The value of an entry of the graph: read from its values, or the one
// value every entry holds (valuesShareBits), the same bits without a load.
struct ValuesRead {
    const double* value;
    double operator()(int32_t entry) const { return value[entry]; }
};
struct ValueShared {
    double value;
    double operator()(int32_t /*entry*/) const { return value; }
};

// Adds to `sum`, in index order, the values of the entries of the row of
// `span` whose column sits on the path in a slot before `slot`: the additions
// that aggregateWeight makes for the member in that slot. The row's scan is
// added to `work` (its entries and one for the node).
template <typename ValueOf>
double addEarlierMembers(double sum, const RowStartMatrix& graph, const int32_t* labels,
                         const SearchWorkspace& workspace, RowSpan span, int32_t slot,
                         int64_t& work, ValueOf valueOf) {
    const SearchMarks marks = workspace.marks;
    work += static_cast<int64_t>(span.last - span.first) + 2;
    const int32_t* colIndex = graph.colIndex;
    if (workspace.branchFreeWeights && rowLength(span) <= branchFreeRowLength) {
        for (int32_t e = span.first; e <= span.last; ++e) {
            sum += valueOrZero(valueOf(e), marks.isOnPathBefore(labels[colIndex[e] - 1], slot));
        }
        return sum;
    }
    for (int32_t e = span.first; e <= span.last; ++e) {
        if (marks.isOnPathBefore(labels[colIndex[e] - 1], slot)) {
            sum += valueOf(e);
        }
    }
    return sum;
}

// aggregateWeight's sum, each counted entry's value taken from valueOf.
template <typename ValueOf>
double sumOfEarlierMembers(const NodeList& list, const RowStartMatrix& graph, int32_t* labels,
                           std::vector<int32_t>& scratch, ValueOf valueOf) {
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
                sum += valueOf(e);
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

// `sum` with `value` added `count` times: the additions that a scan adding
// the value once for each counted entry makes, in the same order.
double addedTimes(double sum, double value, int64_t count) {
    for (int64_t k = 0; k < count; ++k) {
        sum += value;
    }
    return sum;
}

// The weight of the whole current path, from the prefix sums kept per slot.
double currentPathWeight(const NodeList& current, const RowStartMatrix& graph,
                         const int32_t* labels, SearchWorkspace& workspace, int64_t& work) {
    const int32_t* pathNodes = current.nodes.data();
    for (int32_t slot = workspace.prefixValid; slot < current.count; ++slot) {
        const double below =
            slot == 0 ? 0.0 : workspace.prefixWeight[static_cast<size_t>(slot - 1)];
        const int32_t node = pathNodes[slot];
        const RowSpan span = rowSpan(graph, node);
        double& prefix = workspace.prefixWeight[static_cast<size_t>(slot)];
        if (workspace.entryValues != EntryValues::shared) {
            prefix = addEarlierMembers(below, graph, labels, workspace, span, slot, work,
                                       ValuesRead{graph.value});
            continue;
        }
        // Under shared values only the count of the entries to earlier
        // members matters; a hub's is counted in their rows.
        const int64_t mirrored = isLongRow(span)
                                     ? countListedFromMirrors(graph, span, node, pathNodes, slot,
                                                              workspace.pairCounts, work)
                                     : -1;
        prefix = mirrored >= 0 ? addedTimes(below, workspace.sharedValue, mirrored)
                               : addEarlierMembers(below, graph, labels, workspace, span, slot,
                                                   work, ValueShared{workspace.sharedValue});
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
    // A tie: the rows the current path's weight scans count as work, since
    // in a dense graph nearly every closed path ties and its weight costs
    // more than the entry that closed it. best's weight is computed only
    // after best changed, far more rarely; its nodes stand for its work.
    int64_t work = 0;
    if (workspace.entryValues == EntryValues::notChecked) {
        const bool shared = valuesShareBits(graph.value, graph.nnz);
        workspace.entryValues = shared ? EntryValues::shared : EntryValues::read;
        workspace.sharedValue = shared ? graph.value[0] : 0.0;
    }
    if (current.weight < weightNotComputedBelow) {
        current.weight = currentPathWeight(current, graph, labels, workspace, work);
    }
    if (best.weight < weightNotComputedBelow) {
        best.weight = workspace.entryValues == EntryValues::shared
                          ? sumOfEarlierMembers(best, graph, labels, workspace.savedLabels,
                                                ValueShared{workspace.sharedValue})
                          : aggregateWeight(best, graph, labels, workspace.savedLabels);
        work += best.count;
    }
    countWork(*workspace.interrupt, work);
    if (current.weight > best.weight) {
        copyNodeList(current, best);
    }
}

// How far a renewal of the distances walks: usefulDistance(maxSize) steps,
// as markReach, but within span - 2 in a graph of fewer nodes, where every
// distance is shorter.
int32_t renewalFarthest(int32_t maxSize, SearchMarks marks) {
    return static_cast<int32_t>(std::min<int64_t>(usefulDistance(maxSize), marks.span - 2));
}

// The mark of a node that a renewal walking `farthest` steps leaves
// unreached: farthest + 1 (at least 1), no more than its distance.
int32_t unreachedMark(SearchMarks marks, int32_t farthest) {
    return marks.region(std::min(std::max(farthest + 1, 1), marks.span - 1));
}

// The closeDistance of every open region node, measured again from the open
// seed neighbours (the nodes marked closeDistance 0: neither on the path
// nor finished), breadth-first through open region nodes, up to `farthest`
// steps; a node left unreached gets unreachedMark, no more than its
// distance, which is all the test of a node needs: a mark never above the
// true closeDistance leaves out only subtrees that cannot close. A free
// node met (one of the layer markReach leaves unmarked) is marked with its
// distance and joins the members, so that clearReach frees it; the free
// nodes it leaves unmarked read as unreachedMark (workspace.unmarkedMark).
// Nodes on the path and finished seed neighbours keep their labels.
// Returns its work: the members and the entries of the rows it scanned.
int64_t renewDistances(const RowStartMatrix& view, int32_t* labels, SearchMarks marks,
                       RegionMembers& members, int32_t farthest, WorkingVector<int32_t>& reached) {
    // The queue and the members grow through plain pointers, their counts
    // in registers (a node is queued at most once: its distance only falls
    // to the one it is first reached at, in breadth-first order).
    int32_t* const queue = reached.data();
    size_t queued = 0;
    const int32_t unreached = unreachedMark(marks, farthest);
    for (const int32_t u : members) {
        const int32_t label = labels[u - 1];
        if (label == inReachMark) {
            queue[queued++] = u;
        } else if (marks.isRegion(label)) {
            labels[u - 1] = unreached;
        }
    }
    int64_t work = static_cast<int64_t>(members.size());
    int32_t* const member = members.slots.data();
    size_t memberCount = members.count;
    for (size_t next = 0; next < queued; ++next) {
        const int32_t u = queue[next];
        const int32_t distance = marks.closeDistanceOf(labels[u - 1]) + 1;
        if (distance > farthest) {
            break;  // breadth-first: every later node is at least as far
        }
        const RowSpan span = rowSpan(view, u);
        work += static_cast<int64_t>(span.last) - span.first + 2;
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t c = view.colIndex[e];
            const int32_t label = labels[c - 1];
            if (marks.isRegion(label) && marks.closeDistanceOf(label) > distance) {
                labels[c - 1] = marks.region(distance);
                queue[queued++] = c;
            } else if (label == freeLabel) {
                labels[c - 1] = marks.region(distance);
                queue[queued++] = c;
                member[memberCount++] = c;
            }
        }
    }
    members.count = memberCount;
    return work;
}

}  // namespace

SearchWorkspace createSearchWorkspace(int32_t n, int32_t nnz, int32_t maxSize, int32_t listCapacity,
                                      int32_t longestRow) {
    SearchWorkspace workspace;
    workspace.marks.span = std::max(1, std::min(n, maxSize));
    workspace.members.slots.resize(static_cast<size_t>(n));
    workspace.reached.resize(static_cast<size_t>(n));
    workspace.prefixWeight.assign(static_cast<size_t>(listCapacity), 0.0);
    workspace.savedLabels.reserve(static_cast<size_t>(listCapacity));
    workspace.stack.resize(static_cast<size_t>(listCapacity) + 1);
    workspace.siftsLongRows = longestRow > siftedRowLength;
    if (workspace.siftsLongRows) {
        workspace.siftedRows = createSiftedRows(siftedRowSlotsFor(nnz));
    }
    return workspace;
}

bool sumsWeightsWithoutBranch(const int32_t* degree, int32_t n) {
    // The lengths of every row, or of 4,096 rows spread over the graph by a
    // multiplicative hash (rows at a fixed step would line up with a
    // grid's layers); the commonest length's share of them.
    constexpr int32_t sampled = 4096;
    std::vector<int32_t> lengths;
    if (n <= sampled) {
        lengths.assign(degree, degree + n);
    } else {
        for (uint64_t k = 0; k < sampled; ++k) {
            lengths.push_back(degree[(k * 2654435761u) % static_cast<uint64_t>(n)]);
        }
    }
    std::sort(lengths.begin(), lengths.end());
    size_t commonest = 0;
    for (size_t first = 0; first < lengths.size();) {
        size_t last = first;
        while (last < lengths.size() && lengths[last] == lengths[first]) {
            ++last;
        }
        commonest = std::max(commonest, last - first);
        first = last;
    }
    return 4 * commonest < 3 * lengths.size();
}

bool valuesShareBits(const double* value, int32_t nnz) {
    if (nnz == 0) {
        return false;
    }
    uint64_t first;
    std::memcpy(&first, value, sizeof first);
    // Differences gathered a block at a time, without a branch per value,
    // so that the compiler can vectorise the block's loop.
    constexpr int32_t block = 1024;
    for (int32_t start = 0; start < nnz; start += block) {
        const int32_t end = nnz - start < block ? nnz : start + block;
        uint64_t differs = 0;
        for (int32_t e = start; e < end; ++e) {
            uint64_t bits;
            std::memcpy(&bits, value + e, sizeof bits);
            differs |= bits ^ first;
        }
        if (differs != 0) {
            return false;
        }
    }
    return true;
}

void markReach(const RowStartMatrix& graph, int32_t* labels, int32_t seed, int32_t maxSize,
               SearchWorkspace& workspace, InterruptCheck& interrupt) {
    RegionMembers& members = workspace.members;
    const SearchMarks marks = workspace.marks;
    const int32_t* colIndex = graph.colIndex;
    const RowStartMatrix view = graph;  // as in searchCycles: not reread after label stores
    // The walk appends through a plain pointer and a count held in a
    // register, stored once at the end.
    int32_t* const member = members.slots.data();
    size_t count = 0;
    // Level 0: the seed's free neighbours (by symmetry, the free nodes whose
    // rows list the seed).
    const RowSpan seedSpan = rowSpan(view, seed);
    for (int32_t e = seedSpan.first; e <= seedSpan.last; ++e) {
        const int32_t c = colIndex[e];
        if (labels[c - 1] == freeLabel && c != seed) {
            labels[c - 1] = marks.region(0);
            member[count++] = c;
        }
    }
    workspace.closerCount = static_cast<int32_t>(count);
    int64_t scanned = static_cast<int64_t>(seedSpan.last) - seedSpan.first + 2;
    int64_t rowsScanned = 1;
    // Level L + 1: the free nodes first met in the rows of level L, as long
    // as L + 1 <= usefulDistance(maxSize): no farther node is ever entered;
    // the farthest level is left to the search where
    // leavesFarthestLayerUnmarked. A region mark tells a node already met.
    const bool farthestUnmarked = leavesFarthestLayerUnmarked(maxSize);
    const int64_t deepest = usefulDistance(maxSize) - (farthestUnmarked ? 1 : 0);
    size_t next = 0;  // ends at the first node of the deepest level marked
    for (; next < count; ++next) {
        const int32_t u = member[next];
        const int32_t reached = marks.closeDistanceOf(labels[u - 1]) + 1;
        if (reached > deepest) {
            break;  // breadth-first: every later node is at least as far
        }
        const int32_t mark = marks.region(reached);
        const RowSpan span = rowSpan(view, u);
        scanned += static_cast<int64_t>(span.last) - span.first + 2;
        ++rowsScanned;
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t c = colIndex[e];
            if (labels[c - 1] == freeLabel && c != seed) {
                labels[c - 1] = mark;
                member[count++] = c;
            }
        }
    }
    members.count = count;
    countWork(interrupt, scanned);
    // Renewing the distances pays where the search branches: in a large
    // region whose rows hold more than two and a half entries on average. In
    // a region of paths (a cycle: two entries a row) the search walks each
    // path once, and a renewal would cost as much again. An unmarked
    // farthest layer counts by the rows that lead to it, as long as the
    // region is not yet known to be large (the row starts read here are
    // those that the driver reads next to ask for the rows).
    const int64_t entries = scanned - rowsScanned;
    const int64_t large = static_cast<int64_t>(renewalRegion);
    int64_t regionSize = static_cast<int64_t>(members.size());
    for (; farthestUnmarked && regionSize < large && next < members.size(); ++next) {
        regionSize += rowLength(rowSpan(view, members[next]));
    }
    workspace.renewing =
        regionSize >= large && 2 * entries > 5 * rowsScanned && renewalPrunesSearchedRows(maxSize);
    // A free node that the search meets is then one of the farthest layer,
    // or a node beyond the region: its closeDistance is at least
    // usefulDistance(maxSize), and once renewed, more than the renewal's
    // reach.
    workspace.unmarkedMark = farthestUnmarked && workspace.renewing
                                 ? unreachedMark(marks, renewalFarthest(maxSize, marks))
                                 : unmarkedLayerMark(maxSize, marks);
}

void clearReach(int32_t* labels, SearchWorkspace& workspace) {
    // Every member was free before markReach and leaves the search with its
    // region mark or free again.
    for (const int32_t node : workspace.members) {
        labels[node - 1] = freeLabel;
    }
    workspace.members.clear();
}

namespace {

// What stays fixed during the search from one seed. The steps take it by
// reference and are inlined, so that its fields stay in registers; the
// offers, out of line, take what they use one by one.
struct SearchCall {
    NodeList* best;
    NodeList* current;
    const RowStartMatrix* graph;  // the caller's view, for the weights
    SearchWorkspace* workspace;
    // A copy of the view for the row spans: label stores cannot change it,
    // so its fields need not be read again after each one.
    RowStartMatrix view;
    int32_t* labels;
    int32_t seed;
    int32_t maxSize;
    SearchMarks marks;
    // A node entered with this lowest mark for its next one has room for one
    // more node alone: it enters only open closers, and only to close
    // through them.
    int32_t closersOnly;
    int32_t unmarkedMark;  // workspace->unmarkedMark: the region mark a free node stands for
    int32_t* pathNodes;    // current->nodes: slot s holds the path node in slot s
    SearchFrame* stack;    // workspace->stack: frame k, the path node in slot k
    InterruptCheck* interrupt;
};

// The search between its steps: the frame of the node being scanned, held
// apart from the stack so that the scan runs in registers (the stack holds
// the frames of the path nodes above it, and a frame is stored only on a
// descent); the depth of the path, pathNodes[0..depth], a node in slot s
// carrying marks.onPath(s); and the open closers, region nodes of
// closeDistance 0 (the seed's free neighbours) neither on the path nor left
// closed. Once the steps are inlined its fields are plain locals of
// searchCycles: frames are stored and loaded field by field, because a copy
// of a whole frame would keep the scan's fields in memory.
struct SearchState {
    int32_t node;       // the path node whose row is being scanned
    int32_t nextEntry;  // next entry of its row to look at
    int32_t lastEntry;  // last entry of its row
    int32_t lowest;     // lowestEnterable for the next node
    int32_t leaveMark;  // the label the node gets back when it leaves the path
    int32_t depth;
    int32_t openClosers;
    // The work left until the host is asked about an interrupt, kept here so
    // that it stays in a register: each row scanned counts its entries and
    // one for its node, and a renewal of the distances its own work.
    int64_t workLeft;
};

// Counts `work` units of the search, asking the host about an interrupt once
// an interval is used up (Interrupted is thrown from there).
inline void countSearchWork(const SearchCall& call, SearchState& state, int64_t work) {
    state.workLeft -= work;
    if (state.workLeft <= 0) {
        queryInterrupt(*call.interrupt);
        state.workLeft = call.interrupt->workLeft;
    }
}

// The work of scanning one row: its entries and one for its node.
inline int64_t rowWork(RowSpan span) { return static_cast<int64_t>(span.last - span.first) + 2; }

// The path current.nodes[0..count-1] closes: the row of its last node lists
// the seed. Offered unless it is shorter than best (turned down without a
// call). current's count and weight are set only where a path is offered.
void offerClosureAtSeed(NodeList& best, NodeList& current, const RowStartMatrix& graph,
                        int32_t* labels, SearchWorkspace& workspace, int32_t count) {
    if (count >= best.count) {
        current.count = count;
        current.weight = weightNotComputed;
        offerClosedPath(best, current, graph, labels, workspace);
    }
}

// The path current.nodes[0..slot] closes through c, an open closer with room
// for itself alone: c can only close, and it does (by symmetry its row lists
// the seed). Its own scan would offer the same path once per such entry and
// do nothing else; the repeats change nothing, so one offer stands for them
// all, without marking or scanning c. A longer path is copied into best
// straight from the path slots, as copyNodeList would copy it (its weight
// not computed); only a tie needs c in current for the weights. Returns the
// open closers used up: 1 when c leaves closed, as a seed neighbour does
// after its scan, else 0.
int32_t closeThrough(NodeList& best, NodeList& current, const RowStartMatrix& graph,
                     int32_t* labels, SearchWorkspace& workspace, int32_t c, int32_t slot) {
    int32_t* pathNodes = current.nodes.data();
    const int32_t closedCount = slot + 2;
    if (closedCount > best.count) {
        int32_t* bestNodes = best.nodes.data();
        std::copy(pathNodes, pathNodes + slot + 1, bestNodes);
        bestNodes[slot + 1] = c;
        best.weight = weightNotComputed;
        best.count = closedCount;
        best.capacity = current.capacity;
    } else if (closedCount == best.count) {
        pathNodes[slot + 1] = c;
        current.count = closedCount;
        current.weight = weightNotComputed;
        offerClosedPath(best, current, graph, labels, workspace);
        pathNodes[slot + 1] = 0;
        workspace.prefixValid = std::min(workspace.prefixValid, slot + 1);
    }
    if (leavesClosed(slot + 1)) {
        labels[c - 1] = SearchMarks::closed;
        return 1;
    }
    return 0;
}

// The two offers of the search, with what they read and write.
inline void offerClosureAtSeed(const SearchCall& call, int32_t count) {
    offerClosureAtSeed(*call.best, *call.current, *call.graph, call.labels, *call.workspace, count);
}
inline int32_t closeThrough(const SearchCall& call, int32_t c, int32_t slot) {
    return closeThrough(*call.best, *call.current, *call.graph, call.labels, *call.workspace, c,
                        slot);
}

// Whether a node with label `label` passes the scan's test for entering,
// with `lowest` the lowest region mark the room allows: an open region node
// of that mark or above, or a free node read as the unmarked layer's mark.
inline bool mayEnter(const SearchCall& call, int32_t label, int32_t lowest) {
    return call.marks.canEnter(label, lowest) ||
           (label == freeLabel && call.unmarkedMark >= lowest);
}

// Whether the row of c (span), about to be entered and scanned with
// `lowest` the lowest mark for its next node, holds an entry that can act
// there: one to a node that passes the test. Where none does, the scan
// would pass over every entry and c would leave with the label it came
// with, so c need not be entered at all. Asked only for a node that carries
// the unmarked mark (free, or a region node of that mark): a bound, not a
// measured distance, so that its row often leads nowhere (on the power-law
// graph of 10^6 nodes at maxSize 8, 2.7 million nodes in slot 3, of which
// 1.4% lead on). Such a node is no seed neighbour (markReach marks every
// free one as an open closer, and a renewal keeps the open ones so), so it
// never takes slot 1, which leaves closed, and its row does not list the
// seed. Its own entry, where its row has one, counts here as one that may
// act, which can only send the search into c as before.
COARSEN_ALWAYS_INLINE bool rowCanAct(const SearchCall& call, RowSpan span, int32_t lowest) {
    const int32_t* colIndex = call.view.colIndex;
    const int32_t* labels = call.labels;
    for (int32_t e = span.first; e <= span.last; ++e) {
        if (mayEnter(call, labels[colIndex[e] - 1], lowest)) {
            return true;
        }
    }
    return false;
}

// Which of the search's scans sifted a row (SiftedRows keeps them apart).
constexpr int32_t closingOnlyScan = 0;      // the row of a node that can only close
constexpr int32_t closingChildrenScan = 1;  // a row whose next nodes can only close

// Calls scanEntries(e, e) for the entries e of the long row of `node`
// (span) that can act in a scan whose test for them is keeps(e), in the
// row's order: its kept entries in this generation of the sifted rows
// (SiftedRows), or, where too many are kept, scanEntries(first, last) once
// for the whole row. Kept entries are copied out first, since a scan may
// sift other rows.
template <typename Keeps, typename ScanEntries>
void scanActingEntries(const SearchCall& call, int32_t node, int32_t scan, RowSpan span,
                       Keeps keeps, ScanEntries scanEntries) {
    const SiftedRow& sifted = siftedRow(call.workspace->siftedRows, node, scan, span, keeps);
    if (sifted.count == SiftedRow::noneKept) {
        scanEntries(span.first, span.last);
        return;
    }
    const int32_t count = sifted.count;
    std::array<int32_t, SiftedRow::capacity> entries;
    std::copy(sifted.entry.begin(), sifted.entry.begin() + count, entries.begin());
    for (int32_t k = 0; k < count; ++k) {
        const int32_t e = entries[static_cast<size_t>(k)];
        scanEntries(e, e);
    }
}

// Entries first..last of the row of a node in path slot `slot` (at least
// 1) that can only close: the seed closes the path, an open closer closes
// it through itself (d is then no seed neighbour left closed, and the open
// closers stay as they are).
COARSEN_ALWAYS_INLINE void closeFromEntries(const SearchCall& call, int32_t first, int32_t last,
                                            int32_t slot) {
    const SearchMarks marks = call.marks;
    const int32_t* labels = call.labels;
    const int32_t* colIndex = call.view.colIndex;
    const int32_t* rowStart = call.view.rowStart;
    for (int32_t e = first; e <= last; ++e) {
        const int32_t d = colIndex[e];
        if (d == call.seed) {
            offerClosureAtSeed(call, slot + 1);
        } else if (marks.isCloser(labels[d - 1]) && rowStart[d - 1] != noRowStart) {
            closeThrough(call, d, slot);
        }
    }
}

// closeFromEntries over the long row of c (span), sifted for the entries
// that can act: those to an open closer, or to a path node (the seed is
// one), which may leave the path as a closer. In slot 1 (a seed neighbour,
// scanned once a seed) the whole row.
COARSEN_OUT_OF_LINE void closeFromSiftedRow(const SearchCall& call, int32_t c, int32_t slot,
                                            RowSpan span) {
    if (slot < firstReopenedSlot) {
        closeFromEntries(call, span.first, span.last, slot);
        return;
    }
    const SearchMarks marks = call.marks;
    const int32_t* labels = call.labels;
    const int32_t* colIndex = call.view.colIndex;
    const auto keeps = [&](int32_t e) {
        const int32_t mark = labels[colIndex[e] - 1];
        return marks.isCloser(mark) || marks.isOnPath(mark);
    };
    const auto close = [&](int32_t first, int32_t last) {
        closeFromEntries(call, first, last, slot);
    };
    scanActingEntries(call, c, closingOnlyScan, span, keeps, close);
}

// c, an open region node with region mark `label`, takes path slot `slot`
// but enters nothing: its row only offers closures (the seed, or open
// closers with room for themselves alone). It is scanned here, as a frame of
// its own would scan it, with the same marks and offers in the same order,
// without a frame being stored or restored. Returns the open closers used
// up: 1 when c is one and leaves closed, else 0.
template <bool Sifting>
COARSEN_ALWAYS_INLINE int32_t scanClosingOnlyNode(const SearchCall& call, SearchState& state,
                                                  int32_t c, int32_t label, int32_t slot) {
    const SearchMarks marks = call.marks;
    int32_t* labels = call.labels;
    const int32_t leaveMark = leavesClosed(slot) ? SearchMarks::closed : label;
    call.pathNodes[slot] = c;
    labels[c - 1] = marks.onPath(slot);
    const RowSpan span = rowSpan(call.view, c);
    countSearchWork(call, state, rowWork(span));
    if (Sifting && isSiftedRow(span)) {
        closeFromSiftedRow(call, c, slot, span);
    } else {
        closeFromEntries(call, span.first, span.last, slot);
    }
    labels[c - 1] = leaveMark;
    call.pathNodes[slot] = 0;
    call.workspace->prefixValid = std::min(call.workspace->prefixValid, slot);
    return marks.isCloser(label) && !marks.isCloser(leaveMark) ? 1 : 0;
}

// The node entered from a row, with the lowest mark for its own next node;
// node 0 when the row is done.
struct Entered {
    int32_t node;
    int32_t lowest;
};

// Scans the rest of the row of the node in state.scan, up to
// state.lastEntry: closures are offered in place, closing-only nodes
// scanned inline; stops at the first node that can still close through a
// subtree of its own, with nextEntry past it.
template <bool Sifting>
COARSEN_ALWAYS_INLINE Entered scanRow(const SearchCall& call, SearchState& state) {
    const SearchMarks marks = call.marks;
    const int32_t* colIndex = call.view.colIndex;
    const int32_t* rowStart = call.view.rowStart;
    const int32_t* labels = call.labels;
    const int32_t seed = call.seed;
    const int32_t closersOnly = call.closersOnly;
    const int32_t depth = state.depth;
    const int32_t lowest = state.lowest;
    const int32_t lastEntry = state.lastEntry;
    int32_t openClosers = state.openClosers;
    Entered entered{0, 0};
    int32_t entry = state.nextEntry;
    for (; entry <= lastEntry; ++entry) {
        const int32_t c = colIndex[entry];
        if (c == seed) {
            // At depth 0 it is the seed's diagonal entry.
            if (depth != 0) {
                offerClosureAtSeed(call, depth + 1);
            }
            continue;  // the seed is on the path: never entered
        }
        // A diagonal entry names a path node, which is never entered. Go
        // on only with an open region node from which the path can still
        // close with the room left; a free node stands for the region mark
        // of the layer that markReach leaves unmarked.
        const int32_t label = labels[c - 1];
        if (!mayEnter(call, label, lowest) || rowStart[c - 1] == noRowStart) {
            continue;
        }
        if (lowest == closersOnly) {
            openClosers -= closeThrough(call, c, depth);
            continue;
        }
        // Every closed path through c ends at another open closer; with
        // none left, c can only close by itself.
        const bool isCloser = marks.isCloser(label);
        if (openClosers == (isCloser ? 1 : 0)) {
            if (isCloser) {
                openClosers -= closeThrough(call, c, depth);
            }
            continue;
        }
        const int32_t room = call.maxSize - depth - 1;  // nodes the path may still hold from c on
        const int32_t childLowest = marks.lowestEnterable(room - 1);
        if (childLowest != closersOnly) {
            if (label == freeLabel || label == call.unmarkedMark) {
                const RowSpan span = rowSpan(call.view, c);
                if (!rowCanAct(call, span, childLowest)) {
                    countSearchWork(call, state, rowWork(span));
                    continue;
                }
            }
            entered = {c, childLowest};
            ++entry;
            break;
        }
        openClosers -= scanClosingOnlyNode<Sifting>(call, state, c, label, depth + 1);
    }
    state.nextEntry = entry;
    state.openClosers = openClosers;
    return entered;
}

// The whole row of a node at depth maxSize - 3 (at least 1), whose next
// nodes can only close: its scan enters no node, so it runs here at once,
// scanRow over the row's acting entries (scanActingEntries), and leaves the
// row done. At depth 1 or more the nodes it closes through and scans inline
// take slots from 2 on and leave open: no label and no count of open
// closers changes for longer than one entry's turn. The state comes as a
// copy and goes back, so that the search's own stays in registers.
COARSEN_OUT_OF_LINE SearchState scanClosingChildren(const SearchCall& call, SearchState state,
                                                    RowSpan span) {
    const int32_t* labels = call.labels;
    const int32_t* colIndex = call.view.colIndex;
    const int32_t lowest = state.lowest;
    // Only an entry to the seed or to a node that passes the test acts; a
    // path node (the seed is one) may leave the path as one that passes.
    const auto keeps = [&](int32_t e) {
        const int32_t label = labels[colIndex[e] - 1];
        return mayEnter(call, label, lowest) || call.marks.isOnPath(label);
    };
    const auto scan = [&](int32_t first, int32_t last) {
        state.nextEntry = first;
        state.lastEntry = last;
        scanRow<true>(call, state);
    };
    scanActingEntries(call, state.node, closingChildrenScan, span, keeps, scan);
    state.nextEntry = span.last + 1;
    state.lastEntry = span.last;
    return state;
}

// Descend: the entered node takes the next slot; the scan's frame is stored
// and the scan moves to the entered node's row.
template <bool Sifting>
inline void descendInto(const SearchCall& call, SearchState& state, Entered entered) {
    const int32_t c = entered.node;
    const int32_t label = call.labels[c - 1];
    call.stack[state.depth] = {state.node, state.nextEntry, state.lastEntry, state.lowest,
                               state.leaveMark};
    ++state.depth;
    state.openClosers -= call.marks.isCloser(label) ? 1 : 0;
    call.pathNodes[state.depth] = c;
    call.labels[c - 1] = call.marks.onPath(state.depth);
    SearchWorkspace& workspace = *call.workspace;
    if (state.depth == 1 && workspace.renewing) {
        // Distances measured up to usefulDistance(maxSize), as markReach
        // measured them, and at least one more beyond: the renewal scans no
        // row that markReach did not (the rows of nodes nearer the closers
        // than that), so it costs no more than the region's own marking. A
        // walk up to maxSize - 3, the farthest a node in slot 2 may lie,
        // would scan one layer of rows more each time: in a dense region
        // (random graphs of mean degree 30 at maxSize 5) nearly the whole
        // region's rows, for every seed neighbour, and the search became
        // three times slower.
        countSearchWork(
            call, state,
            renewDistances(call.view, call.labels, call.marks, workspace.members,
                           renewalFarthest(call.maxSize, call.marks), workspace.reached));
        workspace.siftedRows.nextGeneration();
    }
    const RowSpan span = rowSpan(call.view, c);
    countSearchWork(call, state, rowWork(span));
    state.node = c;
    state.nextEntry = span.first;
    state.lastEntry = span.last;
    state.lowest = entered.lowest;
    state.leaveMark = leavesClosed(state.depth) ? SearchMarks::closed : label;
    if (Sifting && isSiftedRow(span) && state.depth == call.maxSize - 3) {
        state = scanClosingChildren(call, state, span);
    }
}

// Leave: the row is done and its node leaves the path with its leave mark;
// the scan resumes in the frame above. false when the seed has left.
inline bool leave(const SearchCall& call, SearchState& state) {
    call.labels[state.node - 1] = state.leaveMark;
    state.openClosers += call.marks.isCloser(state.leaveMark) ? 1 : 0;
    call.pathNodes[state.depth] = 0;
    call.workspace->prefixValid = std::min(call.workspace->prefixValid, state.depth);
    if (state.depth == 0) {
        return false;
    }
    --state.depth;
    const SearchFrame& above = call.stack[state.depth];
    state.node = above.node;
    state.nextEntry = above.nextEntry;
    state.lastEntry = above.lastEntry;
    state.lowest = above.lowest;
    state.leaveMark = above.leaveMark;
    return true;
}

// The search from one seed, with long rows sifted or not: two builds of the
// same steps, so that on graphs without long rows the steps carry none of
// the sifting's tests (on the cycle of 40,000 nodes those tests alone,
// never passed, cost 12% of the time).
template <bool Sifting>
COARSEN_OUT_OF_LINE void searchFrom(NodeList& best, NodeList& current, const RowStartMatrix& graph,
                                    int32_t* labels, int32_t seed, int32_t maxSize,
                                    SearchWorkspace& workspace, InterruptCheck& interrupt) {
    const SearchMarks marks = workspace.marks;
    SearchCall call;
    call.best = &best;
    call.current = &current;
    call.graph = &graph;
    call.workspace = &workspace;
    call.view = graph;
    call.labels = labels;
    call.seed = seed;
    call.maxSize = maxSize;
    call.marks = marks;
    call.closersOnly = marks.lowestEnterable(1);
    call.unmarkedMark = workspace.unmarkedMark;
    call.pathNodes = current.nodes.data();
    call.stack = workspace.stack.data();
    call.interrupt = &interrupt;

    // The scan starts at the seed, in slot 0, with room for maxSize - 1 more.
    const RowSpan seedSpan = rowSpan(graph, seed);
    SearchState state;
    state.node = seed;
    state.nextEntry = seedSpan.first;
    state.lastEntry = seedSpan.last;
    state.lowest = marks.lowestEnterable(maxSize - 1);
    state.leaveMark = freeLabel;
    state.depth = 0;
    state.openClosers = workspace.closerCount;
    state.workLeft = interrupt.workLeft;
    // The weights of tied paths count down interrupt.workLeft itself (the
    // offers do not see the scan's state); the two count from the same
    // start, and the smaller is what is left when the search returns.
    workspace.interrupt = &interrupt;
    workspace.prefixValid = 0;
    workspace.siftedRows.nextGeneration();  // markReach has marked a new region
    call.pathNodes[0] = seed;
    current.count = 1;
    current.weight = weightNotComputed;
    labels[seed - 1] = marks.onPath(0);
    for (;;) {
        const Entered entered = scanRow<Sifting>(call, state);
        if (entered.node != 0) {
            descendInto<Sifting>(call, state, entered);
        } else if (!leave(call, state)) {
            break;
        }
    }
    current.count = 0;
    current.weight = weightNotComputed;
    interrupt.workLeft = std::min(interrupt.workLeft, state.workLeft);
}

}  // namespace

void searchCycles(NodeList& best, NodeList& current, const RowStartMatrix& graph, int32_t* labels,
                  int32_t seed, int32_t maxSize, SearchWorkspace& workspace,
                  InterruptCheck& interrupt) {
    // A seed whose row is marked -1 is not even placed on the path.
    if (graph.rowStart[seed - 1] == noRowStart) {
        return;
    }
    if (workspace.siftsLongRows) {
        searchFrom<true>(best, current, graph, labels, seed, maxSize, workspace, interrupt);
    } else {
        searchFrom<false>(best, current, graph, labels, seed, maxSize, workspace, interrupt);
    }
}

double aggregateWeight(const NodeList& list, const RowStartMatrix& graph, int32_t* labels,
                       std::vector<int32_t>& scratch) {
    return sumOfEarlierMembers(list, graph, labels, scratch, ValuesRead{graph.value});
}

}  // namespace coarsen
