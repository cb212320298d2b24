// A module that only creates results of given sizes, as a module would
// before filling them: what the host charges for results alone.
//   hostFloor(rows, cols1, cols2, ..., fill) creates 1 x cols results, the
//   first `int32Count` int32 and the rest double; fill 0 leaves them
//   unfilled by the host (uninitialised creation), 1 zero-fills.
#include <cstring>

#include "mex.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    // hostFloor(int32Count, fill, cols...) -> one result per cols
    const int int32Count = static_cast<int>(*mxGetPr(prhs[0]));
    const bool zeroFill = *mxGetPr(prhs[1]) != 0;
    for (int r = 0; r + 2 < nrhs && r < (nlhs > 0 ? nlhs : 1); ++r) {
        const size_t cols = static_cast<size_t>(*mxGetPr(prhs[r + 2]));
        const mxClassID classId = r < int32Count ? mxINT32_CLASS : mxDOUBLE_CLASS;
        if (zeroFill) {
            plhs[r] = mxCreateNumericMatrix(1, cols, classId, mxREAL);
        } else {
            plhs[r] = mxCreateUninitNumericMatrix(1, cols, classId, mxREAL);
            // A module writes every element of such a result.
            std::memset(mxGetData(plhs[r]), 0, cols * (classId == mxINT32_CLASS ? 4 : 8));
        }
    }
}
