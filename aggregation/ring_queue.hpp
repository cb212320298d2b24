// RingQueue: a bounded first-in first-out ring of node numbers, with a flag
// that tells a full ring from an empty one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "working_memory.hpp"

namespace coarsen {

/// What a pop from an empty queue gives, and so a seed draw that found
/// nothing: no node (nodes are numbered from 1).
constexpr int32_t noNode = -1;

/// Items lie in the slots after head up to and including tail, with
/// wrap-around, oldest first. tail == head means empty unless full.
struct RingQueue {
    int32_t capacity = 0;
    WorkingVector<int32_t>
        items;         ///< capacity slots of node numbers (1-based), undefined until pushed
    int32_t tail = 0;  ///< slot of the most recently pushed item
    int32_t head = 0;  ///< slot of the most recently popped item
    bool full = false;
};

/// An empty queue of `capacity` slots (0 or more).
RingQueue createRingQueue(int32_t capacity);

inline bool isEmpty(const RingQueue& queue) { return queue.tail == queue.head && !queue.full; }

/// Appends x unless the queue is full (then nothing changes). capacity >= 1.
inline void push(RingQueue& queue, int32_t x) {
    if (queue.full) {
        return;
    }
    queue.tail = queue.tail + 1 == queue.capacity ? 0 : queue.tail + 1;
    queue.items[static_cast<size_t>(queue.tail)] = x;
    queue.full = queue.tail == queue.head;
}

/// The oldest item, removed; noNode (-1) when the queue is empty.
inline int32_t pop(RingQueue& queue) {
    if (queue.full) {
        queue.full = false;
    } else if (queue.tail == queue.head) {
        return noNode;
    }
    queue.head = queue.head + 1 == queue.capacity ? 0 : queue.head + 1;
    return queue.items[static_cast<size_t>(queue.head)];
}

/// The item that the (k+1)-th pop would give (k = 0: the next one), without
/// popping; noNode when the queue holds k items or fewer (and for k < 0).
inline int32_t queuedAhead(const RingQueue& queue, int32_t k) {
    int32_t held = queue.tail - queue.head;
    if (queue.full) {
        held = queue.capacity;
    } else if (held < 0) {
        held += queue.capacity;
    }
    if (k < 0 || k >= held) {
        return noNode;
    }
    // head + 1 + k < 2 capacity: one wrap at most, in 64 bits near 2^31.
    const int64_t slot = static_cast<int64_t>(queue.head) + 1 + k;
    return queue.items[static_cast<size_t>(slot < queue.capacity ? slot : slot - queue.capacity)];
}

/// Doubles the capacity and keeps, in order, only the items whose label is
/// free (0); the survivors lie in slots 1..count, tail = count, head = 0,
/// full false. labels: n elements, read. A capacity of 2^30 or more cannot
/// be doubled in int32: std::bad_alloc, the queue unchanged.
/// A queue of capacity 0 grows to 1 slot instead (doubling would leave it
/// without room, and the caller pushes right after compacting); which slot
/// count a queue has never changes the order it gives its items back in.
void compact(RingQueue& queue, const int32_t* labels);

}  // namespace coarsen
