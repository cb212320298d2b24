// Korvane's cost by kind of graph: for graphs of about 10^5 nodes of each
// kind, the time of one call for maxSize = 2, 3, ... until a call takes
// more than a second, and the largest maxSize that stays under one. A call
// that runs past its limit is stopped through the interrupt check, as
// Ctrl-C would stop it. Times are the best of three for calls under a
// tenth of a second, else of one. Graphs are weight matrices as Plimsor
// makes them of the kind's matrix: every off-diagonal entry, no diagonal,
// rows in ascending column order, no repeated entry.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "aggregate_graph.hpp"
#include "interrupt_check.hpp"
#include "test_graphs.hpp"

namespace {

using coarsen::testing::RowOrder;
using coarsen::testing::TestMatrix;
using coarsen::testing::Triple;
using Clock = std::chrono::steady_clock;

TestMatrix fromEdgeList(int32_t n, const std::vector<Triple>& edges) {
    return coarsen::testing::undirected(n, edges, RowOrder::ascendingColumns);
}

// The 5-point grid of side x side nodes.
TestMatrix grid2d(int32_t side) {
    std::vector<Triple> edges;
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
            const int32_t node = y * side + x + 1;
            if (x + 1 < side) edges.push_back({node, node + 1, 1.0});
            if (y + 1 < side) edges.push_back({node, node + side, 1.0});
        }
    }
    return fromEdgeList(side * side, edges);
}

// A triangulation of the unit square's grid (triangulatedGridEdges).
TestMatrix triangulatedGrid(int32_t side, uint32_t seed) {
    return fromEdgeList(side * side, coarsen::testing::triangulatedGridEdges(side, seed));
}

// A random graph of n nodes and about n * meanDegree / 2 distinct edges.
TestMatrix randomGraph(int32_t n, int32_t meanDegree, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> node(1, n);
    std::set<std::pair<int32_t, int32_t>> seen;
    std::vector<Triple> edges;
    const int64_t wanted = static_cast<int64_t>(n) * meanDegree / 2;
    while (static_cast<int64_t>(edges.size()) < wanted) {
        const int32_t a = node(random);
        const int32_t b = node(random);
        if (a != b && seen.insert({std::min(a, b), std::max(a, b)}).second) {
            edges.push_back({a, b, 1.0});
        }
    }
    return fromEdgeList(n, edges);
}

// The deadline of the running call: the interrupt check's query.
Clock::time_point deadline;
bool pastDeadline() { return Clock::now() > deadline; }

// Seconds of one call, or a negative number when it ran past `limit`.
double timeCall(const TestMatrix& graph, int32_t maxSize, double limit) {
    std::vector<int32_t> labels(static_cast<size_t>(graph.n));
    coarsen::InterruptCheck check;
    check.query = pastDeadline;
    const Clock::time_point start = Clock::now();
    deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit));
    try {
        coarsen::aggregateGraph(labels.data(), maxSize, graph.view(), check);
    } catch (const coarsen::Interrupted&) {
        return -1.0;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Kind {
    std::string name;
    TestMatrix graph;
};

}  // namespace

int main() {
    const double second = 1.0;
    const double limit = 3.0;  // a call past this is stopped
    std::vector<Kind> kinds;
    kinds.push_back({"2-D grid, 5-point (316 x 316)", grid2d(316)});
    kinds.push_back({"3-D grid, 7-point (46^3)", coarsen::testing::gridGraph3d(46)});
    kinds.push_back({"triangulated grid (316 x 316)", triangulatedGrid(316, 1)});
    kinds.push_back({"power-law, 3 links per node", coarsen::testing::powerLawGraph(100000, 3, 1)});
    kinds.push_back({"random, mean degree 10", randomGraph(100000, 10, 1)});
    kinds.push_back({"random, mean degree 30", randomGraph(100000, 30, 1)});
    kinds.push_back({"random, mean degree 100", randomGraph(100000, 100, 1)});
    kinds.push_back({"complete graph of 100 nodes", randomGraph(100, 99, 1)});
    std::printf(
        "| graph | n | nnz | seconds per call for maxSize 2, 3, ... | largest maxSize under 1 s "
        "|\n");
    std::printf("|---|---|---|---|---|\n");
    for (const Kind& kind : kinds) {
        std::string times;
        int32_t underASecond = 0;
        for (int32_t maxSize = 2; maxSize <= 64; ++maxSize) {
            double best = timeCall(kind.graph, maxSize, limit);
            if (best >= 0 && best < 0.1) {
                for (int repeat = 0; repeat < 2; ++repeat) {
                    best = std::min(best, timeCall(kind.graph, maxSize, limit));
                }
            }
            char text[32];
            std::snprintf(text, sizeof text, best < 0 ? "%s> %.0f" : "%s%.3g",
                          times.empty() ? "" : ", ", best < 0 ? limit : best);
            times += text;
            if (best < 0 || best > second) break;
            underASecond = maxSize;
        }
        std::printf("| %s | %d | %d | %s | %d |\n", kind.name.c_str(), kind.graph.n,
                    kind.graph.nnz(), times.c_str(), underASecond);
        std::fflush(stdout);
    }
    return 0;
}
