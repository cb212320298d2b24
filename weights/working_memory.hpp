// Working arrays of the module. The large ones are fresh memory in every call
// (the call releases them at its end), and the first touch of fresh memory
// costs a page fault per 4 KiB page, several times the cost of the pass that
// writes it. Arrays of 2 MiB or more are therefore aligned to 2 MiB and
// offered to the kernel as transparent huge pages, which take one fault per
// 2 MiB; small ones come from operator new as usual.
//
// Working arrays are also created without a zero fill (see construct): each
// is written in full by the pass that makes it.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace coarsen {

/// A std::allocator in all but where large blocks come from and that
/// resize() leaves new elements undefined.
template <typename T>
struct WorkingAllocator {
    using value_type = T;

    static constexpr size_t hugePage = size_t{2} << 20;

    // Huge pages are a Linux facility; elsewhere (and for small blocks)
    // every block comes from operator new.
    static bool onHugePages(size_t bytes) {
#if defined(__linux__)
        return bytes >= hugePage;
#else
        (void)bytes;
        return false;
#endif
    }

    WorkingAllocator() = default;
    template <typename U>
    WorkingAllocator(const WorkingAllocator<U>&) {}

    T* allocate(size_t count) {
        if (count > static_cast<size_t>(-1) / sizeof(T) - hugePage) {
            throw std::bad_alloc();
        }
        const size_t bytes = count * sizeof(T);
        if (!onHugePages(bytes)) {
            return static_cast<T*>(::operator new(bytes));
        }
#if defined(__linux__)
        const size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
        void* memory = std::aligned_alloc(hugePage, rounded);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
#if defined(MADV_HUGEPAGE)
        madvise(memory, rounded, MADV_HUGEPAGE);  // a hint: failure only costs speed
#endif
        return static_cast<T*>(memory);
#else
        return nullptr;  // not reached: onHugePages is false
#endif
    }

    void deallocate(T* memory, size_t count) {
        if (!onHugePages(count * sizeof(T))) {
            ::operator delete(memory);
        } else {
            std::free(memory);
        }
    }

    // resize() without a value leaves the elements undefined instead of
    // zeroing them: every working array is written in full by its pass
    // before it is read, so a zero fill would be one more pass for nothing.
    template <typename U>
    void construct(U* element) noexcept {
        ::new (static_cast<void*>(element)) U;
    }
    template <typename U, typename... Values>
    void construct(U* element, Values&&... values) {
        ::new (static_cast<void*>(element)) U(std::forward<Values>(values)...);
    }

    template <typename U>
    bool operator==(const WorkingAllocator<U>&) const { return true; }
    template <typename U>
    bool operator!=(const WorkingAllocator<U>&) const { return false; }
};

/// A working array: a std::vector whose large blocks sit on huge pages.
template <typename T>
using WorkingVector = std::vector<T, WorkingAllocator<T>>;

}  // namespace coarsen
