// The test side of the stand-in host: making arguments of any class and
// shape, calling a gateway as the host would, and injecting host failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mex.h"

namespace standin {

using MexEntry = void (*)(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

/// A new array of any class and shape, zero-filled. Cell and struct arrays
/// carry no data; a sparse array holds `dims` as its size and no entries.
mxArray* makeArray(mxClassID classId, const std::vector<size_t>& dims,
                   mxComplexity complexity = mxREAL, bool sparse = false);
mxArray* makeDoubles(const std::vector<double>& values, bool column = false);
mxArray* makeInt32s(const std::vector<int32_t>& values, bool column = false);
mxArray* makeScalar(double value);
/// A char row vector holding `text`.
mxArray* makeString(const std::string& text);
/// A struct array of `dims` with the fields `names`, every value empty.
mxArray* makeStruct(const std::vector<size_t>& dims, const std::vector<std::string>& names);
/// Sets field `name` of element `index` to `value`, which the struct then
/// owns (destroying the value it held); returns false, destroying `value`,
/// when there is no such field or element.
bool setField(mxArray* structArray, size_t index, const std::string& name, mxArray* value);

/// The compressed columns of a sparse array, as the tests give or read them.
struct SparseContents {
    size_t rows = 0;
    size_t cols = 0;
    std::vector<size_t> columnStart;  ///< cols + 1 offsets
    std::vector<size_t> rowIndex;     ///< 0-based row of each entry
    std::vector<double> value;        ///< value of each entry (0 or 1 for logical)
};
/// A sparse array of class double or logical holding exactly `contents`,
/// whether or not they are a valid matrix; nzmax is the entry count, at
/// least one (`extraRoom` more slots are left unused after the entries).
mxArray* makeSparse(const SparseContents& contents, mxClassID classId = mxDOUBLE_CLASS,
                    size_t extraRoom = 0);
/// The first Jc[cols] entries of a sparse array.
SparseContents sparseOf(const mxArray* array);

/// Copies of an array's elements (real part), for comparing results.
std::vector<double> doublesOf(const mxArray* array);
std::vector<int32_t> int32sOf(const mxArray* array);
std::vector<size_t> dimensionsOf(const mxArray* array);

/// What one call of a gateway did.
struct CallOutcome {
    bool failed = false;             ///< left through mexErrMsgIdAndTxt or a host failure
    std::string identifier;          ///< the error identifier when failed
    std::string message;             ///< the error message when failed
    std::vector<mxArray*> results;   ///< the filled result slots; the caller destroys them
    bool wroteOutsideSlots = false;  ///< a result slot beyond max(nlhs, 1) was written
    bool changedArguments = false;   ///< an argument's bytes differ after the call
    int strayArrays = 0;             ///< arrays made in the call and not returned
    std::string printed;             ///< what the call printed through mexPrintf
};

/// Calls `entry` as the host does: max(nlhs, 1) result slots, the arguments
/// as given (they stay owned by the caller). On an error every array the call
/// created is destroyed, as the host destroys them.
CallOutcome call(MexEntry entry, int nlhs, const std::vector<const mxArray*>& arguments);

/// Destroys every array in `arrays`.
void destroyAll(const std::vector<mxArray*>& arrays);

/// The arguments of one call, owned by the test and destroyed with it.
struct OwnedArguments {
    std::vector<mxArray*> owned;

    std::vector<const mxArray*> list() const { return {owned.begin(), owned.end()}; }
    ~OwnedArguments() { destroyAll(owned); }
    OwnedArguments(std::vector<mxArray*> arrays) : owned(std::move(arrays)) {}
    OwnedArguments(const OwnedArguments&) = delete;
    OwnedArguments& operator=(const OwnedArguments&) = delete;
};

/// The next `count` array creations succeed and every later one fails, with
/// the host's own out-of-memory error, until resetHostFailures(). A negative
/// count never fails.
void failArrayCreationsAfter(long count);
void resetHostFailures();
/// Array creations made since the last reset.
long arrayCreations();

/// The next `count` pending-interrupt queries answer no and every later one
/// yes (an interrupt stays pending, as on the real hosts), until
/// resetHostFailures(). A negative count never raises one.
void raiseInterruptAfterQueries(long count);
/// Pending-interrupt queries made since the last reset.
long interruptQueries();

/// The identifier the stand-in reports when it cannot create an array.
extern const char* const hostOutOfMemoryIdentifier;

/// Number of arrays alive (made and not yet destroyed), for leak checks.
long liveArrays();

/// True while the stand-in itself runs rather than the module: outside
/// call(), or inside one of its matrix-library operations.
bool insideHost();

}  // namespace standin
