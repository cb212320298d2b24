// What address translation costs Korvane's aggregation core: the same call
// on the same graph, its row starts, columns and values on 4 KiB pages (as a
// host's arrays are where transparent huge pages are only given on request)
// and on 2 MiB pages (as the core's own working arrays are offered), and on
// the 4 KiB arrays again with the row starts and columns first copied into
// fresh working memory (what a module reading its graph from huge pages
// would pay in every call, the copy timed with the call); the three take
// turns, each on caches emptied first. Before the graphs, a chase of
// dependent loads touching one line per 4 KiB page, over spans of pages that
// the TLB does and does not map, on both page sizes.
//
// Usage: korvane_pages [ROUNDS]   (default 12; the 10^7-node grid takes 5)
// Linux only (it asks the kernel for each page size); a plain program.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "aggregate_graph.hpp"
#include "test_graphs.hpp"
#include "working_memory.hpp"

#if defined(__linux__)
#include <sys/mman.h>

namespace {

using coarsen::testing::TestMatrix;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return 1e3 * std::chrono::duration<double>(Clock::now() - start).count();
}

// An anonymous mapping whose pages are all of one size: 2 MiB pages asked
// for, or refused (so that 4 KiB pages are what it gets whatever the
// kernel's default). Aligned to 2 MiB; released with the object.
class PagedMemory {
  public:
    PagedMemory(size_t bytes, bool hugePages) {
        size_ =
            (bytes + coarsen::hugePageBytes - 1) / coarsen::hugePageBytes * coarsen::hugePageBytes +
            coarsen::hugePageBytes;
        void* mapped =
            mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            std::perror("mmap");
            std::exit(1);
        }
        mapping_ = static_cast<char*>(mapped);
        const uintptr_t aligned =
            (reinterpret_cast<uintptr_t>(mapping_) + coarsen::hugePageBytes - 1) /
            coarsen::hugePageBytes * coarsen::hugePageBytes;
        data_ = reinterpret_cast<char*>(aligned);
        madvise(data_, size_ - coarsen::hugePageBytes, hugePages ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    }
    ~PagedMemory() { munmap(mapping_, size_); }
    PagedMemory(const PagedMemory&) = delete;
    PagedMemory& operator=(const PagedMemory&) = delete;
    template <typename T>
    T* as() const {
        return reinterpret_cast<T*>(data_);
    }

  private:
    char* mapping_ = nullptr;
    char* data_ = nullptr;
    size_t size_ = 0;
};

// Nanoseconds per load of a chase through one line of each of `pages`
// pages, in a random cycle (each load's address is the value loaded before):
// the lines, at most 2 MB of them, stay in the caches, so what grows with
// the span is the translation of the addresses.
double chaseNanoseconds(size_t pages, bool hugePages) {
    constexpr size_t pageBytes = 4096;
    PagedMemory memory(pages * pageBytes, hugePages);
    char* base = memory.as<char>();
    std::vector<size_t> order(pages);
    std::iota(order.begin(), order.end(), size_t{0});
    std::shuffle(order.begin(), order.end(), std::mt19937(1));
    // A different line of each page, so that the lines spread over the cache's sets.
    auto lineOf = [&](size_t page) { return base + page * pageBytes + (page * 7 % 64) * 64; };
    for (size_t k = 0; k < pages; ++k) {
        *reinterpret_cast<char**>(lineOf(order[k])) = lineOf(order[(k + 1) % pages]);
    }
    char* at = lineOf(order[0]);
    for (size_t k = 0; k < 2 * pages; ++k) at = *reinterpret_cast<char**>(at);
    constexpr size_t loads = 20000000;
    const Clock::time_point start = Clock::now();
    for (size_t k = 0; k < loads; ++k) at = *reinterpret_cast<char**>(at);
    const double nanoseconds = 1e6 * millisecondsSince(start) / loads;
    if (at == nullptr) std::puts("");  // keeps the chase
    return nanoseconds;
}

void measureChase() {
    std::printf(
        "| span of pages | MB | ns per load, 4 KiB pages | 2 MiB pages | 4 KiB / 2 MiB |\n");
    std::printf("|---|---|---|---|---|\n");
    for (size_t pages : {1024, 2048, 3072, 4096, 6144, 8192, 16384, 32768}) {
        double small = 1e30;
        double huge = 1e30;
        for (int round = 0; round < 3; ++round) {
            small = std::min(small, chaseNanoseconds(pages, false));
            huge = std::min(huge, chaseNanoseconds(pages, true));
        }
        std::printf("| %zu | %.0f | %.2f | %.2f | %.2fx |\n", pages, pages * 4096.0 / (1 << 20),
                    small, huge, small / huge);
    }
}

// The graph's three arrays copied into memory of one page size, once.
struct PlacedGraph {
    PlacedGraph(const TestMatrix& graph, bool hugePages)
        : rowStart(graph.rowStart.size() * sizeof(int32_t), hugePages),
          colIndex(graph.colIndex.size() * sizeof(int32_t), hugePages),
          value(graph.value.size() * sizeof(double), hugePages),
          view(graph.view()) {
        view.rowStart =
            std::copy(graph.rowStart.begin(), graph.rowStart.end(), rowStart.as<int32_t>()) -
            graph.rowStart.size();
        view.colIndex =
            std::copy(graph.colIndex.begin(), graph.colIndex.end(), colIndex.as<int32_t>()) -
            graph.colIndex.size();
        view.value = std::copy(graph.value.begin(), graph.value.end(), value.as<double>()) -
                     graph.value.size();
    }
    PagedMemory rowStart;
    PagedMemory colIndex;
    PagedMemory value;
    coarsen::RowStartMatrix view;
};

// Written over before each call, so that no call starts on lines or
// translations the call before left (twice the 32 MB last-level cache).
std::vector<char>& flushBuffer() {
    static std::vector<char> buffer(size_t{256} << 20, 1);
    return buffer;
}
void emptyCaches() {
    std::vector<char>& buffer = flushBuffer();
    for (size_t k = 0; k < buffer.size(); k += 64) ++buffer[k];
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One call on `view` from caches emptied first, its labels checked against
// the first call's; milliseconds. copying: the row starts and columns are
// first copied into fresh working memory (offered 2 MiB pages) and the call
// reads the copy, as a module copying its graph in every call would; the
// copy is timed with the call, and apart in *copyMilliseconds.
double timedCall(const coarsen::RowStartMatrix& view, int32_t maxSize, bool copying,
                 std::vector<int32_t>& firstLabels, double* copyMilliseconds) {
    std::vector<int32_t> labels(static_cast<size_t>(view.n), 0);
    emptyCaches();
    const Clock::time_point start = Clock::now();
    coarsen::WorkingVector<int32_t> rowStart;
    coarsen::WorkingVector<int32_t> colIndex;
    coarsen::RowStartMatrix graph = view;
    if (copying) {
        rowStart.assign(view.rowStart, view.rowStart + view.n);
        colIndex.assign(view.colIndex, view.colIndex + view.nnz);
        graph.rowStart = rowStart.data();
        graph.colIndex = colIndex.data();
        *copyMilliseconds = millisecondsSince(start);
    }
    coarsen::aggregateGraph(labels.data(), maxSize, graph);
    const double milliseconds = millisecondsSince(start);
    if (firstLabels.empty()) {
        firstLabels = labels;
    } else if (labels != firstLabels) {
        std::printf("the labels differ between the placements\n");
        std::exit(1);
    }
    return milliseconds;
}

// min / median, and the median (quartiles) of the per-round ratios of the
// 4 KiB placement's time to this one's.
void printArm(const std::vector<double>& times, const std::vector<double>& smallTimes) {
    std::vector<double> ratios;
    for (size_t round = 0; round < times.size(); ++round) {
        ratios.push_back(smallTimes[round] / times[round]);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf(" %.1f / %.1f | %.3fx (%.3f-%.3f) |", *std::min_element(times.begin(), times.end()),
                median(times), ratios[ratios.size() / 2], ratios[ratios.size() / 4],
                ratios[3 * ratios.size() / 4]);
}

// One row of the table: the call on the graph on 4 KiB pages, on 2 MiB
// pages, and copied to 2 MiB pages in the call, the three taking turns.
void compare(const char* name, const TestMatrix& graph, int32_t maxSize, int rounds) {
    const PlacedGraph small(graph, false);
    const PlacedGraph huge(graph, true);
    std::vector<double> smallTimes;
    std::vector<double> hugeTimes;
    std::vector<double> copiedTimes;
    std::vector<double> copyTimes;
    std::vector<int32_t> firstLabels;
    for (int round = 0; round < rounds; ++round) {
        double copy = 0.0;
        smallTimes.push_back(timedCall(small.view, maxSize, false, firstLabels, &copy));
        hugeTimes.push_back(timedCall(huge.view, maxSize, false, firstLabels, &copy));
        copiedTimes.push_back(timedCall(small.view, maxSize, true, firstLabels, &copy));
        copyTimes.push_back(copy);
    }
    std::printf("| %s | %d | %.1f / %.1f |", name, maxSize,
                *std::min_element(smallTimes.begin(), smallTimes.end()), median(smallTimes));
    printArm(hugeTimes, smallTimes);
    printArm(copiedTimes, smallTimes);
    std::printf(" %.2f / %.2f |\n", *std::min_element(copyTimes.begin(), copyTimes.end()),
                median(copyTimes));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    namespace graphs = coarsen::testing;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    measureChase();
    std::printf(
        "\n| graph | maxSize | 4 KiB pages ms, min / median | 2 MiB pages ms | 4 KiB / 2 MiB, "
        "paired median (quartiles) | copied in the call ms | 4 KiB / copied | "
        "the copy alone ms, min / median |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    compare("2-D grid 1000 x 1000", graphs::offDiagonalGraph(graphs::gridLaplacian2d(1000, 1000)),
            4, rounds);
    compare("triangulated grid 1000 x 1000, grid order",
            graphs::offDiagonalGraph(graphs::triangulatedGridLaplacian(1000, 7, false)), 4, rounds);
    {
        const TestMatrix shuffled =
            graphs::offDiagonalGraph(graphs::triangulatedGridLaplacian(1000, 7, true));
        compare("triangulated grid 1000 x 1000, random numbering", shuffled, 4, rounds);
        compare("triangulated grid 1000 x 1000, random numbering", shuffled, 8,
                std::max(1, rounds / 3));
    }
    for (int32_t n : {100000, 1000000}) {
        const TestMatrix powerLaw = graphs::powerLawGraph(n, 3, 1);
        for (int32_t maxSize : {4, 6, 8}) {
            compare(n == 100000 ? "power-law, 10^5 nodes" : "power-law, 10^6 nodes", powerLaw,
                    maxSize, maxSize == 8 ? std::max(1, rounds / 2) : rounds);
        }
    }
    compare("3-D grid 100^3", graphs::gridGraph3d(100), 4, rounds);
    compare("3-D grid 215^3", graphs::gridGraph3d(215), 4, std::min(rounds, 5));
    return 0;
}
#else
int main() {
    std::puts("korvane_pages asks the kernel for page sizes: Linux only");
    return 0;
}
#endif
