// When the driver reads its graph from a copy: the size of the arrays
// against the rule's bytes, and the share of sampled entries joining rows
// far apart.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "graph_copy.hpp"
#include "test_graphs.hpp"

namespace coarsen {
namespace {

using testing::TestMatrix;

TestMatrix unitGraph(int32_t n, const std::vector<std::pair<int32_t, int32_t>>& edges) {
    std::vector<testing::Triple> weighted;
    for (const auto& [a, b] : edges) weighted.push_back({a, b, 1.0});
    return testing::undirected(n, weighted, testing::RowOrder::ascendingColumns);
}

// 64 nodes, every node of degree 2 (nnz 128: arrays of 4 (64 + 128) = 768
// bytes). The ring joins neighbours in the numbering (and 1 with 64); the
// far graph joins i with i + 32 and i + 16; the half graph gives every node
// one neighbour next to it and one 32 away.
constexpr int32_t nodes = 64;
constexpr int64_t arrayBytes = 768;

TestMatrix ring() {
    std::vector<std::pair<int32_t, int32_t>> edges;
    for (int32_t i = 1; i <= nodes; ++i) edges.push_back({i, i % nodes + 1});
    return unitGraph(nodes, edges);
}

TestMatrix farGraph() {
    std::vector<std::pair<int32_t, int32_t>> edges;
    for (int32_t i = 1; i <= nodes; ++i) {
        if ((i - 1) % 32 < 16) edges.push_back({i, (i + 15) % nodes + 1});  // 16 ahead
        if (i <= 32) edges.push_back({i, i + 32});
    }
    return unitGraph(nodes, edges);
}

TestMatrix halfFar(bool oneMoreFarEdge) {
    std::vector<std::pair<int32_t, int32_t>> edges;
    for (int32_t i = 1; i <= nodes; i += 2) edges.push_back({i, i + 1});
    for (int32_t i = 1; i <= 32; ++i) edges.push_back({i, i + 32});
    if (oneMoreFarEdge) edges.push_back({1, 40});
    return unitGraph(nodes, edges);
}

TEST(GraphCopy, TheRuleWeighsTheArraysAndHowFarApartTheirEntriesLie) {
    // nearRows: farBytes at 768 / 64 = 12 bytes a row; 48 bytes are 4 rows.
    const GraphCopyRule fourRows{0, 48};
    struct Case {
        const char* name;
        TestMatrix graph;
        GraphCopyRule rule;
        bool copied;
    };
    const Case cases[] = {
        {"far graph", farGraph(), fourRows, true},
        {"ring: two of 128 entries far (1 and 64)", ring(), fourRows, false},
        {"far graph, arrays of exactly fromBytes", farGraph(), {arrayBytes, 48}, false},
        {"far graph, arrays one byte beyond fromBytes", farGraph(), {arrayBytes - 1, 48}, true},
        {"far graph, 16 rows apart within nearRows", farGraph(), {0, 16 * 12}, false},
        {"far graph, 15 rows within nearRows", farGraph(), {0, 15 * 12}, true},
        {"half of the entries far", halfFar(false), fourRows, false},
        {"more than half far", halfFar(true), fourRows, true},
        {"no entries", unitGraph(nodes, {}), {0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(copiesGraph(c.graph.view(), c.rule), c.copied) << c.name;
    }
}

TEST(GraphCopy, TheDefaultRuleCopiesArraysBeyond16MiB) {
    const GraphCopyRule rule;
    const int64_t quarterBytes = int64_t{4} << 20;  // 16 MiB of 4-byte elements
    EXPECT_FALSE(outgrowsTlbReach(quarterBytes / 8, quarterBytes - quarterBytes / 8, rule));
    EXPECT_TRUE(outgrowsTlbReach(quarterBytes / 8, quarterBytes - quarterBytes / 8 + 1, rule));
    // 4 MiB at 28 bytes a row (a power-law graph of 10^6 nodes and 6 x 10^6
    // entries), and at the largest sizes, whose products need 64 bits.
    EXPECT_EQ(nearRows(1000000, 6000000, rule), 149796);
    EXPECT_EQ(nearRows(2147483647, 2147483647, rule), 524288);
}

// The sample takes a stride of rows on a large graph and at most 64 entries
// of each: a hub whose long row lies far is outweighed by the other rows.
TEST(GraphCopy, TheSampleSpansTheGraphAndCapsLongRows) {
    const int32_t n = 8 * sampledRows;
    std::vector<std::pair<int32_t, int32_t>> edges;
    for (int32_t i = 1; i < n; ++i) edges.push_back({i, i + 1});  // a path: every entry near
    for (int32_t leaf = n / 2; leaf <= n; leaf += 2) edges.push_back({1, leaf});  // a far hub
    const TestMatrix hubbed = unitGraph(n, edges);
    EXPECT_FALSE(copiesGraph(hubbed.view(), {0, 4 * 12}));
    // The far rows at the end of the numbering are sampled too.
    std::vector<std::pair<int32_t, int32_t>> tail;
    for (int32_t i = 1; i < n; ++i) {
        tail.push_back({i, i < n / 4 ? i + 1 : (i + n / 2) % n + 1});
    }
    EXPECT_TRUE(copiesGraph(unitGraph(n, tail).view(), {0, 4 * 12}));
}

}  // namespace
}  // namespace coarsen
