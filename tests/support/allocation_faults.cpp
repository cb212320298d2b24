#include "allocation_faults.hpp"

#include <cstdlib>
#include <new>

#include "standin_host.hpp"

namespace {

bool armed = false;
long budget = 0;
long made = 0;

void* allocate(std::size_t size) {
    if (armed && !standin::insideHost()) {
        ++made;
        if (made > budget) {
            throw std::bad_alloc();
        }
    }
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

}  // namespace

// Every form of operator new and delete is replaced, so that each block is
// released by the allocator that made it (the standard library takes
// temporary buffers through the nothrow forms).
void* operator new(std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace coarsen::testing {

void failAllocationsAfter(long count) {
    budget = count;
    made = 0;
    armed = true;
}

void disarmAllocationFaults() { armed = false; }

long moduleAllocations() { return made; }

}  // namespace coarsen::testing
