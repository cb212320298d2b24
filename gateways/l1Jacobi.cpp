// l1Jacobi: x = l1Jacobi(A, b, x, sweeps)
//
// `sweeps` l1-Jacobi sweeps on A x = b from the given x: x <- x + (b - A x)
// ./ d with d(i) = sum over j of |A(i, j)|, for a real sparse A (see
// l1_jacobi.hpp for the order of every sum). The result has the shape of x.
#include <algorithm>
#include <cstdint>

#include "gateway.hpp"
#include "l1_jacobi.hpp"
#include "interrupt_poll.hpp"
#include "mex.h"
#include "sweep_count.hpp"

namespace {

using namespace coarsen;

constexpr const char* usage = "x = l1Jacobi(A, b, x, sweeps)";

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
    // Taken only now that no host call follows that could leave by longjmp.
    L1JacobiWorkspace workspace;
    const CompressedColumns<mwIndex> matrix{a.n, a.columnStart, a.rowIndex, a.value};
    InterruptCheck interrupt = hostInterruptCheck();
    for (int32_t sweep = 0; sweep < sweeps; ++sweep) {
        countSweep(interrupt, a.n, static_cast<size_t>(matrix.entryCount()));
        l1JacobiSweep(matrix, b.data, x, workspace);
    }
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"l1Jacobi", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { smooth(gateway); });
}
