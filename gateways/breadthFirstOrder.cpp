// breadthFirstOrder: p = breadthFirstOrder(A)
//                    [p, farShare, B] = breadthFirstOrder(A, reach)
//
// The breadth-first order of A's graph (see breadth_first_order.hpp for its
// exact definition), as a column of 1-based node numbers, so that A(p, p)
// numbers each node's neighbours near it. With `reach`, the order is taken
// only where A's numbering shows no locality: farShare is the share of A's
// stored entries off the diagonal that lie farther than `reach` rows from
// it (0 when there are none), and p is the order where farShare > 1/2, else
// empty (0 x 1: keep the numbering); B is A(p, p) where p is not empty,
// else a 0 x 0 sparse matrix (see symmetric_permutation.hpp).
#include <cstdint>

#include "breadth_first_order.hpp"
#include "gateway.hpp"
#include "interrupt_poll.hpp"
#include "mex.h"
#include "symmetric_permutation.hpp"

namespace {

using namespace coarsen;

constexpr const char* usage =
    "p = breadthFirstOrder(A) or [p, farShare, B] = breadthFirstOrder(A, reach)";

void order(const Gateway& gateway) {
    if (gateway.nrhs != 1 && gateway.nrhs != 2) {
        failCall(gateway, "nargin", "expected 1 or 2 arguments, got %d. Usage: %s", gateway.nrhs,
                 usage);
    }
    requireResultCount(gateway, gateway.nrhs == 1 ? 1 : 3, usage);
    const SparseMatrixArgument a = readSquareSparse(gateway, 0, "A");
    int32_t reach = 0;
    if (gateway.nrhs == 2) {
        reach = readCount(gateway, 1, "reach");
        if (reach < 0) {
            failCall(gateway, "badScalar", "reach = %d must not be negative", reach);
        }
    }
    const CompressedColumns<mwIndex> matrix{a.n, a.columnStart, a.rowIndex, a.value};
    InterruptCheck interrupt = hostInterruptCheck();
    bool ordered = true;
    if (gateway.nrhs == 2) {
        const DiagonalDistance distance = countDiagonalDistance(matrix, reach, interrupt);
        ordered = scatteredNumbering(distance);
        if (gateway.nlhs >= 2) {
            double* share = createDoubleResult(gateway, 1, 1, 1);
            share[0] = distance.offDiagonal == 0 ? 0.0
                                                 : static_cast<double>(distance.far) /
                                                       static_cast<double>(distance.offDiagonal);
        }
    }
    const size_t n = ordered ? static_cast<size_t>(a.n) : 0;
    double* p = createDoubleResult(gateway, 0, n, 1, ResultFill::undefined);
    const bool permuted = gateway.nlhs >= 3;
    SparseResult b{};
    if (permuted) {
        const size_t entries = ordered ? static_cast<size_t>(matrix.entryCount()) : 0;
        b = createSparseResult(gateway, 2, n, n, entries);
        b.columnStart[0] = 0;
    }
    if (ordered) {
        // Taken once the results exist: no host call follows that could
        // leave by longjmp, past the workspaces' destructors.
        BreadthFirstWorkspace workspace;
        orderBreadthFirst(matrix, p, workspace, interrupt);
        if (permuted) {
            PermutationWorkspace permutation;
            permuteSymmetric(matrix, p,
                             CompressedColumnsOut<mwIndex>{b.columnStart, b.rowIndex, b.value},
                             permutation, interrupt);
        }
    }
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"breadthFirstOrder", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { order(gateway); });
}
