// Plimsor: [outRowStart, outColIndex, outValue] =
//              Plimsor(rowStart, colIndex, value, n, nnz, columnScale, theta)
//
// The weight matrix W = (S + S')/2 in row-start form, where S is the matrix
// with every column scaled by its columnScale factor, every entry divided by
// the most negative value of its row and set to 0 when that ratio is below
// theta; W holds the places where S or S' has a value above 1e-16. Results:
// int32 1 x n, int32 1 x outNnz, double 1 x outNnz.
#include <cstdint>
#include <limits>
#include <vector>

#include "gateway.hpp"
#include "mex.h"
#include "weight_pipeline.hpp"

namespace {

using namespace coarsen;

constexpr const char* usage =
    "[outRowStart, outColIndex, outValue] = Plimsor(rowStart, colIndex, value, n, nnz, "
    "columnScale, theta)";

// The call's working memory lives here, at module level, and not on the
// stack: the results are created while it is alive, and a host whose array
// creation fails leaves this module by longjmp, which runs no destructor. A
// stack-owned vector would then leak; this one stays reachable and is freed
// by the next call before it starts. Every call that returns or throws frees
// it on the way out through WorkspaceRelease.
WeightWorkspace callWorkspace;

// Frees the call's working memory when the call ends, normally or by an
// exception.
struct WorkspaceRelease {
    WorkspaceRelease() { releaseWorkspace(callWorkspace); }  // left over by a host error
    ~WorkspaceRelease() { releaseWorkspace(callWorkspace); }
    WorkspaceRelease(const WorkspaceRelease&) = delete;
    WorkspaceRelease& operator=(const WorkspaceRelease&) = delete;
};

void reportFault(const Gateway& gateway, const RowStartMatrix& matrix, const WeightCheck& check) {
    switch (check.fault) {
        case WeightFault::badRowStart:
            failRowStarts(gateway, check.rowStarts, matrix.rowStart, matrix.nnz);
        case WeightFault::badColumn:
            failColumn(gateway, matrix.colIndex, check.entry, matrix.n);
        case WeightFault::unsortedRow:
            failCall(gateway, "unsortedRow",
                     "row %d of colIndex is not in ascending column order: colIndex(%d) = %d "
                     "follows colIndex(%d) = %d",
                     check.row, check.entry + 1, matrix.colIndex[check.entry], check.entry,
                     matrix.colIndex[check.entry - 1]);
        case WeightFault::none:
            break;
    }
}

void computeWeightMatrix(const Gateway& gateway) {
    requireArgumentCount(gateway, 7, usage);
    requireResultCount(gateway, 3, usage);
    const MatrixArguments matrix = readMatrixArguments(gateway, 0);
    const DoubleArray columnScale = readDoubleArray(gateway, 5, "columnScale");
    const double theta = readDouble(gateway, 6, "theta");
    requireMatrixSizes(gateway, matrix, 0);
    requireAtLeast(gateway, "columnScale", columnScale.count, matrix.n, "n");
    const int32_t n = matrix.n;

    const WeightInput input{matrixView(matrix), columnScale.data, theta};
    const WorkspaceRelease release;
    const WeightPlan plan = prepareWeights(input, callWorkspace);
    reportFault(gateway, input.matrix, plan.check);
    if (plan.outNnz > std::numeric_limits<int32_t>::max()) {
        failCall(gateway, "outOfMemory",
                 "the weight matrix would hold %lld entries, more than an int32 count allows",
                 static_cast<long long>(plan.outNnz));
    }
    const size_t outNnz = static_cast<size_t>(plan.outNnz);

    // Only the results asked for are created (one when none is, for `ans`);
    // the fill writes every element, so none needs the host's zero fill.
    const int resultCount = gateway.nlhs > 1 ? gateway.nlhs : 1;
    int32_t* outRowStart =
        createInt32Result(gateway, 0, 1, static_cast<size_t>(n), ResultFill::undefined);
    int32_t* outColIndex = nullptr;
    double* outValue = nullptr;
    if (resultCount >= 2) {
        outColIndex = createInt32Result(gateway, 1, 1, outNnz, ResultFill::undefined);
    }
    if (resultCount >= 3) {
        outValue = createDoubleResult(gateway, 2, 1, outNnz, ResultFill::undefined);
    }
    // A result not asked for is filled into scratch memory, taken only now
    // that no host call follows that could leave without destructors.
    WorkingVector<int32_t> unaskedColumns;
    WorkingVector<double> unaskedValues;
    if (outColIndex == nullptr) {
        unaskedColumns.resize(outNnz);
        outColIndex = unaskedColumns.data();
    }
    if (outValue == nullptr) {
        unaskedValues.resize(outNnz);
        outValue = unaskedValues.data();
    }
    fillWeights(input, callWorkspace, outRowStart, outColIndex, outValue);
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"Plimsor", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { computeWeightMatrix(gateway); });
}
