// Cycle search: which closed path wins, the weight rule, the marks.
#include <gtest/gtest.h>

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
    SearchWorkspace workspace = createSearchWorkspace(matrix.n, maxSize, maxSize);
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
