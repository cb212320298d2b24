// korvanePaths: the work the aggregation's results require.
//   [closedPaths, compared, seeds] = korvanePaths(maxSize, rowStart, colIndex, value, n, nnz)
// counts, over the seeds of the aggregation of the graph (Korvane's
// arguments; rows ascending, pattern symmetric, as the benchmark's graphs
// are), the closed paths that the cycle search must meet and compare,
// those among them that tie with the best so far in length (compared by
// weight), and the seeds searched. A property of the graph and maxSize,
// not of the code: the definition's depth-first search meets every simple
// path of free region nodes through the seed of at most maxSize nodes, in
// a fixed order, and compares each closed one with the best so far. Time
// per such path is the figure that can be compared across graphs whose
// count per node differs.
//
// The driver's loop runs here step by step, as aggregateGraph runs it,
// with a counting search over each seed's region before the module's own
// search; the labels are checked against aggregateGraph's. The count skips
// only what holds no closed path: nodes marked as unable to close with the
// room left, and seed neighbours whose branch is finished (which the
// definition closes).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "aggregate_graph.hpp"
#include "cycle_search.hpp"
#include "degree_buckets.hpp"
#include "degree_update.hpp"
#include "labels.hpp"
#include "mex.h"
#include "node_list.hpp"
#include "pendant_aggregate.hpp"

namespace {

struct PathCount {
    int64_t seedsSearched = 0;
    int64_t closedPaths = 0;
    int64_t ties = 0;  ///< closed paths as long as the best so far: compared by weight
};

// Depth-first over the open region nodes, the seed on the path, counting
// the closed paths in the order the search meets them.
struct CountingSearch {
    const coarsen::RowStartMatrix& graph;
    const int32_t* labels;
    coarsen::SearchMarks marks;
    int32_t seed;
    int32_t maxSize;
    std::vector<uint8_t>& blocked;  ///< on the path, or a finished seed neighbour
    std::vector<int32_t>& finished;
    int32_t unmarked;  ///< coarsen::unmarkedLayerMark(maxSize, marks)
    int32_t bestCount = 0;
    PathCount& count;

    void visit(int32_t node, int32_t depth) {
        const coarsen::RowSpan span = coarsen::rowSpan(graph, node);
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t c = graph.colIndex[e];
            if (c == node) continue;
            if (c == seed) {
                if (depth == 0) continue;
                ++count.closedPaths;
                if (depth + 1 > bestCount) {
                    bestCount = depth + 1;
                } else if (depth + 1 == bestCount) {
                    ++count.ties;
                }
                continue;
            }
            const int32_t room = maxSize - depth - 1;  // nodes the path may hold from c on
            // A free node is one of the layer the region walk leaves
            // unmarked, read as the search reads it before any renewal.
            const int32_t label = labels[c - 1] == coarsen::freeLabel ? unmarked : labels[c - 1];
            if (room < 1 || !marks.isRegion(label) || blocked[static_cast<size_t>(c - 1)] != 0 ||
                graph.rowStart[c - 1] == coarsen::noRowStart ||
                marks.closeDistanceOf(label) > room - 1) {
                continue;
            }
            blocked[static_cast<size_t>(c - 1)] = 1;
            visit(c, depth + 1);
            if (depth + 1 >= 2) {
                blocked[static_cast<size_t>(c - 1)] = 0;
            } else {
                finished.push_back(c);
            }
        }
    }
};

PathCount countPaths(const coarsen::RowStartMatrix& graph, int32_t maxSize,
                     std::vector<int32_t>& labels) {
    using namespace coarsen;
    const int32_t n = graph.n;
    labels.assign(static_cast<size_t>(n), 0);
    std::vector<int32_t> degree(static_cast<size_t>(n));
    DegreeBuckets buckets = buildDegreeBuckets(maxSize, n, graph, degree.data());
    int32_t longestRow = 0;
    for (const int32_t d : degree) longestRow = std::max(longestRow, d);
    const int32_t listCapacity = listCapacityFor(maxSize, n, longestRow);
    WorkingVector<int32_t> frontier;
    frontier.reserve(static_cast<size_t>(n));
    NodeList best = createNodeList(listCapacity);
    NodeList current = createNodeList(listCapacity);
    InterruptCheck never;  // no host to ask
    SearchWorkspace workspace =
        createSearchWorkspace(n, graph.nnz, maxSize, listCapacity, longestRow);
    std::vector<uint8_t> blocked(static_cast<size_t>(n), 0);
    std::vector<int32_t> finished;
    PathCount count;
    for (int32_t seed = nextSeed(buckets, labels.data()); seed != noNode;
         seed = nextSeed(buckets, labels.data())) {
        resetNodeList(best);
        resetNodeList(current);
        if (degree[static_cast<size_t>(seed - 1)] == 1) {
            formPendantAggregate(best, graph, labels.data(), degree.data(), seed, maxSize);
        } else {
            markReach(graph, labels.data(), seed, maxSize, workspace, never);
            if (graph.rowStart[seed - 1] != noRowStart) {
                ++count.seedsSearched;
                CountingSearch search{graph,
                                      labels.data(),
                                      workspace.marks,
                                      seed,
                                      maxSize,
                                      blocked,
                                      finished,
                                      unmarkedLayerMark(maxSize, workspace.marks),
                                      0,
                                      count};
                blocked[static_cast<size_t>(seed - 1)] = 1;
                search.visit(seed, 0);
                blocked[static_cast<size_t>(seed - 1)] = 0;
                for (const int32_t c : finished) blocked[static_cast<size_t>(c - 1)] = 0;
                finished.clear();
            }
            searchCycles(best, current, graph, labels.data(), seed, maxSize, workspace, never);
            clearReach(labels.data(), workspace);
        }
        for (int32_t k = 0; k < best.count; ++k) {
            labels[static_cast<size_t>(best.nodes[static_cast<size_t>(k)] - 1)] = seed;
        }
        updateDegrees(graph, best, seed, buckets, degree.data(), labels.data(), frontier);
    }
    return count;
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    (void)nlhs;
    if (nrhs != 6) {
        mexErrMsgIdAndTxt("korvanePaths:nargin",
                          "korvanePaths(maxSize, rowStart, colIndex, value, n, nnz)");
    }
    const int32_t maxSize = static_cast<int32_t>(*mxGetPr(prhs[0]));
    coarsen::RowStartMatrix graph;
    graph.rowStart = static_cast<const int32_t*>(mxGetData(prhs[1]));
    graph.colIndex = static_cast<const int32_t*>(mxGetData(prhs[2]));
    graph.value = mxGetPr(prhs[3]);
    graph.n = static_cast<int32_t>(*mxGetPr(prhs[4]));
    graph.nnz = static_cast<int32_t>(*mxGetPr(prhs[5]));
    bool same = false;
    PathCount count;
    {
        std::vector<int32_t> labels;
        count = countPaths(graph, maxSize, labels);
        std::vector<int32_t> expected(static_cast<size_t>(graph.n), 0);
        coarsen::aggregateGraph(expected.data(), maxSize, graph);
        same = labels == expected;
    }
    if (!same) {
        mexErrMsgIdAndTxt("korvanePaths:differ",
                          "the counting loop's labels differ from aggregateGraph's");
    }
    plhs[0] = mxCreateDoubleScalar(static_cast<double>(count.closedPaths));
    plhs[1] = mxCreateDoubleScalar(static_cast<double>(count.ties));
    plhs[2] = mxCreateDoubleScalar(static_cast<double>(count.seedsSearched));
}
