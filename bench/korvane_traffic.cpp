// Korvane's aggregation core, maxSize 4, on the 7-point graph of a 3-D grid
// of side^3 nodes: one call timed (or the smallest of several), each on
// caches emptied of the graph first, with the nodes, entries and seeds of
// the call. bench/korvane_traffic.sh runs it
// under a cache simulation with this machine's cache sizes to count the
// lines each pass fetches per seed; run alone it gives the times the counts
// are set against.
//
// Usage: korvane_traffic SIDE [CALLS [FLUSH_MB]]
//                                        (CALLS default 1; FLUSH_MB, the
//                                        bytes written over before each call,
//                                        default 64, twice the largest cache
//                                        here)
//        korvane_traffic lines           what a line from memory costs here:
//                                        one at a time (a chase of dependent
//                                        loads) and in a stream, over 512 MB
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "aggregate_graph.hpp"
#include "test_graphs.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The cost of one cache line from memory, over lines far more than any
// cache holds: each load's address taken from the line loaded before (a
// random cycle through all lines: nothing overlaps, the latency), and the
// same lines read in address order (the hardware streams them ahead).
void measureLines() {
    constexpr size_t lineWords = 8;  // 64-byte lines of 8-byte words
    const size_t lines = (size_t{512} << 20) / 64;
    std::vector<uint64_t> memory(lines * lineWords, 0);
    std::vector<uint64_t> order(lines);
    std::iota(order.begin(), order.end(), uint64_t{0});
    std::mt19937_64 random(1);
    for (size_t k = lines - 1; k > 0; --k) {  // Sattolo: one cycle through every line
        std::swap(order[k], order[std::uniform_int_distribution<size_t>(0, k - 1)(random)]);
    }
    for (size_t k = 0; k < lines; ++k) {
        memory[order[k] * lineWords] = order[(k + 1) % lines] * lineWords;
    }
    double chase = 1e30;
    double stream = 1e30;
    uint64_t sink = 0;
    for (int round = 0; round < 3; ++round) {
        Clock::time_point start = Clock::now();
        uint64_t at = 0;
        for (size_t k = 0; k < lines; ++k) {
            at = memory[at];
        }
        chase = std::min(chase, secondsSince(start) / static_cast<double>(lines));
        start = Clock::now();
        uint64_t sum = 0;
        for (size_t k = 0; k < lines; ++k) {
            sum += memory[k * lineWords];
        }
        stream = std::min(stream, secondsSince(start) / static_cast<double>(lines));
        sink += at + sum;
    }
    std::printf("line_chase_ns %.1f line_stream_ns %.2f (check %llu)\n", 1e9 * chase, 1e9 * stream,
                static_cast<unsigned long long>(sink % 10));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "lines") == 0) {
        measureLines();
        return 0;
    }
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr,
                     "usage: korvane_traffic SIDE [CALLS [FLUSH_MB]] | korvane_traffic lines\n");
        return 2;
    }
    const int32_t side = std::atoi(argv[1]);
    const int calls = argc >= 3 ? std::atoi(argv[2]) : 1;
    const int flushMegabytes = argc == 4 ? std::atoi(argv[3]) : 64;
    if (side < 2 || side > 215 || calls < 1 || flushMegabytes < 1 || flushMegabytes > 4096) {
        std::fprintf(stderr,
                     "korvane_traffic: SIDE in 2..215, CALLS at least 1, FLUSH_MB in 1..4096\n");
        return 2;
    }
    const coarsen::testing::TestMatrix graph = coarsen::testing::gridGraph3d(side);
    std::vector<int32_t> labels(static_cast<size_t>(graph.n));
    // Written over before every call: more than any cache (or than the size
    // the simulation is given), so that the call finds none of the graph
    // there, as a call on a graph that the call before did not touch.
    std::vector<uint64_t> flush((static_cast<size_t>(flushMegabytes) << 20) / sizeof(uint64_t));
    double best = 0;
    for (int call = 0; call < calls; ++call) {
        std::fill(labels.begin(), labels.end(), 0);
        std::fill(flush.begin(), flush.end(), static_cast<uint64_t>(call));
        const Clock::time_point start = Clock::now();
        coarsen::aggregateGraph(labels.data(), 4, graph.view());
        const double took = secondsSince(start);
        best = call == 0 ? took : std::min(best, took);
    }
    // Every seed names its aggregate, and every node of a 3-D grid joins one.
    std::vector<char> isSeed(static_cast<size_t>(graph.n) + 1, 0);
    int64_t seeds = 0;
    for (const int32_t label : labels) {
        if (label > 0 && isSeed[static_cast<size_t>(label)] == 0) {
            isSeed[static_cast<size_t>(label)] = 1;
            ++seeds;
        }
    }
    std::printf("side %d nodes %d entries %d seeds %lld ms %.1f ns_per_node %.1f\n", side, graph.n,
                graph.nnz(), static_cast<long long>(seeds), 1e3 * best, 1e9 * best / graph.n);
    return 0;
}
