// The large graphs of the Octave benchmark that Octave itself builds too
// slowly (a preferential-attachment loop over 10^6 nodes) or in too much
// memory (a sparse matrix of 7 x 10^7 entries), in the row-start form that
// Korvane takes, weights 1, no diagonal, rows ascending:
//   [rowStart, colIndex, value, n] = benchGraph('powerLaw', n, copies)
//     `copies` disjoint copies of the preferential-attachment graph of n
//     nodes (3 links a new node, seed 1: the graph of the core benchmark),
//     copy k numbered after copy k-1;
//   [rowStart, colIndex, value, n] = benchGraph('grid3d', side)
//     the 7-point neighbours of a side x side x side grid.
#include <cstdint>
#include <cstring>

#include "mex.h"
#include "test_graphs.hpp"

namespace {

// The four results: rowStart, colIndex, value (1 x n, 1 x nnz) and n.
void returnGraph(mxArray* plhs[], const coarsen::testing::TestMatrix& graph) {
    const size_t n = static_cast<size_t>(graph.n);
    const size_t nnz = static_cast<size_t>(graph.nnz());
    plhs[0] = mxCreateNumericMatrix(1, n, mxINT32_CLASS, mxREAL);
    plhs[1] = mxCreateNumericMatrix(1, nnz, mxINT32_CLASS, mxREAL);
    plhs[2] = mxCreateDoubleMatrix(1, nnz, mxREAL);
    plhs[3] = mxCreateDoubleScalar(static_cast<double>(n));
    std::memcpy(mxGetData(plhs[0]), graph.rowStart.data(), n * sizeof(int32_t));
    std::memcpy(mxGetData(plhs[1]), graph.colIndex.data(), nnz * sizeof(int32_t));
    std::memcpy(mxGetPr(plhs[2]), graph.value.data(), nnz * sizeof(double));
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    (void)nlhs;
    if (nrhs < 2 || !mxIsChar(prhs[0])) {
        mexErrMsgIdAndTxt("benchGraph:nargin",
                          "benchGraph('powerLaw', n, copies) or benchGraph('grid3d', side)");
    }
    char kind[16] = {0};
    mxGetString(prhs[0], kind, sizeof kind);
    const int32_t size = static_cast<int32_t>(*mxGetPr(prhs[1]));
    if (std::strcmp(kind, "powerLaw") == 0 && nrhs == 3) {
        const int32_t copies = static_cast<int32_t>(*mxGetPr(prhs[2]));
        returnGraph(plhs, coarsen::testing::disjointCopies(
                              coarsen::testing::powerLawGraph(size, 3, 1), copies));
    } else if (std::strcmp(kind, "grid3d") == 0) {
        returnGraph(plhs, coarsen::testing::gridGraph3d(size));
    } else {
        mexErrMsgIdAndTxt("benchGraph:kind", "unknown graph kind '%s'", kind);
    }
}
