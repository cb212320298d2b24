// What the smoothers' gateways share, both x = module(A, b, x, sweeps): the
// checked arguments, the result x made from the start, and the sweeps with
// the interrupt poll between them. Each gateway adds only its sweep.
#pragma once

#include <algorithm>
#include <cstdint>

#include "compressed_columns.hpp"
#include "gateway.hpp"
#include "interrupt_check.hpp"
#include "interrupt_poll.hpp"
#include "mex.h"

namespace coarsen {

/// One smoother call, its arguments checked and its result created.
struct SmootherCall {
    CompressedColumns<mwIndex> matrix;  ///< A, n x n, the host's arrays read in place
    const double* b = nullptr;          ///< n elements, read
    double* x = nullptr;                ///< n elements: the result, shaped like the x
                                        ///< argument, holding the start; in-out for the sweeps
    int32_t sweeps = 0;                 ///< the number of sweeps, 0 or more
};

/// Creates result 0, a real double array of the dimensions of `shape`, and
/// returns its data, undefined for a vector or matrix (the caller writes
/// every element). An array of more dimensions is rare here and made by
/// the one creator that takes them all, which fills it with zeros.
inline double* createResultShapedLike(const Gateway& gateway, const mxArray* shape) {
    const mwSize dimensionCount = mxGetNumberOfDimensions(shape);
    if (dimensionCount <= 2) {
        return createDoubleResult(gateway, 0, mxGetM(shape), mxGetN(shape), ResultFill::undefined);
    }
    gateway.plhs[0] =
        mxCreateNumericArray(dimensionCount, mxGetDimensions(shape), mxDOUBLE_CLASS, mxREAL);
    return mxGetPr(gateway.plhs[0]);
}

/// Checks the four arguments and the result count (Module:nargin, nargout,
/// badClass, badScalar (sweeps not a count, or negative), badSize (A not
/// square, b or x not holding n elements)), creates the result and copies
/// the start into it. `usage` is the call's one-line form, for the count
/// errors. After it no host call follows that could leave by longjmp, so
/// the caller may take working memory.
inline SmootherCall startSmootherCall(const Gateway& gateway, const char* usage) {
    requireArgumentCount(gateway, 4, usage);
    requireResultCount(gateway, 1, usage);
    const SparseMatrixArgument a = readSquareSparse(gateway, 0, "A");
    const DoubleArray b = readDoubleArray(gateway, 1, "b");
    const DoubleArray start = readDoubleArray(gateway, 2, "x");
    const int32_t sweeps = readCount(gateway, 3, "sweeps");
    if (sweeps < 0) {
        failCall(gateway, "badScalar", "sweeps = %d must not be negative", sweeps);
    }
    requireExactly(gateway, "b", b.count, a.n, "n, the order of A");
    requireExactly(gateway, "x", start.count, a.n, "n, the order of A");

    SmootherCall call;
    call.matrix = CompressedColumns<mwIndex>{a.n, a.columnStart, a.rowIndex, a.value};
    call.b = b.data;
    call.sweeps = sweeps;
    call.x = createResultShapedLike(gateway, gateway.prhs[2]);
    std::copy(start.data, start.data + start.count, call.x);
    return call;
}

/// Runs `sweep()` call.sweeps times. Each sweep's work (about n + nnz) is
/// counted before it runs, so that the host is asked for a pending
/// interrupt every so many sweeps: however many sweeps a call asks for,
/// Ctrl-C stops it within about one sweep (Module:interrupted).
template <typename Sweep>
void runSweeps(const SmootherCall& call, Sweep&& sweep) {
    const int64_t workPerSweep =
        static_cast<int64_t>(call.matrix.n) + static_cast<int64_t>(call.matrix.entryCount());
    InterruptCheck interrupt = hostInterruptCheck();
    for (int32_t done = 0; done < call.sweeps; ++done) {
        countWork(interrupt, workPerSweep);
        sweep();
    }
}

}  // namespace coarsen
