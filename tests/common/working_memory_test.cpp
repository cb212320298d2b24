// The huge-page offer of fresh memory: which pages it may touch, and that
// on Linux the kernel receives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mapping_flags.hpp"
#include "working_memory.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace coarsen {
namespace {

// Checks first the rounding of wholeHugePagesInside, on made-up addresses that are never touched,
// then the effect of offerHugePages on a real mapping, read back from the kernel's flags. The
// start is rounded up and the end down to a multiple of page; the result is half-open, with begin
// == end when no whole page fits.
constexpr uintptr_t page = hugePageBytes;

TEST(WholeHugePagesInside, OffersOnlyPagesWhollyInsideTheRange) {
    struct Case {
        const char* name;
        uintptr_t address;
        size_t bytes;
        uintptr_t begin;
        uintptr_t end;  // begin == end: nothing offered
    };
    // The highest address: top - page plus 2 * page would wrap to a small number and pass for an
    // end below the start.
    const uintptr_t top = static_cast<uintptr_t>(-1);
    const std::vector<Case> cases = {
        {"aligned whole pages", 4 * page, 3 * page, 4 * page, 7 * page},
        {"partial pages at both ends left out", 4 * page + 16, 3 * page, 5 * page, 7 * page},
        {"one byte short of a page at the end", 4 * page, 2 * page - 1, 4 * page, 5 * page},
        {"less than a page, aligned", 4 * page, page - 1, 4 * page, 4 * page},
        {"more than a page, but no whole one inside", 4 * page + 8, page, 5 * page, 5 * page},
        {"no bytes", 4 * page + 8, 0, 5 * page, 5 * page},
        {"a range that would wrap around", top - page, 2 * page, top - page, top - page},
        {"a start in the last page", top - 10, 5, top - 10, top - 10},
    };
    for (const Case& c : cases) {
        const AddressRange pages = wholeHugePagesInside(c.address, c.bytes);
        // For an empty result the place does not matter, only that both ends agree.
        if (c.begin == c.end) {
            EXPECT_EQ(pages.begin, pages.end) << c.name;
        } else {
            EXPECT_EQ(pages.begin, c.begin) << c.name;
            EXPECT_EQ(pages.end, c.end) << c.name;
        }
        // With no bytes at 4 * page + 8, plain rounding would give begin 5 * page and end 4 *
        // page.
        EXPECT_LE(pages.begin, pages.end) << c.name;
    }
}

#if defined(__linux__) && defined(MADV_HUGEPAGE)
TEST(OfferHugePages, TheKernelMarksTheWholePagesInsideAndNothingElse) {
    if (!testing::kernelHasHugePages()) {
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    }
    // Eight pages leave room on both sides: the offered range ends at most 5.5 pages past base, so
    // the bytes at begin - 1 and at end are still mapped and have flags to read.
    const size_t length = 8 * page;
    void* mapped =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const uintptr_t base = reinterpret_cast<uintptr_t>(mapped);
    // A range that starts inside the first huge page of the mapping (or
    // past it), so that the mapping holds bytes before the offered pages.
    const uintptr_t start = base + page / 2;
    const AddressRange pages = wholeHugePagesInside(start, 5 * page);
    ASSERT_LT(pages.begin, pages.end);
    offerHugePages(reinterpret_cast<void*>(start), 5 * page);
    EXPECT_NE(testing::mappingFlags(pages.begin).find(" hg"), std::string::npos);
    EXPECT_NE(testing::mappingFlags(pages.end - 1).find(" hg"), std::string::npos);
    // The neighbouring bytes must stay unmarked, which shows that the partial pages were left out.
    EXPECT_EQ(testing::mappingFlags(pages.begin - 1).find(" hg"), std::string::npos);
    EXPECT_EQ(testing::mappingFlags(pages.end).find(" hg"), std::string::npos);
    munmap(mapped, length);
}
#endif

}  // namespace
}  // namespace coarsen
