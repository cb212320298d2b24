// NodeList and RingQueue: reset, copy, ring order, full flag, compaction.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "node_list.hpp"
#include "ring_queue.hpp"

namespace coarsen {
namespace {

TEST(NodeList, ResetEmptiesEverySlot) {
    NodeList list = createNodeList(4);
    list.nodes = {7, 3, 9, 0};
    list.count = 3;
    list.weight = 2.5;
    resetNodeList(list);
    EXPECT_EQ(list.nodes, (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.weight, 0.0);
    EXPECT_EQ(list.capacity, 4);
}

TEST(NodeList, CopyOfAShorterListZeroesTheTargetsTail) {
    NodeList source = createNodeList(4);
    source.nodes = {5, 6, 0, 0};
    source.count = 2;
    source.weight = 1.5;
    NodeList target = createNodeList(4);
    target.nodes = {1, 2, 3, 0};
    target.count = 3;
    // Slot 2 of the target held 3 and lies beyond the new count of 2. It must become 0 because
    // slots past count are kept at 0.
    copyNodeList(source, target);
    EXPECT_EQ(target.nodes, (std::vector<int32_t>{5, 6, 0, 0}));
    EXPECT_EQ(target.count, 2);
    EXPECT_EQ(target.weight, 1.5);
    // The target has storage of its own, so a later change to one list does not reach the other.
    EXPECT_NE(target.nodes.data(), source.nodes.data());
}

// Drains the caller's own queue and stops at the -1 that pop gives when nothing is left, so -1
// cannot be used as an item.
std::vector<int32_t> popAll(RingQueue& queue) {
    std::vector<int32_t> popped;
    for (int32_t x = pop(queue); x != -1; x = pop(queue)) {
        popped.push_back(x);
    }
    return popped;
}

TEST(RingQueue, CapacityThreeFillsAndDropsTheFourthPush) {
    RingQueue queue = createRingQueue(3);
    push(queue, 1);
    push(queue, 2);
    push(queue, 3);
    // tail moves on before each store, so the items land in slots 1, 2 and 0. Now tail equals
    // head, just as in an empty queue, and the flag is what tells the two states apart.
    EXPECT_TRUE(queue.full);
    EXPECT_EQ(queue.tail, 0);
    EXPECT_EQ(queue.head, 0);
    push(queue, 4);
    EXPECT_EQ(popAll(queue), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(isEmpty(queue));
}

TEST(RingQueue, CapacityOneUsesSlotZeroAndAFreedSlotTakesThePushAtOnce) {
    RingQueue queue = createRingQueue(1);
    push(queue, 8);
    EXPECT_TRUE(queue.full);
    EXPECT_EQ(queue.tail, 0);
    EXPECT_EQ(pop(queue), 8);
    EXPECT_TRUE(isEmpty(queue));
    RingQueue three = createRingQueue(3);
    for (int32_t x : {1, 2, 3}) push(three, x);
    EXPECT_EQ(pop(three), 1);
    // The pop freed slot 1 and this push takes it, which brings tail level with head again; the
    // oldest item is now 2.
    push(three, 4);
    EXPECT_TRUE(three.full);
    EXPECT_EQ(popAll(three), (std::vector<int32_t>{2, 3, 4}));
}

// queuedAhead(queue, k) is the (k+1)-th pop, for every k of every state a
// ring passes through: empty, filled from slot 0, wrapped past its last
// slot, full (tail == head), and a queue of one slot; beyond the items (and
// for k < 0) it is noNode.
TEST(RingQueue, QueuedAheadNamesTheItemEachLaterPopGives) {
    struct Case {
        const char* name;
        int32_t capacity;
        int32_t pushedBefore;  // pushed, then popped again, to move head and tail
        std::vector<int32_t> items;
    };
    const Case cases[] = {
        {"empty", 4, 0, {}},
        {"from slot 1", 5, 0, {11, 12, 13}},
        {"wrapped", 5, 4, {21, 22, 23, 24}},
        {"full, filled from slot 1", 3, 0, {31, 32, 33}},
        {"full and wrapped", 4, 3, {41, 42, 43, 44}},
        {"one slot", 1, 1, {51}},
    };
    for (const Case& c : cases) {
        RingQueue queue = createRingQueue(c.capacity);
        // Pushing and then popping the same number leaves head and tail together at a later slot:
        // with capacity 5 and four pushes both stand at 4, so 21 to 24 go into slots 0 to 3.
        // pushedBefore must not exceed the capacity, or the surplus is dropped.
        for (int32_t k = 0; k < c.pushedBefore; ++k) push(queue, 99);
        for (int32_t k = 0; k < c.pushedBefore; ++k) pop(queue);
        for (const int32_t x : c.items) push(queue, x);
        const int32_t held = static_cast<int32_t>(c.items.size());
        std::vector<int32_t> ahead;
        // Runs from one before the first item to two past the last. In the full queue of three, k
        // = 3 would wrap round to 31 again, so k has to be checked against the number of items
        // held.
        for (int32_t k = -1; k <= held + 1; ++k) ahead.push_back(queuedAhead(queue, k));
        std::vector<int32_t> expected = {noNode};
        expected.insert(expected.end(), c.items.begin(), c.items.end());
        expected.insert(expected.end(), {noNode, noNode});
        EXPECT_EQ(ahead, expected) << c.name;
        EXPECT_EQ(popAll(queue), c.items) << c.name << ": queuedAhead changed the queue";
    }
}

TEST(RingQueue, CompactKeepsFreeNodesInOrderAndDoubles) {
    // labels: node 7 aggregated, 5 and 9 free.
    std::vector<int32_t> labels(10, 0);
    labels[6] = 3;
    RingQueue queue = createRingQueue(3);
    for (int32_t x : {5, 7, 9}) push(queue, x);
    compact(queue, labels.data());
    EXPECT_EQ(queue.capacity, 6);
    // Item 9 was in slot 0. The survivors are laid out afresh from slot 1 with head at 0, since
    // positions wrapped at 3 do not fit a ring of 6.
    EXPECT_EQ(queue.items[1], 5);
    EXPECT_EQ(queue.items[2], 9);
    EXPECT_EQ(queue.tail, 2);
    EXPECT_EQ(queue.head, 0);
    EXPECT_FALSE(queue.full);
    EXPECT_EQ(popAll(queue), (std::vector<int32_t>{5, 9}));
}

TEST(RingQueue, CompactOfOnlyLabelledEmptyAndZeroCapacityQueues) {
    std::vector<int32_t> labels(4, 1);
    RingQueue labelled = createRingQueue(2);
    push(labelled, 1);
    push(labelled, 2);
    compact(labelled, labels.data());
    // The capacity doubles whatever is left inside: 2 becomes 4 with nothing kept, and 5 becomes
    // 10 for a queue that was empty already.
    EXPECT_EQ(labelled.capacity, 4);
    EXPECT_TRUE(isEmpty(labelled));

    RingQueue empty = createRingQueue(5);
    compact(empty, labels.data());
    EXPECT_EQ(empty.capacity, 10);
    EXPECT_TRUE(isEmpty(empty));

    // Zero slots grow to one, so the push after compaction stores.
    RingQueue none = createRingQueue(0);
    compact(none, labels.data());
    EXPECT_EQ(none.capacity, 1);
    push(none, 3);
    EXPECT_EQ(pop(none), 3);
}

TEST(RingQueue, CompactBeyondTheInt32LimitFailsAndLeavesTheQueue) {
    RingQueue queue;  // a capacity of 2^30 without its slots: only the limit is tested
    queue.capacity = 1 << 30;
    // Twice 2^30 is 2^31, one more than an int32_t can hold. The call must fail before it changes
    // the queue, so the capacity and the empty slot array are checked afterwards.
    EXPECT_THROW(compact(queue, nullptr), std::bad_alloc);
    EXPECT_EQ(queue.capacity, 1 << 30);
    EXPECT_TRUE(queue.items.empty());
}

}  // namespace
}  // namespace coarsen
