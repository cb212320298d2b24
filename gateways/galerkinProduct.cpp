// galerkinProduct: Ac = galerkinProduct(A, aggregate, nc)
//
// The nc x nc sparse coarse operator P' * A * P of the piecewise-constant
// prolongation P of an aggregation (P(i, aggregate(i)) = 1), each entry
// summed in A's storage order (see galerkin_product.hpp); sums that are
// exactly zero are not stored.
#include <cstdint>

#include "galerkin_product.hpp"
#include "gateway.hpp"
#include "mex.h"

namespace {

using namespace coarsen;

constexpr const char* usage = "Ac = galerkinProduct(A, aggregate, nc)";

// Alive while the result is created: kept at module level (see
// ModuleWorkspaceRelease).
GalerkinWorkspace callWorkspace;

void computeCoarseOperator(const Gateway& gateway) {
    requireArgumentCount(gateway, 3, usage);
    requireResultCount(gateway, 1, usage);
    const SparseMatrixArgument a = readSquareSparse(gateway, 0, "A");
    const DoubleArray aggregate = readDoubleArray(gateway, 1, "aggregate");
    const int32_t nc = readCount(gateway, 2, "nc");
    requireExactly(gateway, "aggregate", aggregate.count, a.n, "n, the order of A");
    if (nc < 0) {
        failCall(gateway, "badSize", "nc = %d must not be negative", nc);
    }
    const int32_t bad = findBadAggregate(aggregate.data, a.n, nc);
    if (bad >= 0) {
        failCall(gateway, "badAggregate", "aggregate(%d) = %g is not a whole number in 0..nc = %d",
                 bad + 1, aggregate.data[bad], nc);
    }

    const CompressedColumns<mwIndex> matrix{a.n, a.columnStart, a.rowIndex, a.value};
    const ModuleWorkspaceRelease<GalerkinWorkspace> release(callWorkspace);
    const size_t entries = countGalerkinProduct(matrix, aggregate.data, nc, callWorkspace);
    const SparseResult coarse =
        createSparseResult(gateway, 0, static_cast<size_t>(nc), static_cast<size_t>(nc), entries);
    fillGalerkinProduct(
        matrix, callWorkspace,
        CompressedColumnsOut<mwIndex>{coarse.columnStart, coarse.rowIndex, coarse.value});
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"galerkinProduct", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { computeCoarseOperator(gateway); });
}
