// symmetricGaussSeidel: x = symmetricGaussSeidel(A, b, x, sweeps)
//
// `sweeps` symmetric Gauss-Seidel sweeps on A x = b from the given x, each a
// forward pass over rows 1..n and a backward pass n..1, reading the columns
// of the symmetric sparse A as its rows (see gauss_seidel.hpp for the
// order of every sum). The result has the shape of x.
#include <algorithm>
#include <cstdint>

#include "gateway.hpp"
#include "gauss_seidel.hpp"
#include "interrupt_poll.hpp"
#include "mex.h"
#include "sweep_count.hpp"

namespace {

using namespace coarsen;

constexpr const char* usage = "x = symmetricGaussSeidel(A, b, x, sweeps)";

void smooth(const Gateway& gateway) {
    requireArgumentCount(gateway, 4, usage);
    requireResultCount(gateway, 1, usage);
    const SparseMatrixArgument a = readSquareSparse(gateway, 0, "A");
    const DoubleArray b = readDoubleArray(gateway, 1, "b");
    const DoubleArray start = readDoubleArray(gateway, 2, "x");
    const int32_t sweeps = readSweepCount(gateway, 3);
    requireExactly(gateway, "b", b.count, a.n, "n, the order of A");
    requireExactly(gateway, "x", start.count, a.n, "n, the order of A");

    double* x = createDoubleResult(gateway, 0, mxGetM(gateway.prhs[2]), mxGetN(gateway.prhs[2]),
                                   ResultFill::undefined);
    std::copy(start.data, start.data + start.count, x);
    const CompressedColumns<mwIndex> matrix{a.n, a.columnStart, a.rowIndex, a.value};
    InterruptCheck interrupt = hostInterruptCheck();
    for (int32_t sweep = 0; sweep < sweeps; ++sweep) {
        countSweep(interrupt, a.n, static_cast<size_t>(matrix.entryCount()));
        const int32_t row = symmetricGaussSeidelSweep(matrix, b.data, x);
        if (row != allDiagonalsNonzero) {
            failCall(gateway, "badDiagonal",
                     "A(%d,%d) is zero or not stored: the diagonal of A must be present and "
                     "nonzero",
                     row + 1, row + 1);
        }
    }
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"symmetricGaussSeidel", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { smooth(gateway); });
}
