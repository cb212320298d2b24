// Cycle search: which closed path wins, the weight rule, the marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "cycle_search.hpp"
#include "test_graphs.hpp"

namespace coarsen {
namespace {

using testing::fromTriples;
using testing::TestMatrix;
using testing::Triple;
using testing::undirected;
// Rows in the order the edges are given: which path is met first depends on it.
constexpr testing::RowOrder asListed = testing::RowOrder::asListed;

struct SearchResult {
    std::vector<int32_t> nodes;  // best's slots 0..count-1
    double weight;
    std::vector<int32_t> labelsAfter;
    EntryValues entryValues;  // where the weights of tied paths took values from
    bool renewing;            // whether the search renewed its distances
};

// The driver's three calls for one seed.
SearchResult searchFrom(const TestMatrix& matrix, int32_t seed, int32_t maxSize,
                        std::vector<int32_t> labels) {
    const RowStartMatrix graph = matrix.view();
    NodeList best = createNodeList(maxSize);
    NodeList current = createNodeList(maxSize);
    InterruptCheck never;  // no host to ask
    int32_t longestRow = 0;
    for (int32_t row = 1; row <= matrix.n; ++row) {
        longestRow = std::max(longestRow, rowLength(rowSpan(graph, row)));
    }
    SearchWorkspace workspace =
        createSearchWorkspace(matrix.n, matrix.nnz(), maxSize, maxSize, longestRow);
    markReach(graph, labels.data(), seed, maxSize, workspace, never);
    searchCycles(best, current, graph, labels.data(), seed, maxSize, workspace, never);
    clearReach(labels.data(), workspace);
    EXPECT_EQ(current.count, 0);
    EXPECT_EQ(current.nodes, std::vector<int32_t>(static_cast<size_t>(maxSize), 0));
    for (int32_t k = best.count; k < maxSize; ++k) EXPECT_EQ(best.nodes[k], 0) << "slot " << k;
    return {std::vector<int32_t>(best.nodes.begin(), best.nodes.begin() + best.count), best.weight,
            labels, workspace.entryValues, workspace.renewing};
}

TEST(CycleSearch, ClosedNeighboursOfTheSeedAreNotReentered) {
    // Edges 1-2, 1-3, 1-4, 2-3, 2-4, seed 1, maxSize 4: node 2 is closed once
    // its branch is done, so 1, 3, 2, 4 is never met; (1, 2, 3) and (1, 2, 4)
    // tie at weight 3 and the first met stays. Every value 1: the tie adds
    // that one value without reading the values; with one value 5 it reads
    // them.
    const std::vector<Triple> edges = {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {2, 3, 1}, {2, 4, 1}};
    const SearchResult equal =
        searchFrom(undirected(4, edges, asListed), 1, 4, std::vector<int32_t>(4, 0));
    EXPECT_EQ(equal.nodes, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(equal.weight, 3.0);
    EXPECT_EQ(equal.labelsAfter, std::vector<int32_t>(4, 0));
    EXPECT_EQ(equal.entryValues, EntryValues::shared);

    std::vector<Triple> heavier = edges;
    heavier[4].value = 5.0;  // edge 2-4
    const SearchResult heavy =
        searchFrom(undirected(4, heavier, asListed), 1, 4, std::vector<int32_t>(4, 0));
    EXPECT_EQ(heavy.nodes, (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(heavy.weight, 7.0);
    EXPECT_EQ(heavy.entryValues, EntryValues::read);
}

TEST(CycleSearch, PairsAreDecidedByTheNeighboursEntryForTheSeed) {
    // maxSize 2: rows 2, 3, 4 hold 1.0, 2.0 and 9.0 for node 1 (and the seed's
    // own row other values, which do not count).
    const TestMatrix graph =
        fromTriples(4, {{1, 2, 5}, {1, 3, 5}, {1, 4, 5}, {2, 1, 1}, {3, 1, 2}, {4, 1, 9}});
    const SearchResult pair = searchFrom(graph, 1, 2, std::vector<int32_t>(4, 0));
    EXPECT_EQ(pair.nodes, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(pair.weight, 9.0);
}

TEST(CycleSearch, LongerPathsWinWhateverTheirWeight) {
    // No two closed paths of one length: no weight is needed, nor the check
    // of the values.
    const TestMatrix triangle = undirected(3, {{1, 2, 100}, {1, 3, -5}, {2, 3, -5}}, asListed);
    const SearchResult longest = searchFrom(triangle, 1, 3, std::vector<int32_t>(3, 0));
    EXPECT_EQ(longest.nodes, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(longest.entryValues, EntryValues::notChecked);
}

TEST(CycleSearch, NonPositiveWeightsAreRecomputedAndOnlyAStrictlyLargerOneWins) {
    // Seed 1 with neighbours 2, 3, 4 of weights 0, -1 and 0: every pair ties
    // below 1e-12; -1 never beats 0, and the later 0 does not beat the first.
    const TestMatrix graph = undirected(4, {{1, 2, 0}, {1, 3, -1}, {1, 4, 0}}, asListed);
    const SearchResult pair = searchFrom(graph, 1, 2, std::vector<int32_t>(4, 0));
    EXPECT_EQ(pair.nodes, (std::vector<int32_t>{1, 2}));
}

TEST(CycleSearch, NothingClosesAroundEmptyOrSurroundedSeeds) {
    // Node 3's row is marked -1; node 1 lists only itself and aggregated
    // node 2. Labels come back as they were.
    const TestMatrix graph = fromTriples(3, {{1, 1, 4}, {1, 2, 1}, {2, 1, 1}});
    const std::vector<int32_t> labels = {0, 2, 0};
    for (int32_t seed : {1, 3}) {
        const SearchResult result = searchFrom(graph, seed, 4, labels);
        EXPECT_TRUE(result.nodes.empty()) << "seed " << seed;
        EXPECT_EQ(result.labelsAfter, labels) << "seed " << seed;
    }
}

TEST(CycleSearch, PathsThroughAggregatedNodesAreNotTaken) {
    // Cycle 1-2-3-4-1 with node 3 aggregated: only pairs close.
    const TestMatrix graph = undirected(4, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {1, 4, 2}}, asListed);
    const SearchResult result = searchFrom(graph, 1, 4, {0, 0, 7, 0});
    EXPECT_EQ(result.nodes, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(result.labelsAfter, (std::vector<int32_t>{0, 0, 7, 0}));
}

// From maxSize 6 the region walk leaves its farthest layer unmarked: the
// search must still enter those nodes (the middle node 5 of the 8-cycle lies
// three steps from both seed neighbours), with or without renewed distances
// (40 leaves on node 3 make the region large and branching: the renewal
// from node 8 then marks node 5), and must not enter a seed neighbour left
// closed: in the last graph, once 2 is done, 1-3-5-2-6-4 would be a longer
// closed path than the plain search ever meets.
TEST(CycleSearch, TheUnmarkedLayerIsEnteredAndClosedNeighboursAreNot) {
    std::vector<Triple> cycle;
    for (int32_t k = 1; k <= 8; ++k) cycle.push_back({k, k % 8 + 1, 1});
    std::vector<Triple> cycleWithLeaves = cycle;
    for (int32_t leaf = 9; leaf <= 48; ++leaf) cycleWithLeaves.push_back({3, leaf, 1});
    const std::vector<Triple> closedNeighbour = {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {3, 5, 1},
                                                 {5, 2, 1}, {2, 6, 1}, {6, 4, 1}};
    const struct {
        const char* name;
        int32_t n;
        const std::vector<Triple>& edges;
        int32_t maxSize;
        std::vector<int32_t> expected;
        bool renewing;
    } cases[] = {
        {"8-cycle", 8, cycle, 8, {1, 2, 3, 4, 5, 6, 7, 8}, false},
        {"8-cycle with leaves", 48, cycleWithLeaves, 8, {1, 2, 3, 4, 5, 6, 7, 8}, true},
        {"closed neighbour", 6, closedNeighbour, 6, {1, 2, 5, 3}, false},
    };
    for (const auto& c : cases) {
        const SearchResult result =
            searchFrom(undirected(c.n, c.edges, testing::RowOrder::ascendingColumns), 1, c.maxSize,
                       std::vector<int32_t>(c.n, 0));
        EXPECT_EQ(result.nodes, c.expected) << c.name;
        EXPECT_EQ(result.renewing, c.renewing) << c.name;
        EXPECT_EQ(result.labelsAfter, std::vector<int32_t>(c.n, 0)) << c.name;
    }
}

// A hub's long row (70 leaves) is sifted for the entries that can act, and
// a node on the path then, off it later in the same search, must still act
// (maxSize 6). With the hub in slot 3, whose next nodes can only close:
// first 1-2-4-6, where 5 is kept, then 1-2-5-6, where 4 closes 1-2-5-6-4-3.
// With the hub in slot 4, which can only close: first 1-2-3-5-8 with the
// closer 3 on the path, then 1-2-6-7-8, where 3 closes 1-2-6-7-8-3.
TEST(CycleSearch, AHubMetAgainActsOnNodesThatWereOnThePath) {
    const auto withLeaves = [](std::vector<Triple> edges, int32_t hub, int32_t firstLeaf) {
        for (int32_t leaf = firstLeaf; leaf < firstLeaf + 70; ++leaf)
            edges.push_back({hub, leaf, 1});
        return edges;
    };
    const std::vector<Triple> hubBeforeClosing = withLeaves(
        {{1, 2, 1}, {1, 3, 1}, {2, 4, 1}, {2, 5, 1}, {4, 3, 1}, {4, 6, 1}, {5, 6, 1}}, 6, 7);
    const std::vector<Triple> closingHub = withLeaves({{1, 2, 1},
                                                       {1, 3, 1},
                                                       {1, 4, 1},
                                                       {2, 3, 1},
                                                       {3, 5, 1},
                                                       {5, 8, 1},
                                                       {3, 8, 1},
                                                       {2, 6, 1},
                                                       {6, 7, 1},
                                                       {7, 8, 1}},
                                                      8, 9);
    const struct {
        const char* name;
        int32_t n;
        const std::vector<Triple>& edges;
        std::vector<int32_t> expected;
    } cases[] = {
        {"hub before the closing nodes", 76, hubBeforeClosing, {1, 2, 5, 6, 4, 3}},
        {"closing hub", 78, closingHub, {1, 2, 6, 7, 8, 3}},
    };
    for (const auto& c : cases) {
        const SearchResult result =
            searchFrom(undirected(c.n, c.edges, testing::RowOrder::ascendingColumns), 1, 6,
                       std::vector<int32_t>(c.n, 0));
        EXPECT_EQ(result.nodes, c.expected) << c.name;
        EXPECT_EQ(result.labelsAfter, std::vector<int32_t>(c.n, 0)) << c.name;
    }
}

// Weights 1: the square 1-5-7-6 through the hub 7 (263 entries, its 260
// leaves in an aggregate already) ties with 1-2-3-4, met first, and wins by
// its chord 7-1 (5 entries inside against 4): the hub's count comes from the
// rows of the members before it.
TEST(CycleSearch, ATieIsWonByTheEntriesOfAHubsRow) {
    std::vector<Triple> edges = {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 1, 1}, {1, 5, 1},
                                 {5, 7, 1}, {7, 6, 1}, {6, 1, 1}, {7, 1, 1}};
    for (int32_t leaf = 8; leaf <= 267; ++leaf) edges.push_back({7, leaf, 1});
    std::vector<int32_t> labels(267, 0);
    std::fill(labels.begin() + 7, labels.end(), 268);
    const SearchResult result =
        searchFrom(undirected(267, edges, testing::RowOrder::ascendingColumns), 1, 4, labels);
    EXPECT_EQ(result.nodes, (std::vector<int32_t>{1, 5, 7, 6}));
    EXPECT_EQ(result.weight, 5.0);
    EXPECT_EQ(result.entryValues, EntryValues::shared);
}

// A hub (node 1, 302 entries) and the nodes it is counted against: short
// rows (2, listed twice, and 3), rows of more than 8 entries taken from the
// table of pairs (301 next to the hub, 302 not), and 342, longer than the
// hub, next to it: counting that pair costs the hub's own row, so the first
// call gives up (-1) and the next takes the pair from the table.
TEST(CountListedFromMirrors, CountsAHubsEntriesInTheGivenNodesRows) {
    std::vector<Triple> triples;
    const auto link = [&](int32_t a, int32_t b) {
        triples.push_back({a, b, 1});
        triples.push_back({b, a, 1});
    };
    const auto linkRange = [&](int32_t a, int32_t first, int32_t last) {
        for (int32_t b = first; b <= last; ++b) link(a, b);
    };
    linkRange(1, 2, 301);
    link(1, 2);
    link(1, 342);
    linkRange(301, 303, 321);
    linkRange(302, 322, 341);
    linkRange(342, 343, 662);
    const TestMatrix matrix = fromTriples(662, triples);
    const RowStartMatrix graph = matrix.view();
    const RowSpan hub = rowSpan(graph, 1);
    ASSERT_EQ(rowLength(hub), 302);
    PairCounts pairs;
    const struct {
        std::vector<int32_t> given;
        int64_t expected;
    } calls[] = {
        {{2, 3, 301}, 4}, {{302, 3}, 1}, {{2, 301, 302}, 3}, {{342, 3}, -1}, {{342, 3}, 2}};
    for (const auto& call : calls) {
        int64_t work = 0;
        EXPECT_EQ(countListedFromMirrors(graph, hub, 1, call.given.data(),
                                         static_cast<int32_t>(call.given.size()), pairs, work),
                  call.expected)
            << "given " << call.given[0] << ", ...";
        EXPECT_GT(work, 0);
    }
}

TEST(AggregateWeight, TheLaterMembersRowCountsAndLabelsComeBack) {
    // Row 1 holds b = 3 for node 2, row 2 holds a = 5 for node 1, diagonals
    // and an entry to non-member 3 never count, a repeated entry counts twice.
    const TestMatrix graph = fromTriples(
        3, {{1, 1, 9}, {1, 2, 3}, {1, 3, 4}, {2, 1, 5}, {2, 1, 0.5}, {2, 2, 9}, {3, 1, 4}});
    std::vector<int32_t> labels = {-1, -3, 0};
    std::vector<int32_t> scratch;
    NodeList list = createNodeList(2);
    list.nodes = {1, 2};
    list.count = 2;
    EXPECT_EQ(aggregateWeight(list, graph.view(), labels.data(), scratch), 5.5);
    list.nodes = {2, 1};
    EXPECT_EQ(aggregateWeight(list, graph.view(), labels.data(), scratch), 3.0);
    EXPECT_EQ(labels, (std::vector<int32_t>{-1, -3, 0}));
}

// Equal bits, not equal values: +0.0 and -0.0 differ, a NaN matches its own
// bits only. A difference anywhere counts, in the first block of values or
// the last.
TEST(ValuesShareBits, EveryValueMustHaveTheFirstOnesBits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double otherNan = nan;
    uint64_t bits;
    std::memcpy(&bits, &otherNan, sizeof bits);
    bits ^= 1;  // another payload
    std::memcpy(&otherNan, &bits, sizeof bits);
    struct ValuesCase {
        std::vector<double> values;
        bool shared;
    };
    const ValuesCase cases[] = {
        {{}, false},          {{2.5}, true},      {{1, 1, 1}, true},       {{1, 1, 2}, false},
        {{0.0, -0.0}, false}, {{nan, nan}, true}, {{nan, otherNan}, false}};
    for (const ValuesCase& c : cases) {
        EXPECT_EQ(valuesShareBits(c.values.data(), static_cast<int32_t>(c.values.size())), c.shared)
            << c.values.size() << " values";
    }
    for (const size_t differing : {size_t{1}, size_t{1023}, size_t{1024}, size_t{4999}}) {
        std::vector<double> values(5000, 0.75);
        EXPECT_TRUE(valuesShareBits(values.data(), 5000));
        values[differing] = 0.5;
        EXPECT_FALSE(valuesShareBits(values.data(), 5000)) << "value " << differing;
    }
}

}  // namespace
}  // namespace coarsen
