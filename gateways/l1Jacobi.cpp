// l1Jacobi: x = l1Jacobi(A, b, x, sweeps)
//
// `sweeps` l1-Jacobi sweeps on A x = b from the given x: x <- x + (b - A x)
// ./ d with d(i) = sum over j of |A(i, j)|, for a real sparse A (see
// l1_jacobi.hpp for the order of every sum). The result has the shape of x.
#include "gateway.hpp"
#include "l1_jacobi.hpp"
#include "mex.h"
#include "smoother_call.hpp"

namespace {

using namespace coarsen;

constexpr const char* usage = "x = l1Jacobi(A, b, x, sweeps)";

void smooth(const Gateway& gateway) {
    const SmootherCall call = startSmootherCall(gateway, usage);
    // Taken once the result exists: no host call follows that could leave
    // by longjmp, past the workspace's destructor.
    L1JacobiWorkspace workspace;
    runSweeps(call, [&] { l1JacobiSweep(call.matrix, call.b, call.x, workspace); });
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"l1Jacobi", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { smooth(gateway); });
}
