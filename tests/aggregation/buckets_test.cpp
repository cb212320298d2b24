// Degree buckets: degrees, exact initial capacities, order, seed selection,
// and the rows the seed lookahead follows.
#include <gtest/gtest.h>

#include <vector>

#include "degree_buckets.hpp"
#include "labels.hpp"
#include "seed_lookahead.hpp"
#include "test_graphs.hpp"

namespace coarsen {
namespace {

using testing::fromTriples;
using testing::TestMatrix;

TestMatrix star() {
    // Centre 1, leaves 2..6, no diagonal.
    std::vector<testing::Triple> triples;
    for (int32_t leaf = 2; leaf <= 6; ++leaf) triples.push_back({1, leaf, 1.0});
    for (int32_t leaf = 2; leaf <= 6; ++leaf) triples.push_back({leaf, 1, 1.0});
    return fromTriples(6, triples);
}

std::vector<int32_t> contents(RingQueue queue) {
    std::vector<int32_t> items;
    while (!isEmpty(queue)) items.push_back(pop(queue));
    return items;
}

std::vector<int32_t> capacities(const DegreeBuckets& buckets) {
    std::vector<int32_t> result;
    for (const RingQueue& bucket : buckets) result.push_back(bucket.capacity);
    return result;
}

TEST(DegreeBuckets, StarWithMaxSizeTwo) {
    const TestMatrix graph = star();
    std::vector<int32_t> degree(6);
    DegreeBuckets buckets = buildDegreeBuckets(2, 6, graph.view(), degree.data());
    EXPECT_EQ(degree, (std::vector<int32_t>{5, 1, 1, 1, 1, 1}));
    EXPECT_EQ(capacities(buckets), (std::vector<int32_t>{3, 11, 10}));
    EXPECT_EQ(contents(buckets[1]), (std::vector<int32_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(contents(buckets[2]), (std::vector<int32_t>{1}));
    std::vector<int32_t> labels(6, 0);
    EXPECT_EQ(nextSeed(buckets, labels.data()), 2);
}

TEST(DegreeBuckets, PathWithDiagonalsStopsAtTheLargestDegree) {
    // Path 1-2-3 with diagonal entries, maxSize 7: degrees 2, 3, 2. The
    // capacities of buckets 0..3 are those of maxSize + 1 buckets; buckets
    // 4..7 could never be filled and are not made.
    const TestMatrix graph = fromTriples(
        3, {{1, 1, 2}, {1, 2, 1}, {2, 1, 1}, {2, 2, 2}, {2, 3, 1}, {3, 2, 1}, {3, 3, 2}});
    std::vector<int32_t> degree(3);
    DegreeBuckets buckets = buildDegreeBuckets(7, 3, graph.view(), degree.data());
    EXPECT_EQ(degree, (std::vector<int32_t>{2, 3, 2}));
    EXPECT_EQ(capacities(buckets), (std::vector<int32_t>{0, 0, 3, 2}));
    EXPECT_EQ(contents(buckets[2]), (std::vector<int32_t>{1, 3}));
}

// A star whose centre's degree reaches maxSize: with n (b+1) / maxSize of
// room per bucket the capacities would add up to about n^2 / 2.
TEST(DegreeBuckets, RoomStaysLinearWhenTheLongestRowReachesMaxSize) {
    const int32_t n = 2000;
    std::vector<testing::Triple> triples;
    for (int32_t leaf = 2; leaf <= n; ++leaf) triples.push_back({1, leaf, 1.0});
    for (int32_t leaf = 2; leaf <= n; ++leaf) triples.push_back({leaf, 1, 1.0});
    const TestMatrix graph = fromTriples(n, triples);
    std::vector<int32_t> degree(static_cast<size_t>(n));
    for (int32_t maxSize : {n - 2, 40, 5}) {
        const DegreeBuckets buckets = buildDegreeBuckets(maxSize, n, graph.view(), degree.data());
        int64_t slots = 0;
        for (const RingQueue& bucket : buckets) slots += bucket.capacity;
        EXPECT_LE(slots, 5 * int64_t{n} + static_cast<int64_t>(buckets.size()))
            << "maxSize " << maxSize;
        EXPECT_EQ(contents(buckets[1]).size(), static_cast<size_t>(n - 1)) << "maxSize " << maxSize;
    }
}

TEST(DegreeBuckets, HighDegreesShareTheLastBucketAndEmptyRowsComeFirst) {
    // Node 1 (degree 3) and node 4 (degree 2) with maxSize 2; node 5 has a
    // row marked -1 and node 6 a zero-length row.
    const TestMatrix base = fromTriples(
        6, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {4, 4, 1}});
    TestMatrix graph = base;
    graph.rowStart[5] = graph.nnz();  // node 6: start nnz, no entries
    std::vector<int32_t> degree(6);
    DegreeBuckets buckets = buildDegreeBuckets(2, 6, graph.view(), degree.data());
    EXPECT_EQ(degree, (std::vector<int32_t>{3, 1, 1, 2, 0, 0}));
    EXPECT_EQ(contents(buckets[2]), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(contents(buckets[0]), (std::vector<int32_t>{5, 6}));
}

TEST(DegreeBuckets, NextSeedDropsLabelledNodesOnly) {
    const TestMatrix graph = star();
    std::vector<int32_t> degree(6);
    DegreeBuckets buckets = buildDegreeBuckets(2, 6, graph.view(), degree.data());
    std::vector<int32_t> labels = {0, 9, 9, 0, 0, 9};
    EXPECT_EQ(nextSeed(buckets, labels.data()), 4);
    EXPECT_EQ(contents(buckets[1]), (std::vector<int32_t>{5, 6}));
    std::vector<int32_t> all(6, 9);
    DegreeBuckets again = buildDegreeBuckets(2, 6, graph.view(), degree.data());
    EXPECT_EQ(nextSeed(again, all.data()), -1);
    EXPECT_EQ(nextSeed(again, all.data()), -1);
}

// The lookahead follows the first lookaheadColumns entries of a free node's
// row, and no entry of a node that is taken, of noNode, of a row marked -1
// or of a zero-length row. Node 1's row holds 10 entries, nodes 2..11 one
// each; node 12 is marked -1, node 13 a zero-length last row.
TEST(SeedLookahead, FollowsTheFirstColumnsOfFreeNodesOnly) {
    TestMatrix graph;
    graph.n = 13;
    graph.rowStart.push_back(0);
    for (int32_t leaf = 2; leaf <= 11; ++leaf) graph.colIndex.push_back(leaf);
    for (int32_t leaf = 2; leaf <= 11; ++leaf) {
        graph.rowStart.push_back(graph.nnz());
        graph.colIndex.push_back(1);
    }
    graph.rowStart.push_back(noRowStart);
    graph.rowStart.push_back(graph.nnz());
    graph.value.assign(static_cast<size_t>(graph.nnz()), 1.0);
    std::vector<int32_t> labels(13, freeLabel);
    labels[2] = 3;  // node 3 belongs to an aggregate
    struct Case {
        int32_t node;
        int32_t first;
        int32_t length;
    };
    const Case cases[] = {{1, 0, lookaheadColumns}, {2, 10, 1}, {11, 19, 1}, {3, 0, 0},
                          {noNode, 0, 0},           {12, 0, 0}, {13, 0, 0}};
    for (const Case& c : cases) {
        const RowSpan span = followedColumns(graph.view(), labels.data(), c.node);
        EXPECT_EQ(rowLength(span), c.length) << "node " << c.node;
        if (c.length > 0) {
            EXPECT_EQ(span.first, c.first) << "node " << c.node;
        }
    }
}

}  // namespace
}  // namespace coarsen
