#include "ring_queue.hpp"

#include <cstddef>
#include <new>

#include "labels.hpp"

namespace coarsen {

RingQueue createRingQueue(int32_t capacity) {
    RingQueue queue;
    queue.items.resize(static_cast<size_t>(capacity));
    queue.capacity = capacity;
    return queue;
}

void compact(RingQueue& queue, const int32_t* labels) {
    constexpr int32_t largestDoublable = (1 << 30) - 1;
    if (queue.capacity > largestDoublable) {
        throw std::bad_alloc();
    }
    const int32_t grown = queue.capacity == 0 ? 1 : 2 * queue.capacity;
    WorkingVector<int32_t> items(static_cast<size_t>(grown));  // may throw: queue unchanged
    int32_t kept = 0;
    while (!isEmpty(queue)) {
        const int32_t node = pop(queue);
        if (labels[node - 1] == freeLabel) {
            ++kept;
            items[static_cast<size_t>(kept)] = node;
        }
    }
    // kept <= old capacity < grown, so slot `kept` exists; a queue grown
    // from 0 to 1 slot keeps nothing and stays at slot 0.
    queue.items.swap(items);
    queue.capacity = grown;
    queue.tail = kept;
    queue.head = 0;
    queue.full = false;
}

}  // namespace coarsen
