// The whole aggregation on small graphs whose labels are known.
#include <gtest/gtest.h>

#include <vector>

#include "aggregate_graph.hpp"
#include "test_graphs.hpp"

namespace coarsen {
namespace {

using testing::TestMatrix;
using testing::Triple;

// A graph of unit weights, rows by column.
TestMatrix unitGraph(int32_t n, const std::vector<std::pair<int32_t, int32_t>>& edges,
                     const std::vector<int32_t>& diagonal = {}) {
    // Each undirected edge is given once; the nodes listed in diagonal also get an entry in their
    // own row.
    std::vector<Triple> weighted;
    for (const auto& [a, b] : edges) weighted.push_back({a, b, 1.0});
    return testing::undirected(n, weighted, testing::RowOrder::ascendingColumns, diagonal);
}

std::vector<int32_t> aggregate(const TestMatrix& graph, int32_t maxSize) {
    // Node i has its label at index i - 1. The labels start at 0, and a node with no entries still
    // reads 0 after the call.
    std::vector<int32_t> labels(static_cast<size_t>(graph.n), 0);
    aggregateGraph(labels.data(), maxSize, graph.view());
    return labels;
}

// Needs n of at least 3: with n = 2 the loop and the closing edge would both add {1, 2}.
std::vector<std::pair<int32_t, int32_t>> cycleEdges(int32_t n) {
    std::vector<std::pair<int32_t, int32_t>> edges;
    for (int32_t i = 1; i < n; ++i) edges.push_back({i, i + 1});
    edges.push_back({1, n});
    return edges;
}

TEST(AggregateGraph, KnownLabels) {
    struct Case {
        const char* name;
        TestMatrix graph;
        int32_t maxSize;
        std::vector<int32_t> expected;
    };
    // Each label is the number of the aggregate's seed. In the 6-cycle with maxSize 4, {1, 1, 3,
    // 3, 6, 6} means seeds 1, 3 and 6, the last taking node 5. maxSize does not cap an aggregate's
    // size: the star puts six nodes under label 2 with maxSize 2.
    const std::vector<Case> cases = {
        {"edge and a node without entries", unitGraph(3, {{1, 2}}), 2, {1, 1, 0}},
        {"star absorbs its leaves",
         unitGraph(6, {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}),
         2,
         {2, 2, 2, 2, 2, 2}},
        {"path", unitGraph(3, {{1, 2}, {2, 3}}), 7, {1, 1, 1}},
        {"triangle", unitGraph(3, {{1, 2}, {1, 3}, {2, 3}}), 3, {1, 1, 1}},
        {"6-cycle, maxSize 6", unitGraph(6, cycleEdges(6)), 6, {1, 1, 1, 1, 1, 1}},
        {"6-cycle, maxSize 4", unitGraph(6, cycleEdges(6)), 4, {1, 1, 3, 3, 6, 6}},
        {"diagonal-only node", unitGraph(3, {{1, 2}}, {3}), 2, {1, 1, 3}},
        // Node 3 drops to degree 1 and goes to bucket 1, made with no slot;
        // drawn next, its only free column is its own diagonal.
        {"path with diagonals: a bucket of capacity 0 takes a push",
         unitGraph(3, {{1, 2}, {2, 3}}, {1, 2, 3}),
         7,
         {1, 1, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(aggregate(c.graph, c.maxSize), c.expected) << c.name;
    }
}

TEST(AggregateGraph, AnEmptyRowOfEitherFormKeepsLabelZero) {
    TestMatrix graph = unitGraph(4, {{1, 2}});
    graph.rowStart[2] = graph.nnz();  // node 3: start nnz, no entries; node 4: -1
    // Unlike the node with only a diagonal entry in KnownLabels, which becomes its own seed, nodes
    // 3 and 4 stay at 0.
    EXPECT_EQ(aggregate(graph, 3), (std::vector<int32_t>{1, 1, 0, 0}));
}

TEST(AggregateGraph, AHugeMaxSizeOnASmallGraphActsLikeOneAsLargeAsTheGraph) {
    const TestMatrix graph = testing::randomGraphLaplacian(20, 45, 7);
    const std::vector<int32_t> small = aggregate(graph, 20);
    // Even here n (maxSize + 1) = 20 * 100000001 = 2000000020 fits in an int32.
    EXPECT_EQ(aggregate(graph, 100000000), small);
    EXPECT_EQ(aggregate(graph, 21), small);
}

TEST(AggregateGraph, ALongCycleWithAHugerMaxSizeIsOneAggregate) {
    // Needs no recursion as deep as the cycle.
    const int32_t n = 40000;
    const std::vector<int32_t> labels = aggregate(unitGraph(n, cycleEdges(n)), 50000);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), 1), n);
}

TEST(AggregateGraph, EverySeedNamesItselfOnAGrid) {
    const TestMatrix grid = testing::gridLaplacian2d(30, 20);
    const std::vector<int32_t> labels = aggregate(grid, 4);
    for (size_t i = 0; i < labels.size(); ++i) {
        // Must come before the next check, which uses the label minus 1 as an index; a label of 0
        // would read outside the vector.
        ASSERT_GT(labels[i], 0) << "node " << i + 1;
        // A node labelled 3, say, requires labels[2] to be 3 as well, so that the seed is a member
        // of its own aggregate.
        ASSERT_EQ(labels[static_cast<size_t>(labels[i] - 1)], labels[i]) << "node " << i + 1;
    }
}

}  // namespace
}  // namespace coarsen
