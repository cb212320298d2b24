// jacobiProlongation: [P, D] = jacobiProlongation(A, S, aggregate, nc, omega)
//
// The n x nc prolongation of an aggregation smoothed by one damped Jacobi
// step of A's strong part, P = (1 - omega) * P0 - (omega ./ D) .* (F * P0),
// with F A's off-diagonal entries where the strength matrix S stores a
// nonzero and D = rowsum(A) - rowsum(F), the lumped diagonal (see
// jacobi_prolongation.hpp for every step's sums); D is the second result.
#include <cstdint>

#include "aggregate_argument.hpp"
#include "gateway.hpp"
#include "jacobi_prolongation.hpp"
#include "mex.h"

namespace {

using namespace coarsen;

constexpr const char* usage = "[P, D] = jacobiProlongation(A, S, aggregate, nc, omega)";

// Alive while the results are created: kept at module level (see
// ModuleWorkspaceRelease).
JacobiWorkspace callWorkspace;

void computeProlongation(const Gateway& gateway) {
    requireArgumentCount(gateway, 5, usage);
    requireResultCount(gateway, 2, usage);
    const SparseMatrixArgument a = readSquareSparse(gateway, 0, "A");
    const SparseMatrixArgument s = readSquareSparse(gateway, 1, "S");
    if (s.n != a.n) {
        failCall(gateway, "badSize", "S is of order %d, expected n = %d, the order of A", s.n, a.n);
    }
    const AggregateArgument aggregates = readAggregateArgument(gateway, 2, a.n);
    const double omega = readDouble(gateway, 4, "omega");

    const CompressedColumns<mwIndex> matrix{a.n, a.columnStart, a.rowIndex, a.value};
    const CompressedColumns<mwIndex> strength{s.n, s.columnStart, s.rowIndex, s.value};
    const ModuleWorkspaceRelease<JacobiWorkspace> release(callWorkspace);
    const size_t entries = computeJacobiProlongation(matrix, strength, aggregates.aggregate,
                                                     aggregates.nc, omega, callWorkspace);
    const SparseResult p = createSparseResult(gateway, 0, static_cast<size_t>(a.n),
                                              static_cast<size_t>(aggregates.nc), entries);
    double* lumped = nullptr;
    if (gateway.nlhs > 1) {
        lumped = createDoubleResult(gateway, 1, static_cast<size_t>(a.n), 1, ResultFill::undefined);
    }
    writeJacobiProlongation(
        callWorkspace, CompressedColumnsOut<mwIndex>{p.columnStart, p.rowIndex, p.value}, lumped);
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"jacobiProlongation", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { computeProlongation(gateway); });
}
