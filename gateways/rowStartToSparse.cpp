// rowStartToSparse: A = rowStartToSparse(rowStart, colIndex, value, n, nnz)
//
// The n x n sparse matrix of a matrix in row-start form, as
// sparse(rows, colIndex, value, n, n) makes it: the entries of a row that
// name the same column summed left to right, sums that are exactly zero not
// stored. nnz defaults to numel(colIndex).
#include <cmath>
#include <cstdint>
#include <limits>

#include "columns_from_row_start.hpp"
#include "gateway.hpp"
#include "mex.h"

namespace {

using namespace coarsen;

constexpr const char* usage = "A = rowStartToSparse(rowStart, colIndex, value, n, nnz)";

// Alive while the result is created: kept at module level (see
// ModuleWorkspaceRelease).
RowMergeWorkspace callWorkspace;

// n and nnz: whole, non-negative real double scalars within int32, else
// rowStartToSparse:badSize (the identifier this conversion has always
// given for them).
int32_t readWholeCount(const Gateway& gateway, int position, const char* name) {
    const mxArray* count = gateway.prhs[position];
    const bool scalar = mxGetClassID(count) == mxDOUBLE_CLASS && !mxIsComplex(count) &&
                        !mxIsSparse(count) && mxGetNumberOfElements(count) == 1;
    if (!scalar) {
        failCall(gateway, "badSize",
                 "%s must be a whole, non-negative double scalar within int32, got a %s array",
                 name, describeArray(count).c_str());
    }
    const double value = *mxGetPr(count);
    if (!(value >= 0.0 && value <= std::numeric_limits<int32_t>::max() &&
          value == std::trunc(value))) {
        failCall(gateway, "badSize",
                 "%s must be a whole, non-negative double scalar within int32, got %g", name,
                 value);
    }
    return static_cast<int32_t>(value);
}

void convertToSparse(const Gateway& gateway) {
    if (gateway.nrhs < 4 || gateway.nrhs > 5) {
        failCall(gateway, "nargin", "expected 4 or 5 arguments, got %d. Usage: %s", gateway.nrhs,
                 usage);
    }
    requireResultCount(gateway, 1, usage);
    const Int32Array rowStart = readInt32Array(gateway, 0, "rowStart");
    const Int32Array colIndex = readInt32Array(gateway, 1, "colIndex");
    const DoubleArray value = readDoubleArray(gateway, 2, "value");
    const int32_t n = readWholeCount(gateway, 3, "n");
    if (gateway.nrhs == 4 &&
        colIndex.count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        failCall(gateway, "badSize", "colIndex holds more entries than an int32 count allows");
    }
    const int32_t nnz = gateway.nrhs == 5 ? readWholeCount(gateway, 4, "nnz")
                                          : static_cast<int32_t>(colIndex.count);
    requireExactly(gateway, "rowStart", rowStart.count, n, "n");
    requireAtLeast(gateway, "colIndex", colIndex.count, nnz, "nnz");
    requireAtLeast(gateway, "value", value.count, nnz, "nnz");
    requireValidRowStarts(gateway, rowStart.data, n, nnz);
    requireColumnsInRange(gateway, colIndex.data, nnz, n);

    const RowStartMatrix matrix{n, nnz, colIndex.data, value.data, rowStart.data, nullptr};
    const ModuleWorkspaceRelease<RowMergeWorkspace> release(callWorkspace);
    const size_t entries = countColumnsOfRowStart(matrix, callWorkspace);
    const SparseResult a =
        createSparseResult(gateway, 0, static_cast<size_t>(n), static_cast<size_t>(n), entries);
    fillColumnsOfRowStart(matrix, callWorkspace,
                          CompressedColumnsOut<mwIndex>{a.columnStart, a.rowIndex, a.value});
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"rowStartToSparse", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { convertToSparse(gateway); });
}
