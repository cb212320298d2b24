// Cycle aggregate search: the best closed path of free nodes through a seed,
// of at most maxSize nodes (more nodes first, then larger internal weight,
// then the one met first).
//
// The driver calls, per seed: markReach, searchCycles, clearReach. What the
// search guarantees: the winning path, its weight and every label after the
// call are those of the plain depth-first search that enters every free
// node within walk distance floor(maxSize/2) of the seed, leaves a node met
// at depth 0 or 1 closed (label 0) and one met deeper open again (label -3),
// meets a row's entries in index order and tests for closure before
// descending. It gets there with far less work, without recursion on the
// machine stack, and with every weight summed in the same order, so that
// every comparison of weights comes out the same. "Why the search is
// exact", at the end of this file, gives the argument. The graph's pattern
// must be symmetric (the gateway checks it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "interrupt_check.hpp"
#include "labels.hpp"
#include "mirrored_counts.hpp"
#include "node_list.hpp"
#include "row_start_matrix.hpp"
#include "sifted_rows.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// The search's marks in `labels`, all below summedMark (-2):
///   open region node, closeDistance d (0 <= d < span): inReachMark - d;
///   node on the path in slot s (0 <= s < span): inReachMark - span - s.
/// span = min(n, maxSize) exceeds every closeDistance (fewer than maxSize - 2
/// steps, and fewer than n) and every slot of a path of distinct nodes;
/// with n (maxSize + 1) <= 2^31 - 1 the lowest mark, -2 - 2 span, fits in
/// int32.
struct SearchMarks {
    int32_t span;

    int32_t region(int32_t closeDistance) const { return inReachMark - closeDistance; }
    bool isRegion(int32_t label) const {
        return label <= inReachMark && label > inReachMark - span;
    }
    int32_t closeDistanceOf(int32_t label) const { return inReachMark - label; }
    int32_t onPath(int32_t slot) const { return inReachMark - span - slot; }
    bool isOnPath(int32_t label) const { return label <= inReachMark - span; }
    int32_t slotOf(int32_t label) const { return inReachMark - span - label; }
    /// A path node in a slot before `slot`: isOnPath(label) && slotOf(label)
    /// < slot, in one unsigned comparison: onPath(0) - label modulo 2^32 is
    /// the slot of a path mark, and for any label above the path marks (at
    /// most n + span + 3 above; seed numbers included) it wraps to at least
    /// 2^31 - 1, above every slot.
    bool isOnPathBefore(int32_t label, int32_t slot) const {
        return static_cast<uint32_t>(onPath(0)) - static_cast<uint32_t>(label) <
               static_cast<uint32_t>(slot);
    }
    /// A seed neighbour left closed after its turn in slot 1 (and never
    /// entered again for this seed): -1, above every region and path mark
    /// and apart from freeLabel, which the search reads as a node of the
    /// layer that markReach leaves unmarked (unmarkedMark).
    static constexpr int32_t closed = -1;
    /// Below every mark the search enters (below lowestEnterable for any
    /// room): what a free node stands for where markReach marks every
    /// layer.
    static constexpr int32_t neverEntered = INT32_MIN;
    /// An open closer: a region node of closeDistance 0, whose row lists the
    /// seed.
    bool isCloser(int32_t label) const { return label == region(0); }
    /// An open region node that a node of lowest mark `lowest` may enter:
    /// region(d) with region(d) >= lowest.
    bool canEnter(int32_t label, int32_t lowest) const {
        return label <= inReachMark && label >= lowest;
    }
    /// The lowest region mark whose node, entered with room for `room` more
    /// nodes (itself included), can still close: closeDistance <= room - 1.
    /// Above inReachMark (no mark qualifies) when room < 1.
    int32_t lowestEnterable(int32_t room) const {
        const int32_t lowest = inReachMark - span + 1;
        const int64_t needed = static_cast<int64_t>(inReachMark) - (static_cast<int64_t>(room) - 1);
        return needed > lowest ? static_cast<int32_t>(needed) : lowest;
    }
};

/// Path slots below this one, the seed's (0) and its neighbours' (1), leave
/// the path closed: label 0, not entered again for this seed. Deeper slots
/// leave it open, with their region mark, for later branches.
constexpr int32_t firstReopenedSlot = 2;
inline bool leavesClosed(int32_t slot) { return slot < firstReopenedSlot; }

/// A path node whose row is being scanned, with what it needs once the
/// scan comes back to it.
struct SearchFrame {
    int32_t node;       ///< the path node of this level
    int32_t nextEntry;  ///< next entry of its row to look at
    int32_t lastEntry;  ///< last entry of its row
    int32_t lowest;     ///< lowestEnterable for the next node: room of this node less 1
    int32_t leaveMark;  ///< the label the node gets back when it leaves the path
};

/// Where the weights of tied paths take the values of entries from: the
/// graph's values, or the one value they all hold (valuesShareBits). Decided
/// at the first tie of the call, so that a graph whose paths never tie (a
/// 2-D grid at maxSize 4) never pays for the check.
enum class EntryValues : uint8_t { notChecked, shared, read };

/// The region nodes of the current seed, in breadth-first order: room for
/// every node of the graph, allocated once per call, and a count, so that
/// the region walk appends with a plain store (push_back kept the vector's
/// end in memory and the node on the stack: two stores a node). A region
/// holds distinct nodes, so never more than the room.
struct RegionMembers {
    WorkingVector<int32_t> slots;  ///< n
    size_t count = 0;

    size_t size() const { return count; }
    int32_t operator[](size_t k) const { return slots[k]; }
    void push_back(int32_t node) { slots[count++] = node; }
    void clear() { count = 0; }
    const int32_t* begin() const { return slots.data(); }
    const int32_t* end() const { return slots.data() + count; }
};

/// Working storage of the search, allocated once per call and reused for
/// every seed. listCapacity: capacity of the lists.
struct SearchWorkspace {
    SearchMarks marks{1};
    RegionMembers members;             ///< region nodes of the current seed, breadth-first order
    WorkingVector<int32_t> reached;    ///< n slots; renewDistances' breadth-first queue
    std::vector<double> prefixWeight;  ///< listCapacity; weight of path slots 0..k
    int32_t closerCount = 0;           ///< region nodes of closeDistance 0 (markReach's level 0)
    /// The region mark a free node (label 0) stands for during the search:
    /// SearchMarks::neverEntered where markReach marks every layer, else
    /// that of the lowest closeDistance such a node can have (markReach
    /// decides).
    int32_t unmarkedMark = SearchMarks::neverEntered;
    bool renewing = false;    ///< renew the distances at every seed neighbour (markReach decides)
    int32_t prefixValid = 0;  ///< prefixWeight[0..prefixValid-1] are up to date
    std::vector<int32_t> savedLabels;  ///< listCapacity; aggregateWeight's scratch
    bool branchFreeWeights = true;     ///< sumsWeightsWithoutBranch, as the driver found it
    EntryValues entryValues = EntryValues::notChecked;  ///< how tied paths' weights take values
    double sharedValue = 0.0;  ///< under EntryValues::shared: the value every entry holds
    PairCounts pairCounts;     ///< under EntryValues::shared: pairs counted so far for hub rows
    InterruptCheck* interrupt =
        nullptr;                     ///< the running search's check, for the weights of tied paths
    std::vector<SearchFrame> stack;  ///< listCapacity + 1 frames; frame k: the path node in slot k,
                                     ///< while a deeper one is scanned
    /// Whether the search sifts long rows (SiftedRows): only in a graph
    /// with a row longer than siftedRowLength.
    bool siftsLongRows = false;
    SiftedRows siftedRows;  ///< long rows' acting entries, per seed and renewal
};

/// Slots of the table of sifted rows (about 150 bytes each): 64, or fewer,
/// a power of two no more than nnz / 16, so that the table takes at most
/// 9.5 bytes an entry of the graph. On the power-law graph of 10^6 nodes at
/// maxSize 8 the search meets about 2,300 distinct long rows with little
/// room left over all its seeds and renewals, one or two a generation; 16
/// slots cost 1.7% more instructions there, from rows that share a slot.
inline size_t siftedRowSlotsFor(int32_t nnz) {
    return slotsWithin(static_cast<size_t>(nnz) / 16, 64);
}

/// n, nnz: nodes and entries of the graph; longestRow: entries of its
/// longest row (the table of sifted rows is made only where a row is
/// longer than siftedRowLength).
SearchWorkspace createSearchWorkspace(int32_t n, int32_t nnz, int32_t maxSize, int32_t listCapacity,
                                      int32_t longestRow);

/// Whether the weights of tied paths sum short rows without a branch
/// (whether an entry's column is on the path is then as good as random):
/// unless three quarters or more of the rows hold the same number of
/// entries, as in a grid, where the path's entries fall at the same places
/// row after row and the branch is predicted (summed without it, a 3-D grid
/// of 10^7 nodes was 7-13% slower; the Delaunay graph of 10^6 random points
/// at maxSize 8 is 25-30% faster). Judged on a sample of 4,096 rows;
/// degree: the n rows' lengths. Either way the same weights compare the
/// same.
bool sumsWeightsWithoutBranch(const int32_t* degree, int32_t n);

/// Whether the nnz values all have the same bits (false for nnz 0: no value
/// to share). The weights of tied paths then add that one value for every
/// entry they count, the very additions, in the same order, that they make
/// reading the values entry by entry, without reading them: on a grid or a
/// graph of unit weights the values are most of the bytes a weight would
/// fetch besides the rows the search has just scanned. One pass, stopping
/// within a block of 1,024 values of the first that differs (on most
/// weighted graphs the second).
bool valuesShareBits(const double* value, int32_t nnz);

/// A region of at least this many nodes, whose rows branch, has its
/// distances renewed each time the search enters a seed neighbour (see the
/// end of this file); in a smaller one the search costs less than the
/// renewal would.
constexpr size_t renewalRegion = 32;

/// The farthest closeDistance of a node that the search can enter:
/// min(maxSize - 3, floor((maxSize - 2) / 2)).
inline int64_t usefulDistance(int32_t maxSize) {
    const int64_t size = maxSize;
    return size - 3 < (size - 2) / 2 ? size - 3 : (size - 2) / 2;
}

/// Whether a renewal of the distances, exact up to usefulDistance(maxSize)
/// steps, can leave out a node whose subtree the search scans row by row,
/// or the closing-only nodes just below a seed neighbour. A node in slot k
/// passes with closeDistance up to maxSize - 1 - k; slots 2 to maxSize - 3
/// hold nodes whose rows lead deeper, slot maxSize - 2 closing-only ones.
/// Only maxSize 5 fails: the renewal (one step) can then leave out only
/// closing-only nodes in slot 3, below slot-2 nodes it always keeps, a row
/// each, and costs more than those rows (random graphs of mean degree 30:
/// 0.64 s without, 0.8 s with).
inline bool renewalPrunesSearchedRows(int32_t maxSize) {
    const int64_t reach = usefulDistance(maxSize);
    return reach >= 2 || reach >= static_cast<int64_t>(maxSize) - 3;
}

/// Whether markReach leaves the region's farthest layer, the nodes at
/// closeDistance usefulDistance(maxSize), unmarked (maxSize 6 and more):
/// the search meets them only in the rows of the nodes it enters next to
/// them, and knows them there by their free label. On graphs with hubs
/// nearly all of the region lies in that layer, and few of its nodes are
/// ever entered: on the power-law graph of 10^6 nodes at maxSize 8, 22.7
/// million marks for 133 thousand nodes entered, marked by scanning 32 of
/// the walk's 40 million entries. Below maxSize 6 that layer is what the
/// search enters next to the seed's neighbours, its rows asked for ahead
/// of the search with the region's.
inline bool leavesFarthestLayerUnmarked(int32_t maxSize) { return usefulDistance(maxSize) >= 2; }

/// The region mark a free node stands for when no renewal has measured the
/// distances again: that of the unmarked farthest layer, whose closeDistance
/// (usefulDistance(maxSize), within span - 1) no unmarked free node is
/// nearer than; SearchMarks::neverEntered where markReach marks every
/// layer.
inline int32_t unmarkedLayerMark(int32_t maxSize, SearchMarks marks) {
    const int64_t distance = usefulDistance(maxSize);
    return leavesFarthestLayerUnmarked(maxSize)
               ? marks.region(
                     static_cast<int32_t>(distance < marks.span - 1 ? distance : marks.span - 1))
               : SearchMarks::neverEntered;
}

/// Marks (as open region nodes) the free nodes from which a closed path
/// through `seed` of at most maxSize nodes can still be completed: the
/// seed's free neighbours and the free nodes within usefulDistance(maxSize)
/// steps of them through free nodes, the seed excepted, but for the
/// farthest layer where leavesFarthestLayerUnmarked(maxSize); records them
/// in workspace.members with their closeDistance, and sets
/// workspace.unmarkedMark. labels: n elements, in-out. The entries it
/// scans are counted as work on `interrupt`.
void markReach(const RowStartMatrix& graph, int32_t* labels, int32_t seed, int32_t maxSize,
               SearchWorkspace& workspace, InterruptCheck& interrupt);

/// Puts every region mark that markReach or the search set, and that the
/// search left, back to free (0).
void clearReach(int32_t* labels, SearchWorkspace& workspace);

/// Leaves in `best` the winning closed path through `seed` of at most
/// maxSize nodes (seed in slot 0), or count 0 when none closes. best and
/// current arrive emptied; current leaves emptied. The seed ends with label
/// 0, region nodes (workspace.members, which the search may extend) with
/// their region mark or SearchMarks::closed, every other label as before. maxSize >= 2. Every row
/// the search scans, to extend a path, to renew distances or to weigh a tied path, is counted as
/// work on `interrupt` (its entries and one for the node): an interrupt found pending throws
/// Interrupted, leaving labels and lists undefined.
void searchCycles(NodeList& best, NodeList& current, const RowStartMatrix& graph, int32_t* labels,
                  int32_t seed, int32_t maxSize, SearchWorkspace& workspace,
                  InterruptCheck& interrupt);

/// Sum of the values of the entries whose row is a listed node and whose
/// column is a node listed earlier: members in list order, each row's
/// entries in index order. The members are distinct and none carries -2.
/// labels: in-out, as before on return. scratch: reused, grown if needed.
double aggregateWeight(const NodeList& list, const RowStartMatrix& graph, int32_t* labels,
                       std::vector<int32_t>& scratch);

}  // namespace coarsen

// Why the search is exact
// -----------------------
// The plain search of the guarantee above is the reference; this one meets
// the same closed paths in the same order:
//   - closeDistance: for a free node, the number of steps through free
//     nodes to a node whose row lists the seed (0 for such a node). A node
//     entered with room for r more nodes (itself included) can close only
//     if closeDistance <= r - 1; labels set during the search only lengthen
//     the true distance, and the search's own region is a subset of the
//     free nodes, so a subtree failing the test holds no closed path, and
//     entering it would only set and restore marks. A seed neighbour that
//     the test skips keeps -3 instead of becoming 0, but any later branch
//     reaches it with less room and skips it again.
//   - open closers: every closed path of three or more nodes ends at a
//     seed neighbour that is still open (not on the path, not left closed),
//     since its row must list the seed. The search counts them; a node
//     entered when no other one is open can close only by itself (when it
//     is a seed neighbour), so its subtree is not entered: its closure is
//     offered in its place (closeThrough), and a seed neighbour in slot 1
//     leaves closed as it would after its scan.
//   - distances renewed per seed neighbour: when the search enters a seed
//     neighbour a (depth 1) in a large region that branches, every closed
//     path below a ends at another open seed neighbour, through free region
//     nodes off the path. So the closeDistance of every open region node is
//     measured again, breadth-first within the region, from the open seed
//     neighbours other than a (those finished and a itself no longer
//     count), up to usefulDistance(maxSize) steps, a node not reached that
//     near getting one step more, which is no more than its distance. A
//     path node v in slot j on a closed path has the rest of that path, at
//     most maxSize - 1 - j steps, as such a route, so v passes the test with
//     the renewed mark too: only subtrees without a closed path are left
//     out. A renewal scans only rows of nodes nearer the open closers than
//     usefulDistance(maxSize), the rows a walk of the whole region would
//     scan, so it costs no more than marking the region, also where nearly
//     every subtree can still close. On graphs
//     with hubs this is what keeps a seed near a hub from walking the hub's
//     neighbourhood once per path: most of it lies near the finished
//     neighbours only. In a region of paths (rows
//     of two entries, a long cycle) the search walks each path once anyway,
//     so the renewal is left to regions that branch.
//   - the marks: markReach marks exactly the free nodes that can pass this
//     test at some depth, found breadth-first from the seed's free
//     neighbours. A node entered at depth k follows a path node of
//     closeDistance at most k - 2 (by induction from the seed neighbour at
//     depth 1), so its own is at most k - 1; passing the test needs at most
//     maxSize - k - 1; so no node beyond usefulDistance(maxSize) =
//     min(maxSize - 3, floor((maxSize - 2) / 2)) is ever entered, and the
//     walk stops there. A node that passes at depth k lies within
//     min(k, closeDistance + 1) <= floor(maxSize/2) steps of the seed, so it
//     lies in the region too: the marked set replaces the region without
//     changing which nodes the search enters.
//   - the farthest layer unmarked (leavesFarthestLayerUnmarked): markReach
//     then marks every free node of closeDistance below
//     usefulDistance(maxSize), so a free node that the search meets has a
//     closeDistance of at least usefulDistance(maxSize), the mark it is
//     read as (unmarkedMark). A mark no more than the true closeDistance
//     leaves out only subtrees that cannot close, as for the renewal; and
//     a node so entered that the plain search would not enter (beyond its
//     region) lies on no closed path of at most maxSize nodes, so its
//     subtree offers nothing, and it leaves with its free label back. A
//     renewal marks the free nodes it reaches, with their renewed distance,
//     and adds them to the members for clearReach: the rows it walks, of
//     nodes nearer the open closers than its reach, are all marked (a
//     renewed distance is never below the first), so it reaches every node
//     within its reach, and a free node left afterwards lies farther: it is
//     read as the renewal's unreached mark. A seed neighbour left closed
//     takes SearchMarks::closed instead of the free label, which would
//     read as a node to enter.
//   - the marks carry what the search needs to know of a node, so that one
//     look at its label settles whether to enter it: an open region node's
//     mark holds its closeDistance, a path node's mark its slot on the path
//     (SearchMarks is the one place that encodes and decodes them). Both
//     stand where the region mark -3 and the path mark -1 would stand, and
//     the same nodes carry them.
//   - the search keeps an explicit stack (no recursion whose depth grows
//     with maxSize or the graph), with the frame of the node being scanned
//     held apart from it, so that the scan of a row is a tight loop. A node
//     entered with room for itself and one more only offers closures (the
//     seed in its row, or an open closer after it); its row is scanned
//     inline by its parent's scan (scanClosingOnlyNode), with the same marks
//     and offers in the same order, without a frame being stored or
//     restored.
//   - sifted rows (SiftedRows): a long row whose scan can enter no node
//     that would scan on (its node can only close, or its next nodes can
//     only close: depth maxSize - 3, at least 1) acts only at its entries
//     to the seed and to nodes whose label passes the scan's test. Between
//     two generations (a new seed, a renewal) a label that fails that test
//     can only come to pass where its node leaves the path: markReach and
//     renewDistances alone change region marks and mark free nodes; a node
//     entered gets back, when it leaves, the label it came with, or
//     SearchMarks::closed, which never passes; and the closing in slot 1
//     that leaves a node closed takes it from passing to failing. So the
//     entries kept when the row is first scanned in a generation, those to
//     path nodes (the seed among them) and to nodes that pass, hold every
//     entry that can act in a later scan of the row in that generation;
//     the others would be passed over there. The kept ones are scanned in
//     the row's order, with the same test, so the same offers are made in
//     the same order. Such a scan changes no label and no count of open
//     closers for longer than one entry's turn (its nodes take slots 2 and
//     deeper), so the scan of the whole row can run at once.
//   - rows that lead nowhere (rowCanAct): a node about to be entered in
//     slot 2 or deeper, whose row holds no entry that passes the test its
//     scan would apply, would change nothing: the scan would pass over
//     every entry, and the node would leave with the label it came with.
//     So it is passed over, as an entry that fails the test is; only its
//     row's work is counted.
//   - counts from the mirrors (countListedFromMirrors): under shared
//     values the weight adds the one value once for each entry of a
//     member's row to an earlier member, so only the count of those entries
//     matters, and a symmetric pattern lists each pair as often in either
//     row: a hub's count is taken from the earlier members' rows, and
//     added in the same number of additions of the same value.
//   - the weight of the current path is summed member by member into
//     per-depth prefix sums, the very additions aggregateWeight makes, in
//     the same order, with +0.0 added for every other entry of a row so
//     that the scan has no branch to mispredict. Adding +0.0 changes no
//     sum but -0.0, which becomes +0.0; by induction the two sums are
//     equal or both zeros, and the weights are only ever compared (a zero
//     also counts as not computed), so every comparison, and every label,
//     is as without those additions. A prefix is reused while the path
//     below it is unchanged. A path offered with its weight not computed
//     takes it from the prefix sums, which give the same bits as any
//     weight cached from an earlier offer of the same path.
//   - where every value of the graph has the same bits (valuesShareBits),
//     the weights add that value for each entry they count instead of
//     loading the entry's own: every addition has the same operands, in the
//     same order, so every sum has the same bits.
// The distances are walked along rows in the direction opposite to the
// path's, which is why the pattern must be symmetric.
