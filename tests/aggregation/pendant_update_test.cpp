// Pendant aggregates and the degree update.
#include <gtest/gtest.h>

#include <vector>

#include "degree_buckets.hpp"
#include "degree_update.hpp"
#include "pendant_aggregate.hpp"
#include "test_graphs.hpp"

namespace coarsen {
namespace {

using testing::fromTriples;
using testing::TestMatrix;

// Node numbers start at 1 and the label of node i is labels[i - 1], with 0 meaning free. The scan
// follows the row's stored order, not ascending columns, and returns 0, which is no node's number,
// when it finds nobody.
TEST(FirstFreeNeighbour, FirstFreeColumnInRowOrder) {
    const TestMatrix graph =
        fromTriples(4, {{1, 3, 1}, {1, 1, 1}, {1, 2, 1}, {2, 1, 1}, {3, 1, 1}});
    // Node 3 is aggregated, so the first entry of row 1 is passed over and the diagonal comes
    // next. Once node 1 has a label too, the last entry, 2, is left.
    std::vector<int32_t> labels = {0, 0, 5, 0};
    EXPECT_EQ(firstFreeNeighbour(graph.view(), labels.data(), 1), 1);  // its own diagonal
    labels[0] = 5;
    EXPECT_EQ(firstFreeNeighbour(graph.view(), labels.data(), 1), 2);
    EXPECT_EQ(firstFreeNeighbour(graph.view(), labels.data(), 2), 0);  // all aggregated
    EXPECT_EQ(firstFreeNeighbour(graph.view(), labels.data(), 4), 0);  // row marked -1
}

TEST(PendantAggregate, ThePartnersDegreeTwoNeighboursJoinUpToMaxSize) {
    // Seed 1, partner 2 listing 1, 2, 3, 4, 5, 6, 7: 3, 5, 6 free of degree 2,
    // 4 free of degree 3, 7 aggregated with degree 2.
    const TestMatrix graph = fromTriples(
        7,
        {{1, 2, 1}, {2, 1, 1}, {2, 2, 1}, {2, 3, 1}, {2, 4, 1}, {2, 5, 1}, {2, 6, 1}, {2, 7, 1}});
    // Set by hand, not counted: rows 3 to 7 are empty in the graph, so candidates are judged by
    // this array and not by row length.
    const std::vector<int32_t> degree = {1, 6, 2, 3, 2, 2, 2};
    const std::vector<int32_t> labels = {0, 0, 0, 0, 0, 0, 7};
    struct Case {
        int32_t maxSize;
        std::vector<int32_t> expected;
    };
    // The list stops growing when it is full: with maxSize 4, seed and partner leave two places,
    // which 3 and 5 take, and 6 stays out.
    for (const Case& c :
         {Case{2, {1, 2}}, Case{3, {1, 2, 3}}, Case{4, {1, 2, 3, 5}}, Case{10, {1, 2, 3, 5, 6}}}) {
        NodeList list = createNodeList(c.maxSize);
        std::vector<int32_t> working = labels;
        formPendantAggregate(list, graph.view(), working.data(), degree.data(), 1, c.maxSize);
        std::vector<int32_t> expectedSlots = c.expected;
        expectedSlots.resize(static_cast<size_t>(c.maxSize), 0);
        EXPECT_EQ(list.nodes, expectedSlots) << "maxSize " << c.maxSize;
        EXPECT_EQ(list.count, static_cast<int32_t>(c.expected.size())) << "maxSize " << c.maxSize;
        EXPECT_EQ(working, labels) << "maxSize " << c.maxSize;
    }
    // A partner of remaining degree 2 takes nobody else along.
    std::vector<int32_t> partnerOfTwo = degree;
    // Nodes 3, 5 and 6 still have degree 2 and maxSize 10 leaves room, so it is the partner's own
    // degree that keeps them out.
    partnerOfTwo[1] = 2;
    NodeList list = createNodeList(10);
    std::vector<int32_t> working = labels;
    formPendantAggregate(list, graph.view(), working.data(), partnerOfTwo.data(), 1, 10);
    EXPECT_EQ(list.count, 2);
}

TEST(PendantAggregate, ASeedWithoutAFreeColumnStandsAlone) {
    // Possible only with degrees that disagree with the labels.
    const TestMatrix graph = fromTriples(2, {{1, 2, 1}, {2, 1, 1}});
    const std::vector<int32_t> degree = {1, 1};
    // degree[0] claims a free neighbour, but the one column of row 1 is node 2, labelled 4. The
    // list then holds the seed alone.
    std::vector<int32_t> labels = {0, 4};
    NodeList list = createNodeList(3);
    formPendantAggregate(list, graph.view(), labels.data(), degree.data(), 1, 3);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.nodes, (std::vector<int32_t>{1, 0, 0}));
}

// Joins the ends and lists each row's two neighbours in ascending order: for n = 6, row 1 gets 2
// and 6, row 6 gets 1 and 5. n must be at least 3; with 2 both neighbours are the same node and
// each row would repeat it.
TestMatrix cycle(int32_t n) {
    std::vector<testing::Triple> triples;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t before = i == 1 ? n : i - 1;
        const int32_t after = i == n ? 1 : i + 1;
        triples.push_back({i, std::min(before, after), 1});
        triples.push_back({i, std::max(before, after), 1});
    }
    return fromTriples(n, triples);
}

// Takes the queue by value, so the pops empty a copy and the caller's bucket keeps its items.
std::vector<int32_t> contents(RingQueue queue) {
    std::vector<int32_t> items;
    while (!isEmpty(queue)) items.push_back(pop(queue));
    return items;
}

TEST(UpdateDegrees, SixCycleQueuesBothEndsInFirstTouchOrder) {
    const TestMatrix graph = cycle(6);
    std::vector<int32_t> degree(6);
    DegreeBuckets buckets = buildDegreeBuckets(4, 6, graph.view(), degree.data());
    std::vector<int32_t> labels = {1, 1, 0, 0, 0, 0};
    NodeList best = createNodeList(4);
    best.nodes = {1, 2, 0, 0};
    best.count = 2;
    WorkingVector<int32_t> frontier;
    updateDegrees(graph.view(), best, 1, buckets, degree.data(), labels.data(), frontier);
    // Row 1 lists 2 and 6, row 2 lists 1 and 3, so 6 is touched before 3. Each falls from degree 2
    // to 1; node 4 has no member as neighbour and keeps 2.
    EXPECT_EQ(contents(buckets[1]), (std::vector<int32_t>{6, 3}));
    EXPECT_EQ(degree[2], 1);
    EXPECT_EQ(degree[5], 1);
    EXPECT_EQ(degree[3], 2);
    EXPECT_TRUE(frontier.empty());
}

TEST(UpdateDegrees, NeighboursLeftWithoutFreeNeighboursAreAbsorbed) {
    // Star, centre 1, after the pair {2, 1}: leaves 3..6 join aggregate 2.
    std::vector<testing::Triple> triples;
    for (int32_t leaf = 2; leaf <= 6; ++leaf) triples.push_back({1, leaf, 1});
    for (int32_t leaf = 2; leaf <= 6; ++leaf) triples.push_back({leaf, 1, 1});
    const TestMatrix graph = fromTriples(6, triples);
    std::vector<int32_t> degree(6);
    // Buckets end at maxSize: the centre has degree 5 but goes into bucket 2, the last one.
    DegreeBuckets buckets = buildDegreeBuckets(2, 6, graph.view(), degree.data());
    std::vector<int32_t> labels = {2, 2, 0, 0, 0, 0};
    NodeList best = createNodeList(2);
    best.nodes = {2, 1};
    best.count = 2;
    WorkingVector<int32_t> frontier;
    updateDegrees(graph.view(), best, 2, buckets, degree.data(), labels.data(), frontier);
    // Each leaf from 3 to 6 had the centre as its one neighbour, so its degree falls from 1 to 0
    // and it takes the aggregate's label. maxSize does not limit this: six nodes share label 2
    // although maxSize is 2.
    EXPECT_EQ(labels, std::vector<int32_t>(6, 2));
    // No bucket received anything.
    EXPECT_EQ(contents(buckets[1]), (std::vector<int32_t>{2, 3, 4, 5, 6}));
    // Labelling a node does not take it out of its queue, so whoever pops from a bucket must still
    // look at the labels.
    EXPECT_EQ(contents(buckets[2]), (std::vector<int32_t>{1}));
}

TEST(UpdateDegrees, TouchesCountPerEntryAndAFullBucketIsCompactedFirst) {
    // Node 5 (degree 3) lists members 1 and 2; node 6 (degree 7) one member;
    // maxSize 4. Bucket 1 arrives full with a labelled node 3 and a free 4.
    const TestMatrix graph = fromTriples(13, {{1, 5, 1},
                                              {1, 6, 1},
                                              {2, 5, 1},
                                              {5, 1, 1},
                                              {5, 2, 1},
                                              {5, 7, 1},
                                              {6, 1, 1},
                                              {6, 8, 1},
                                              {6, 9, 1},
                                              {6, 10, 1},
                                              {6, 11, 1},
                                              {6, 12, 1},
                                              {6, 13, 1}});
    std::vector<int32_t> degree(13);
    DegreeBuckets buckets = buildDegreeBuckets(4, 13, graph.view(), degree.data());
    std::vector<int32_t> labels(13, 0);
    labels[0] = labels[1] = 1;
    labels[2] = 9;
    // Replaces the bucket just built with a full one of two slots, so the push of node 5 finds no
    // room.
    buckets[1] = createRingQueue(2);
    push(buckets[1], 3);
    push(buckets[1], 4);
    NodeList best = createNodeList(4);
    best.nodes = {1, 2, 0, 0};
    best.count = 2;
    WorkingVector<int32_t> frontier;
    updateDegrees(graph.view(), best, 1, buckets, degree.data(), labels.data(), frontier);
    // Both members list node 5, which loses 2 of its 3; one lists node 6, which goes from 7 to 6.
    EXPECT_EQ(degree[4], 1);
    EXPECT_EQ(degree[5], 6);
    // A push onto a full queue is dropped, so room must be made before 5 goes in: labelled 3 is
    // removed, free 4 stays, and two slots become four.
    EXPECT_EQ(buckets[1].capacity, 4);
    EXPECT_EQ(contents(buckets[1]), (std::vector<int32_t>{4, 5}));
    RingQueue top = buckets[4];
    std::vector<int32_t> topItems = contents(top);
    EXPECT_EQ(topItems.back(), 6);
}

TEST(UpdateDegrees, AnEmptyAggregateChangesNothing) {
    const TestMatrix graph = cycle(4);
    std::vector<int32_t> degree(4);
    DegreeBuckets buckets = buildDegreeBuckets(4, 4, graph.view(), degree.data());
    std::vector<int32_t> labels(4, 0);
    // A new list has count 0, so there is no member whose row could touch a neighbour.
    NodeList best = createNodeList(4);
    WorkingVector<int32_t> frontier;
    updateDegrees(graph.view(), best, 1, buckets, degree.data(), labels.data(), frontier);
    EXPECT_EQ(degree, (std::vector<int32_t>{2, 2, 2, 2}));
    EXPECT_EQ(contents(buckets[2]), (std::vector<int32_t>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace coarsen
