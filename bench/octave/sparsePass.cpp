// A module that reads every byte of a sparse matrix once, as a sweep over
// its rows would, and returns the sum of its values times their row
// numbers (so no read can be skipped): the memory floor of one pass.
//   s = sparsePass(A)
#include "mex.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    (void)nlhs;
    (void)nrhs;
    const mxArray* a = prhs[0];
    const size_t n = mxGetN(a);
    const mwIndex* columnStart = mxGetJc(a);
    const mwIndex* rowIndex = mxGetIr(a);
    const double* value = mxGetPr(a);
    double sum = 0.0;
    for (size_t j = 0; j < n; ++j) {
        for (mwIndex e = columnStart[j]; e < columnStart[j + 1]; ++e) {
            sum += value[e] * static_cast<double>(rowIndex[e]);
        }
    }
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    *mxGetPr(plhs[0]) = sum;
}
