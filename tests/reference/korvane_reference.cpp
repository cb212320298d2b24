/*
 * Groups the nodes of a graph into aggregates, one seed at a time, seeking seeds among low
 * remaining degrees first. A seed of degree one is grouped through its neighbour; any other gets
 * the longest cycle found through it, the heavier one on a tie. The members are labelled with the
 * seed's number, their free neighbours lose degree, and these are queued again or absorbed. The
 * labels array carries all of this: 0 is free, a positive number is a seed, and negative numbers
 * are passing marks that must be gone before the members are labelled.
 */
#include "korvane_reference.hpp"

#include <cstddef>
#include <new>

namespace coarsen::reference {

namespace {

// Passing marks kept in labels. They are negative so that they cannot be mistaken for 0, a free
// node, or for a 1-based seed number.
constexpr int32_t onPath = -1;
constexpr int32_t summed = -2;
constexpr int32_t inReach = -3;

// First-in, first-out queue. Head and tail point at the slots last read and last written and move
// before use, so with capacity 3 the first push lands in slot 1. Equal positions mean either empty
// or full, and the flag tells which.
struct Ring {
    int32_t capacity;
    std::vector<int32_t> items;
    int32_t tail = 0;
    int32_t head = 0;
    bool full = false;
    explicit Ring(int32_t c) : capacity(c), items(static_cast<size_t>(c)) {}
};

bool ringEmpty(const Ring& q) { return q.tail == q.head && !q.full; }

// A push into a full ring is dropped silently, and a capacity of zero would divide by zero, so
// callers must rule out both first.
void ringPush(Ring& q, int32_t x) {
    if (q.full) {
        return;
    }
    q.tail = (q.tail + 1) % q.capacity;
    q.items[static_cast<size_t>(q.tail)] = x;
    if (q.tail == q.head) {
        q.full = true;
    }
}

// Returns -1 when empty, which no 1-based node can be. A full ring also has tail equal to head, so
// the flag is tested and cleared first.
int32_t ringPop(Ring& q) {
    if (q.full) {
        q.full = false;
    } else if (q.tail == q.head) {
        return -1;
    }
    q.head = (q.head + 1) % q.capacity;
    return q.items[static_cast<size_t>(q.head)];
}

// Doubles the ring and drops nodes that have been labelled since they were queued, keeping the
// others in order. Survivors start at slot 1 with head at 0, as if freshly pushed.
void ringCompact(Ring& q, const int32_t* labels) {
    // From 2^30 on, doubling would overflow int32_t, so this fails before the ring is touched.
    if (q.capacity >= (1 << 30)) {
        throw std::bad_alloc();
    }
    // An empty capacity grows to one slot, so the push that follows stores.
    const int32_t doubled = q.capacity == 0 ? 1 : 2 * q.capacity;
    std::vector<int32_t> items(static_cast<size_t>(doubled));
    int32_t counter = 0;
    while (!ringEmpty(q)) {
        const int32_t x = ringPop(q);
        if (labels[x - 1] == 0) {
            counter = counter + 1;
            items[static_cast<size_t>(counter)] = x;
        }
    }
    q.tail = counter;
    q.head = 0;
    q.items = items;
    q.capacity = doubled;
    q.full = false;
}

// The entries first..last of row i (1-based): first -1 and last -2 for a
// row marked -1; otherwise the row ends just before the next row below it
// with a start, or at nnz - 1. Written out here rather than taken from the
// core, so that a fault in the core's row rule shows up as a difference;
// inline, as the core's is, so that the reference's benchmark figures keep
// measuring the plain algorithm rather than a call per row.
struct Span {
    int32_t first;
    int32_t last;
};

inline Span rowSpan(const PlainGraph& graph, int32_t i) {
    const int32_t first = graph.rowStart[i - 1];
    if (first == -1) {
        return {-1, -2};
    }
    // k is the 0-based slot of row i + 1. With rowStart = [0 -1 2] and nnz = 5, row 1 skips the
    // marked row and gets 0..1, and row 3 gets 2..4.
    int32_t k = i;
    while (k < graph.n && graph.rowStart[k] == -1) {
        k = k + 1;
    }
    if (k == graph.n) {
        return {first, graph.nnz - 1};
    }
    return {first, graph.rowStart[k] - 1};
}

int32_t rowLengthOf(const PlainGraph& graph, int32_t i) {
    const Span span = rowSpan(graph, i);
    return span.last - span.first + 1 > 0 ? span.last - span.first + 1 : 0;
}

void resetList(PlainList& list) {
    for (int32_t& slot : list.nodes) {
        slot = 0;
    }
    list.weight = 0.0;
    list.count = 0;
}

// Gives the first neighbour in row order that is still labelled 0, or 0 itself when there is none,
// which is unambiguous because nodes count from 1.
int32_t firstFree(const PlainGraph& graph, const int32_t* labels, int32_t node) {
    const Span span = rowSpan(graph, node);
    if (span.first == -1 || span.last < span.first) {
        return 0;
    }
    for (int32_t e = span.first; e <= span.last; ++e) {
        if (labels[graph.colIndex[e] - 1] == 0) {
            return graph.colIndex[e];
        }
    }
    return 0;
}

// Fills the list with the seed, its first free neighbour and possibly more nodes from that
// neighbour's row. It writes slot 1 without a check, so maxSize must be at least 2.
void pendant(PlainList& list, const PlainGraph& graph, int32_t* labels,
             const std::vector<int32_t>& degree, int32_t seed, int32_t maxSize) {
    list.nodes[0] = seed;
    const int32_t partner = firstFree(graph, labels, seed);
    if (partner == 0) {
        list.count = 1;  // only with an asymmetric pattern: the seed alone
        return;
    }
    list.nodes[1] = partner;
    list.count = 2;
    if (maxSize == 2) {
        return;
    }
    if (degree[static_cast<size_t>(partner - 1)] == 2) {
        return;
    }
    if (graph.rowStart[partner - 1] == -1) {
        return;
    }
    const int32_t last = rowSpan(graph, partner).last;
    // Marking both keeps the scan of the partner's row from taking either of them a second time.
    // The marks are reset to 0 after the loop.
    labels[seed - 1] = onPath;
    labels[partner - 1] = onPath;
    int32_t nextSlot = 2;
    for (int32_t e = rowSpan(graph, partner).first; e <= last && nextSlot < maxSize; ++e) {
        const int32_t c = graph.colIndex[e];
        if (labels[c - 1] == 0 && degree[static_cast<size_t>(c - 1)] == 2) {
            list.nodes[static_cast<size_t>(nextSlot)] = c;
            list.count = list.count + 1;
            nextSlot = nextSlot + 1;
        }
    }
    labels[partner - 1] = 0;
    labels[seed - 1] = 0;
}

// Lowers the degrees of the free neighbours of a new aggregate and queues them again. The members
// must already carry their label, or they would be counted as neighbours of themselves.
void update(const PlainGraph& graph, const PlainList& best, int32_t seed,
            std::vector<Ring>& buckets, std::vector<int32_t>& degree, int32_t* labels,
            Ring& frontier, int32_t maxSize) {
    for (int32_t k = 0; k < best.count; ++k) {
        const Span span = rowSpan(graph, best.nodes[static_cast<size_t>(k)]);
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t y = graph.colIndex[e];
            if (labels[y - 1] != 0) {
                continue;
            }
            // The sign records whether y was met before in this pass. With degree 3 and two edges
            // into the aggregate, it goes 3, -2 (queued once), -1, and is stored as 1 below.
            const int32_t d = degree[static_cast<size_t>(y - 1)];
            if (d > 0) {
                degree[static_cast<size_t>(y - 1)] = -(d - 1);
                ringPush(frontier, y);
            } else {
                degree[static_cast<size_t>(y - 1)] = d + 1;
            }
        }
    }
    while (!ringEmpty(frontier)) {
        const int32_t y = ringPop(frontier);
        const int32_t b = degree[static_cast<size_t>(y - 1)];
        // No free neighbour is left, so y joins this aggregate at once, even if that takes it past
        // maxSize.
        if (b == 0) {
            labels[y - 1] = seed;
            continue;
        }
        const int32_t c = -b;
        degree[static_cast<size_t>(y - 1)] = c;
        int32_t target = c > maxSize ? maxSize : c;
        if (target < 0) {
            target = 0;  // only with an asymmetric pattern
        }
        Ring& bucket = buckets[static_cast<size_t>(target)];
        // Makes room before the push, which would otherwise be lost. Older entries for y are not
        // searched for; they go stale and are skipped once y is labelled.
        if (bucket.full || bucket.capacity == 0) {
            ringCompact(bucket, labels);
        }
        ringPush(bucket, y);
    }
}

}  // namespace

// Marks the free nodes that walks of up to `radius` edges reach. The walk also passes through
// nodes that are already labelled, but leaves their labels alone.
void markReachPlainly(const PlainGraph& graph, int32_t* labels, int32_t node, int32_t radius) {
    const Span span = rowSpan(graph, node);
    for (int32_t e = span.first; e <= span.last; ++e) {
        const int32_t c = graph.colIndex[e];
        if (labels[c - 1] == 0) {
            labels[c - 1] = inReach;
        }
        if (radius > 1) {
            markReachPlainly(graph, labels, c, radius - 1);
        }
    }
}

// Must be called with the same node and radius as the marking, so that it repeats the same walks
// and meets every mark again.
void clearReachPlainly(const PlainGraph& graph, int32_t* labels, int32_t node, int32_t radius) {
    const Span span = rowSpan(graph, node);
    for (int32_t e = span.first; e <= span.last; ++e) {
        const int32_t c = graph.colIndex[e];
        if (labels[c - 1] == inReach) {
            labels[c - 1] = 0;
        }
        if (radius > 1) {
            clearReachPlainly(graph, labels, c, radius - 1);
        }
    }
}

// Sums the edges inside the list, each pair from the later node's row only: for nodes 1, 2, 3
// these are A(2,1), A(3,1) and A(3,2). The labels are saved and put back because a search may be
// keeping its path marks in them.
double aggregateWeightPlainly(const PlainList& list, const PlainGraph& graph, int32_t* labels) {
    std::vector<int32_t> saved(static_cast<size_t>(list.count));
    for (int32_t k = 0; k < list.count; ++k) {
        saved[static_cast<size_t>(k)] = labels[list.nodes[static_cast<size_t>(k)] - 1];
    }
    double sum = 0;
    for (int32_t k = 0; k < list.count; ++k) {
        const int32_t u = list.nodes[static_cast<size_t>(k)];
        const Span span = rowSpan(graph, u);
        for (int32_t e = span.first; e <= span.last; ++e) {
            if (labels[graph.colIndex[e] - 1] == summed) {
                sum = sum + graph.value[e];
            }
        }
        labels[u - 1] = summed;
    }
    for (int32_t k = 0; k < list.count; ++k) {
        labels[list.nodes[static_cast<size_t>(k)] - 1] = saved[static_cast<size_t>(k)];
    }
    return sum;
}

// Depth-first search for cycles through `target`, extending the path held in `current`. The first
// call starts at the target with remaining = maxSize, so depth stays below maxSize and the slots
// suffice. A neighbour that leads straight back counts as a cycle of two.
void searchCyclesPlainly(PlainList& best, PlainList& current, const PlainGraph& graph,
                         int32_t* labels, int32_t start, int32_t target, int32_t remaining,
                         int32_t depth) {
    // Leaves before the path is touched, so count and labels stay balanced.
    if (graph.rowStart[start - 1] == -1) {
        return;
    }
    current.nodes[static_cast<size_t>(depth)] = start;
    current.count = current.count + 1;
    current.weight = 0;
    labels[start - 1] = onPath;
    const Span span = rowSpan(graph, start);
    for (int32_t e = span.first; e <= span.last; ++e) {
        const int32_t c = graph.colIndex[e];
        if (c == start) {
            continue;
        }
        if (c == target) {
            if (current.count > best.count) {
                best = current;  // weight, count and every slot
            } else if (current.count == best.count) {
                // A weight below 1e-12 is taken as not yet computed, so sums are formed only when
                // two cycles tie in length. On equal weights the earlier cycle stays.
                if (current.weight < 1e-12) {
                    current.weight = aggregateWeightPlainly(current, graph, labels);
                }
                if (best.weight < 1e-12) {
                    best.weight = aggregateWeightPlainly(best, graph, labels);
                }
                if (current.weight > best.weight) {
                    best = current;
                }
            }
        }
        if (remaining > 1 && labels[c - 1] == inReach) {
            searchCyclesPlainly(best, current, graph, labels, c, target, remaining - 1, depth + 1);
        }
    }
    current.nodes[static_cast<size_t>(depth)] = 0;
    current.count = current.count - 1;
    current.weight = 0;
    // Deeper nodes become available again for other paths. A direct neighbour of the seed goes
    // back to 0 instead, so later branches cannot pass through it; this spares, for example,
    // walking the same cycle backwards.
    labels[start - 1] = depth < 2 ? 0 : inReach;
}

// Expects labels to be 0 for the nodes to be grouped; a node that enters with another value is
// never taken as a seed.
void aggregateGraphPlainly(int32_t* labels, int32_t maxSize, const int32_t* rowStart,
                           const int32_t* colIndex, const double* value, int32_t n, int32_t nnz) {
    Ring frontier(n);
    PlainList best;
    best.nodes.assign(static_cast<size_t>(maxSize), 0);
    PlainList current;
    current.nodes.assign(static_cast<size_t>(maxSize), 0);
    PlainGraph graph;
    graph.n = n;
    graph.nnz = nnz;
    graph.rowStart = rowStart;
    graph.colIndex = colIndex;
    graph.value = value;

    // Degrees and buckets.
    std::vector<int32_t> degree(static_cast<size_t>(n));
    std::vector<int32_t> histogram(static_cast<size_t>(maxSize) + 1);
    for (int32_t i = 1; i <= n; ++i) {
        degree[static_cast<size_t>(i - 1)] = rowLengthOf(graph, i);
    }
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t d = degree[static_cast<size_t>(i - 1)];
        histogram[static_cast<size_t>(d > maxSize ? maxSize : d)] += 1;
    }
    std::vector<Ring> buckets;
    int32_t nTimesB = 0;
    for (int32_t b = 0; b <= maxSize; ++b) {
        nTimesB = nTimesB + n;
        // The histogram term guarantees room for the initial nodes, and the rest is slack that
        // grows with the degree: for n = 10 and maxSize = 4 it is 2 slots in bucket 0 and 12 in
        // bucket 4.
        buckets.emplace_back(nTimesB / maxSize + histogram[static_cast<size_t>(b)]);
    }
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t d = degree[static_cast<size_t>(i - 1)];
        Ring& bucket = buckets[static_cast<size_t>(d > maxSize ? maxSize : d)];
        if (!bucket.full) {
            ringPush(bucket, i);
        }
    }

    // Scans from the lowest bucket each time. A node queued again at a lower degree is met there
    // first, and its older entry is discarded once it is labelled.
    auto nextSeed = [&]() -> int32_t {
        for (Ring& bucket : buckets) {
            while (!ringEmpty(bucket)) {
                const int32_t x = ringPop(bucket);
                if (labels[x - 1] == 0) {
                    return x;
                }
            }
        }
        return -1;
    };

    int32_t seed = nextSeed();
    while (seed != -1) {
        resetList(best);
        resetList(current);
        // The current degree decides, not the bucket the seed came from. A seed with an empty row
        // goes to the search, gets an empty list and keeps label 0; its queue entry is already
        // consumed, so the loop still ends.
        if (degree[static_cast<size_t>(seed - 1)] == 1) {
            pendant(best, graph, labels, degree, seed, maxSize);
        } else {
            // On a cycle of maxSize nodes none is more than half the length away from the seed, so
            // 4 and 5 both give radius 2.
            const int32_t radius = (maxSize % 2 == 1 ? maxSize - 1 : maxSize) / 2;
            markReachPlainly(graph, labels, seed, radius);
            searchCyclesPlainly(best, current, graph, labels, seed, seed, maxSize, 0);
            clearReachPlainly(graph, labels, seed, radius);
        }
        for (int32_t k = 0; k < best.count; ++k) {
            labels[best.nodes[static_cast<size_t>(k)] - 1] = seed;
        }
        update(graph, best, seed, buckets, degree, labels, frontier, maxSize);
        seed = nextSeed();
    }
}

}  // namespace coarsen::reference
