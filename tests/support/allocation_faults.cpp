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

void* operator new(std::size_t size) { return allocate(size); }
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
