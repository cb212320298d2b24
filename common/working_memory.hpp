// Working arrays of the modules: tables that a call allocates once and
// releases at its end.
//
// They are fresh memory in every call, and the first touch of a fresh 4 KiB
// page costs a fault, several times the cost of the write that touches it.
// So blocks of 2 MiB or more are aligned to 2 MiB and offered to the kernel
// as transparent huge pages (one fault per 2 MiB, and far fewer TLB misses
// on large graphs), and resize() leaves elements undefined: every working
// array is written before it is read, so a zero fill would touch pages for
// nothing. A module's results, fresh memory of the host's that the module
// writes in full, are offered the same way where the gateways create them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace coarsen {

/// The size of a transparent huge page (x86-64 and the usual arm64 kernels).
constexpr size_t hugePageBytes = size_t{2} << 20;

/// The whole huge pages inside the bytes [address, address + bytes): begin
/// rounded up and end rounded down to multiples of hugePageBytes; an empty
/// range (begin == end) when no whole page lies inside. Pages only partly
/// inside are left out, so that nothing outside the range is affected.
struct AddressRange {
    uintptr_t begin;
    uintptr_t end;
};

inline AddressRange wholeHugePagesInside(uintptr_t address, size_t bytes) {
    const uintptr_t last = static_cast<uintptr_t>(-1);
    if (bytes > last - address || address > last - (hugePageBytes - 1)) {
        return {address, address};  // the range would wrap: nothing to offer
    }
    const uintptr_t begin = (address + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
    const uintptr_t end = (address + bytes) / hugePageBytes * hugePageBytes;
    return end > begin ? AddressRange{begin, end} : AddressRange{begin, begin};
}

/// Whether offerHugePages reaches the kernel here (Linux); elsewhere it does
/// nothing, and a caller need not prepare memory for it.
#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr bool hugePagesOffered = true;
#else
constexpr bool hugePagesOffered = false;
#endif

/// Offers the whole huge pages inside [memory, memory + bytes) to the kernel
/// as transparent huge pages (Linux; elsewhere it does nothing). Meant for
/// fresh memory about to be written in full: its first touch then costs one
/// fault per 2 MiB instead of one per 4 KiB page, and far fewer TLB misses
/// follow. A hint: its failure only costs speed, and it changes no byte.
inline void offerHugePages(void* memory, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const AddressRange pages = wholeHugePagesInside(reinterpret_cast<uintptr_t>(memory), bytes);
    if (pages.end > pages.begin) {
        madvise(reinterpret_cast<void*>(pages.begin), pages.end - pages.begin, MADV_HUGEPAGE);
    }
#else
    (void)memory;
    (void)bytes;
#endif
}

/// A std::allocator in all but where large blocks come from and that
/// resize() leaves new elements undefined.
template <typename T>
struct WorkingAllocator {
    using value_type = T;

    static constexpr size_t hugePage = hugePageBytes;

    WorkingAllocator() = default;
    template <typename U>
    WorkingAllocator(const WorkingAllocator<U>&) {}

    // Huge pages are a Linux facility; elsewhere every block is a plain one.
    static bool onHugePages(size_t bytes) {
#if defined(__linux__)
        return bytes >= hugePage;
#else
        (void)bytes;
        return false;
#endif
    }

    T* allocate(size_t count) {
        if (count > (static_cast<size_t>(-1) - hugePage) / sizeof(T)) {
            throw std::bad_alloc();
        }
        const size_t bytes = count * sizeof(T);
        if (!onHugePages(bytes)) {
            return static_cast<T*>(::operator new(bytes));
        }
        const size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
        void* memory = ::operator new (rounded, std::align_val_t{hugePage});
        offerHugePages(memory, rounded);
        return static_cast<T*>(memory);
    }

    void deallocate(T* memory, size_t count) {
        if (!onHugePages(count * sizeof(T))) {
            ::operator delete(memory);
        } else {
            ::operator delete (memory, std::align_val_t{hugePage});
        }
    }

    template <typename U>
    void construct(U* element) noexcept {
        ::new (static_cast<void*>(element)) U;  // default-initialised: undefined for int32_t
    }
    template <typename U, typename... Values>
    void construct(U* element, Values&&... values) {
        ::new (static_cast<void*>(element)) U(std::forward<Values>(values)...);
    }

    template <typename U>
    bool operator==(const WorkingAllocator<U>&) const {
        return true;
    }
    template <typename U>
    bool operator!=(const WorkingAllocator<U>&) const {
        return false;
    }
};

/// Slots of a small table held within a budget: the largest power of two no
/// more than `budget` (at least 1), and no more than `most` (a power of two).
inline size_t slotsWithin(size_t budget, size_t most) {
    size_t slots = 1;
    while (slots < most && 2 * slots <= budget) {
        slots *= 2;
    }
    return slots;
}

/// A working array: resize() leaves new elements undefined, large blocks
/// sit on huge pages.
template <typename T>
using WorkingVector = std::vector<T, WorkingAllocator<T>>;

}  // namespace coarsen
