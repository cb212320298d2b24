// Korvane: labels = Korvane(maxSize, rowStart, colIndex, value, n, nnz)
//
// The aggregates of a weighted graph in row-start form: labels (int32, the
// first two dimensions of rowStart) holds, per node, the node number of its
// aggregate's seed, or 0 for a node whose row holds no entry.
#include <cstdint>
#include <limits>

#include "aggregate_graph.hpp"
#include "gateway.hpp"
#include "interrupt_poll.hpp"
#include "mex.h"
#include "pattern_symmetry.hpp"
#include "row_start_matrix.hpp"

namespace {

constexpr const char* usage = "labels = Korvane(maxSize, rowStart, colIndex, value, n, nnz)";

// The largest n x (maxSize + 1) for which the bucket sizes are defined.
constexpr int64_t largestNodeSlots = std::numeric_limits<int32_t>::max();

void aggregateResult(const coarsen::Gateway& gateway) {
    using namespace coarsen;
    // 1. Counts of arguments and results, classes and scalars.
    requireArgumentCount(gateway, 6, usage);
    requireResultCount(gateway, 1, usage);
    const int32_t maxSize = readCount(gateway, 0, "maxSize");
    const MatrixArguments matrix = readMatrixArguments(gateway, 1);
    const int32_t n = matrix.n;

    // 2. Sizes: the labels take the first two dimensions of rowStart.
    requireMatrixSizes(gateway, matrix, 1);
    const Dimensions shape = readFirstTwoDimensions(gateway, 1, "rowStart");
    if (maxSize < 2) {
        failCall(gateway, "badMaxSize", "maxSize = %d must be at least 2 once truncated", maxSize);
    }
    if (static_cast<int64_t>(n) * (static_cast<int64_t>(maxSize) + 1) > largestNodeSlots) {
        failCall(gateway, "badMaxSize",
                 "maxSize = %d is too large for n = %d: n x (maxSize + 1) must not exceed %lld",
                 maxSize, n, static_cast<long long>(largestNodeSlots));
    }

    // 3. The matrix: row starts, columns, a symmetric pattern. Sorted rows,
    //    the common case, are settled in one pass; only when that fails are
    //    the columns and then the pattern checked apart, to name the fault.
    const RowStartMatrix graph = matrixView(matrix);
    requireValidRowStarts(gateway, graph.rowStart, n, graph.nnz);
    if (!isSortedSymmetricPattern(graph)) {
        requireColumnsInRange(gateway, graph.colIndex, graph.nnz, n);
        const PatternAsymmetry asymmetry = findPatternAsymmetry(graph);
        if (asymmetry.row != 0) {
            failCall(gateway, "asymmetricPattern",
                     "the pattern of (rowStart, colIndex) is not symmetric: row %d lists "
                     "column %d %d time(s), row %d lists column %d %d time(s)",
                     asymmetry.row, asymmetry.column, asymmetry.rowCount, asymmetry.column,
                     asymmetry.row, asymmetry.columnCount);
        }
    }

    // 4. The labels start zero-filled: every node free.
    int32_t* labels = createInt32Result(gateway, 0, shape.rows, shape.cols);
    InterruptCheck interrupt = hostInterruptCheck();
    aggregateGraph(labels, maxSize, graph, interrupt);
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"Korvane", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { aggregateResult(gateway); });
}
