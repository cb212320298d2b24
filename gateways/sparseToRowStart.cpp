// sparseToRowStart: [rowStart, colIndex, value, n, nnz, symmetric] = sparseToRowStart(A)
//                   [rowStart, colIndex, value, n, nnz] = sparseToRowStart(A, 'symmetric')
//
// The row-start form of a real square matrix, sparse (double or logical) or
// full (double, single, an integer class or logical): rows in ascending
// column order, -1 for a row without entries; the stored entries of a
// sparse matrix, the nonzero elements of a full one. With 'symmetric' the
// columns of A are read as its rows (the form of A.', which is A's for a
// symmetric A), which spares the transpose. Without it, the sixth result
// tells whether the form made is also that of A.' (transpose_equality.hpp),
// so that a caller learns from the one conversion whether the 'symmetric'
// reading would have given the same arrays.
#include <cstdint>
#include <limits>

#include "dense_row_start.hpp"
#include "gateway.hpp"
#include "mex.h"
#include "row_start_from_columns.hpp"
#include "transpose_equality.hpp"
#include "working_memory.hpp"

namespace {

using namespace coarsen;

constexpr const char* usage =
    "[rowStart, colIndex, value, n, nnz, symmetric] = sparseToRowStart(A) or "
    "[rowStart, colIndex, value, n, nnz] = sparseToRowStart(A, 'symmetric')";

constexpr int64_t largestCount = std::numeric_limits<int32_t>::max();

// A logical array's elements (the hosts' mxLogical, one byte in both) are
// read as unsigned char; the build stops where that would not hold.
static_assert(sizeof(mxLogical) == sizeof(unsigned char), "mxLogical is not one byte");

// Which classes of full array are matrices here: the numeric ones and
// logical.
bool isNumericOrLogical(mxClassID classId) {
    switch (classId) {
        case mxDOUBLE_CLASS:
        case mxSINGLE_CLASS:
        case mxINT8_CLASS:
        case mxUINT8_CLASS:
        case mxINT16_CLASS:
        case mxUINT16_CLASS:
        case mxINT32_CLASS:
        case mxUINT32_CLASS:
        case mxINT64_CLASS:
        case mxUINT64_CLASS:
        case mxLOGICAL_CLASS:
            return true;
        default:
            return false;
    }
}

// sparseToRowStart:badMatrix unless A is a real square matrix of two
// dimensions: sparse double or logical, or full numeric or logical.
void requireMatrix(const Gateway& gateway, const mxArray* a) {
    const bool sparseClass =
        !mxIsSparse(a) || mxGetClassID(a) == mxDOUBLE_CLASS || mxGetClassID(a) == mxLOGICAL_CLASS;
    if (!isNumericOrLogical(mxGetClassID(a)) || !sparseClass || mxIsComplex(a) ||
        mxGetNumberOfDimensions(a) != 2 || mxGetM(a) != mxGetN(a)) {
        failCall(gateway, "badMatrix",
                 "A must be a real, square, numeric or logical matrix, got a %s array",
                 describeArray(a).c_str());
    }
}

// True for the one option there is, 'symmetric' in any letter case.
bool readSymmetricOption(const Gateway& gateway) {
    if (gateway.nrhs < 2) {
        return false;
    }
    const mxArray* option = gateway.prhs[1];
    if (!isOptionWord(option, "symmetric")) {
        failCall(gateway, "badOption",
                 "the second argument must be 'symmetric', the only option, got a %s array",
                 describeArray(option).c_str());
    }
    return true;
}

// sparseToRowStart:badMatrix when A's order or entry count passes int32.
void requireInt32Count(const Gateway& gateway, int64_t count) {
    if (count > largestCount) {
        failCall(gateway, "badMatrix", "A is too large: its order and entries must fit int32");
    }
}

// The results asked for (rowStart always, as `ans`), each made at its exact
// size; the arrays the conversion fills are left undefined, as it writes
// every element. colIndex and value stay null when not asked for.
struct RowStartResults {
    int32_t* rowStart = nullptr;
    int32_t* colIndex = nullptr;
    double* value = nullptr;
};

RowStartResults createResults(const Gateway& gateway, int32_t n, int32_t nnz) {
    const int resultCount = gateway.nlhs > 1 ? gateway.nlhs : 1;
    const size_t entries = static_cast<size_t>(nnz);
    RowStartResults results;
    results.rowStart =
        createInt32Result(gateway, 0, 1, static_cast<size_t>(n), ResultFill::undefined);
    if (resultCount >= 2) {
        results.colIndex = createInt32Result(gateway, 1, 1, entries, ResultFill::undefined);
    }
    if (resultCount >= 3) {
        results.value = createDoubleResult(gateway, 2, 1, entries, ResultFill::undefined);
    }
    if (resultCount >= 4) {
        *createDoubleResult(gateway, 3, 1, 1) = n;
    }
    if (resultCount >= 5) {
        *createDoubleResult(gateway, 4, 1, 1) = nnz;
    }
    return results;
}

// The sixth result, when asked for: a logical scalar, whether A's form is
// also that of A.'.
void createSymmetryResult(const Gateway& gateway, bool equalsTranspose) {
    if (gateway.nlhs >= 6) {
        gateway.plhs[5] = mxCreateLogicalScalar(equalsTranspose);
    }
}

// Sparse A: Value is double, or unsigned char for logical.
template <typename Value>
void convertSparse(const Gateway& gateway, const mxArray* a, int32_t n, bool symmetric) {
    const CompressedColumns<mwIndex, Value> matrix{n, mxGetJc(a), mxGetIr(a),
                                                   static_cast<const Value*>(mxGetData(a))};
    requireInt32Count(gateway, static_cast<int64_t>(matrix.entryCount()));
    const int32_t nnz = static_cast<int32_t>(matrix.entryCount());
    const RowStartResults results = createResults(gateway, n, nnz);
    if (symmetric) {
        columnsAsRowStart(matrix, results.rowStart, results.colIndex, results.value);
        return;
    }
    {
        // Taken only now, and freed before the next host call, which could
        // leave by longjmp.
        WorkingVector<int32_t> cursor(static_cast<size_t>(n));
        transposeToRowStart(matrix, cursor.data(), results.rowStart, results.colIndex,
                            results.value);
    }
    if (gateway.nlhs >= 6) {
        createSymmetryResult(gateway, rowStartEqualsColumns(matrix, results.rowStart,
                                                            results.colIndex, results.value));
    }
}

// Full A of element type Value: its nonzero elements are the entries.
template <typename Value>
void convertFull(const Gateway& gateway, const mxArray* a, int32_t n, bool symmetric) {
    const Value* data = static_cast<const Value*>(mxGetData(a));
    const int64_t entries = countDenseEntries(data, n);
    requireInt32Count(gateway, entries);
    const RowStartResults results = createResults(gateway, n, static_cast<int32_t>(entries));
    denseToRowStart(data, n, symmetric, results.rowStart, results.colIndex, results.value);
    if (gateway.nlhs >= 6) {
        createSymmetryResult(gateway, denseEqualsTranspose(data, n));
    }
}

// The whole call: check, create the results asked for, fill them.
void convertToRowStart(const Gateway& gateway) {
    if (gateway.nrhs < 1 || gateway.nrhs > 2) {
        failCall(gateway, "nargin", "expected 1 or 2 arguments, got %d. Usage: %s", gateway.nrhs,
                 usage);
    }
    requireResultCount(gateway, 6, usage);
    const mxArray* a = gateway.prhs[0];
    requireMatrix(gateway, a);
    const bool symmetric = readSymmetricOption(gateway);
    if (symmetric && gateway.nlhs > 5) {
        failCall(gateway, "nargout",
                 "returns at most 5 results with 'symmetric' (the caller's word that A is "
                 "symmetric), %d asked for. Usage: %s",
                 gateway.nlhs, usage);
    }
    requireInt32Count(gateway, static_cast<int64_t>(mxGetM(a)));
    const int32_t n = static_cast<int32_t>(mxGetM(a));

    if (mxIsSparse(a)) {
        if (mxIsLogical(a)) {
            convertSparse<unsigned char>(gateway, a, n, symmetric);
        } else {
            convertSparse<double>(gateway, a, n, symmetric);
        }
        return;
    }
    switch (mxGetClassID(a)) {
        case mxDOUBLE_CLASS:
            return convertFull<double>(gateway, a, n, symmetric);
        case mxSINGLE_CLASS:
            return convertFull<float>(gateway, a, n, symmetric);
        case mxINT8_CLASS:
            return convertFull<int8_t>(gateway, a, n, symmetric);
        case mxUINT8_CLASS:
            return convertFull<uint8_t>(gateway, a, n, symmetric);
        case mxINT16_CLASS:
            return convertFull<int16_t>(gateway, a, n, symmetric);
        case mxUINT16_CLASS:
            return convertFull<uint16_t>(gateway, a, n, symmetric);
        case mxINT32_CLASS:
            return convertFull<int32_t>(gateway, a, n, symmetric);
        case mxUINT32_CLASS:
            return convertFull<uint32_t>(gateway, a, n, symmetric);
        case mxINT64_CLASS:
            return convertFull<int64_t>(gateway, a, n, symmetric);
        case mxUINT64_CLASS:
            return convertFull<uint64_t>(gateway, a, n, symmetric);
        default:
            return convertFull<unsigned char>(gateway, a, n, symmetric);  // logical
    }
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"sparseToRowStart", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { convertToRowStart(gateway); });
}
