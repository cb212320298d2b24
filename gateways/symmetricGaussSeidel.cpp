// symmetricGaussSeidel: x = symmetricGaussSeidel(A, b, x, sweeps)
//
// `sweeps` symmetric Gauss-Seidel sweeps on A x = b from the given x, each a
// forward pass over rows 1..n and a backward pass n..1, reading the columns
// of the symmetric sparse A as its rows (see gauss_seidel.hpp for the
// order of every sum). The result has the shape of x.
#include <cstdint>

#include "gateway.hpp"
#include "gauss_seidel.hpp"
#include "mex.h"
#include "smoother_call.hpp"

namespace {

using namespace coarsen;

constexpr const char* usage = "x = symmetricGaussSeidel(A, b, x, sweeps)";

void smooth(const Gateway& gateway) {
    const SmootherCall call = startSmootherCall(gateway, usage);
    runSweeps(call, [&] {
        const int32_t row = symmetricGaussSeidelSweep(call.matrix, call.b, call.x);
        if (row != allDiagonalsNonzero) {
            failCall(gateway, "badDiagonal",
                     "A(%d,%d) is zero or not stored: the diagonal of A must be present and "
                     "nonzero",
                     row + 1, row + 1);
        }
    });
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"symmetricGaussSeidel", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { smooth(gateway); });
}
