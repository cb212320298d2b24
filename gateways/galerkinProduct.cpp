// galerkinProduct: Ac = galerkinProduct(A, aggregate, nc)
//                  Ac = galerkinProduct(A, P) or galerkinProduct(A, P, 'symmetric')
//
// The nc x nc sparse coarse operator P' * A * P: of the piecewise-constant
// prolongation of an aggregation (P(i, aggregate(i)) = 1), each entry
// summed in A's storage order (see galerkin_product.hpp), or of a sparse
// n x nc prolongation P, summed as P' * (A * P) column by column (see
// prolongation_product.hpp), with 'symmetric' its upper triangle mirrored.
// The second argument tells the forms apart: a sparse matrix is P. Sums
// that are exactly zero are not stored.
#include <cstdint>

#include "aggregate_argument.hpp"
#include "galerkin_product.hpp"
#include "gateway.hpp"
#include "interrupt_poll.hpp"
#include "mex.h"
#include "prolongation_product.hpp"

namespace {

using namespace coarsen;

constexpr const char* usage =
    "Ac = galerkinProduct(A, aggregate, nc), galerkinProduct(A, P) or galerkinProduct(A, P, "
    "'symmetric')";

// Alive while the result is created: kept at module level (see
// ModuleWorkspaceRelease).
GalerkinWorkspace callWorkspace;
ProlongationWorkspace prolongationWorkspace;

void computeAggregationProduct(const Gateway& gateway) {
    requireArgumentCount(gateway, 3, usage);
    requireResultCount(gateway, 1, usage);
    const SparseMatrixArgument a = readSquareSparse(gateway, 0, "A");
    const AggregateArgument aggregates = readAggregateArgument(gateway, 1, a.n);

    const CompressedColumns<mwIndex> matrix{a.n, a.columnStart, a.rowIndex, a.value};
    const ModuleWorkspaceRelease<GalerkinWorkspace> release(callWorkspace);
    const size_t entries =
        computeGalerkinProduct(matrix, aggregates.aggregate, aggregates.nc, callWorkspace);
    const size_t nc = static_cast<size_t>(aggregates.nc);
    const SparseResult coarse = createSparseResult(gateway, 0, nc, nc, entries);
    writeGalerkinProduct(callWorkspace, CompressedColumnsOut<mwIndex>{
                                            coarse.columnStart, coarse.rowIndex, coarse.value});
}

void computeProlongationProduct(const Gateway& gateway) {
    if (gateway.nrhs != 2 && gateway.nrhs != 3) {
        failCall(gateway, "nargin", "expected 2 or 3 arguments with a sparse P, got %d. Usage: %s",
                 gateway.nrhs, usage);
    }
    requireResultCount(gateway, 1, usage);
    const SparseMatrixArgument a = readSquareSparse(gateway, 0, "A");
    const RectangularSparseArgument p = readSparse(gateway, 1, "P");
    if (p.rows != a.n) {
        failCall(gateway, "badSize", "P has %d rows, expected n = %d, the order of A", p.rows, a.n);
    }
    ProductPart part = ProductPart::whole;
    if (gateway.nrhs == 3) {
        if (!isOptionWord(gateway.prhs[2], "symmetric")) {
            failCall(gateway, "badOption",
                     "the third argument must be 'symmetric', the only option, got a %s array",
                     describeArray(gateway.prhs[2]).c_str());
        }
        part = ProductPart::upperMirrored;
    }

    const CompressedColumns<mwIndex> matrix{a.n, a.columnStart, a.rowIndex, a.value};
    const RectangularColumns<mwIndex> prolongation{p.rows, p.cols, p.columnStart, p.rowIndex,
                                                   p.value};
    const ModuleWorkspaceRelease<ProlongationWorkspace> release(prolongationWorkspace);
    InterruptCheck interrupt = hostInterruptCheck();
    const size_t entries = coarsen::computeProlongationProduct(matrix, prolongation, part,
                                                               prolongationWorkspace, interrupt);
    const SparseResult coarse = createSparseResult(gateway, 0, static_cast<size_t>(p.cols),
                                                   static_cast<size_t>(p.cols), entries);
    writeProlongationProduct(
        prolongationWorkspace,
        CompressedColumnsOut<mwIndex>{coarse.columnStart, coarse.rowIndex, coarse.value});
}

// The second argument decides the form: a sparse matrix is the prolongation
// P, anything else the aggregate numbers. A sparse second argument followed
// by a third that is not text (an nc) is taken as the aggregate form too,
// whose checks then name the sparse aggregate.
void computeCoarseOperator(const Gateway& gateway) {
    const bool sparseSecond = gateway.nrhs >= 2 && mxIsSparse(gateway.prhs[1]);
    const bool countThird = gateway.nrhs == 3 && !mxIsChar(gateway.prhs[2]);
    if (sparseSecond && !countThird) {
        computeProlongationProduct(gateway);
    } else {
        computeAggregationProduct(gateway);
    }
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"galerkinProduct", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { computeCoarseOperator(gateway); });
}
