// The aggregation written step by step, for differential tests and as the
// straightforward peer of the benchmarks: literal walks for the region,
// the depth-first search by recursion, every list reset and copied in full,
// maxSize + 1 buckets. Written for clarity, not speed; its recursion depth
// grows with maxSize, so keep maxSize small when calling it.
#pragma once

#include <cstdint>
#include <vector>

namespace coarsen::reference {

/// A graph in row-start form over arrays held elsewhere: rowStart n starts
/// (0-based, -1 for a row without entries), colIndex nnz 1-based columns,
/// value nnz values. The reference finds its rows' ends itself.
struct PlainGraph {
    int32_t n = 0;
    int32_t nnz = 0;
    const int32_t* rowStart = nullptr;
    const int32_t* colIndex = nullptr;
    const double* value = nullptr;
};

/// Same contract as aggregateGraph.
void aggregateGraphPlainly(int32_t* labels, int32_t maxSize, const int32_t* rowStart,
                           const int32_t* colIndex, const double* value, int32_t n, int32_t nnz);

/// The steps on their own, for tests of the literal rules.
struct PlainList {
    double weight = 0.0;
    int32_t count = 0;
    std::vector<int32_t> nodes;  ///< capacity slots
};
void markReachPlainly(const PlainGraph& graph, int32_t* labels, int32_t node, int32_t radius);
void clearReachPlainly(const PlainGraph& graph, int32_t* labels, int32_t node, int32_t radius);
void searchCyclesPlainly(PlainList& best, PlainList& current, const PlainGraph& graph,
                         int32_t* labels, int32_t start, int32_t target, int32_t remaining,
                         int32_t depth);
double aggregateWeightPlainly(const PlainList& list, const PlainGraph& graph, int32_t* labels);

}  // namespace coarsen::reference
