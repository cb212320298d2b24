// The stand-in matrix library and MEX services. Arrays are plain records of
// our own; errors leave the gateway by longjmp to the harness in call().
#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>

#include "standin_host.hpp"

// Runs a gateway function against a small in-memory matrix library and reports what it did. call()
// snapshots the arguments, sets a jump target and runs the entry, whose library calls make arrays
// through newArray() and are recorded in createdInCall. An error fills fixed buffers and jumps
// back to call(), which then destroys the recorded arrays. The injected budgets, the counters and
// the call state are file-level variables, so one call runs at a time, and budgets must be set
// before it. The standin functions build arguments and read results through the same records, but
// what they make belongs to the test and is not recorded.
struct mxArray_tag {
    mxClassID classId = mxUNKNOWN_CLASS;
    mxComplexity complexity = mxREAL;
    bool sparse = false;
    std::vector<size_t> dims;      // at least two
    std::vector<mwSize> hostDims;  // the same, in the configuration's mwSize
    // Product of the dimensions for a dense array, but nzmax for a sparse one, so that
    // elementCount * elementSize is the byte length of `real` in both cases.
    size_t elementCount = 0;
    size_t elementSize = 0;
    unsigned char* real = nullptr;
    unsigned char* imaginary = nullptr;
    // Sparse arrays: real (and imaginary) hold nzmax values.
    size_t nzmax = 0;
    mwIndex* jc = nullptr;  // cols + 1 offsets
    mwIndex* ir = nullptr;  // nzmax rows
    // Struct arrays: the field names, and per element per field its value
    // (element-major), owned by the struct.
    std::vector<std::string> fieldNames;
    // Field f of element i sits at i * fieldNames.size() + f: with 2 fields, field 1 of element 3
    // is slot 7. A null slot is a field that was not set.
    std::vector<mxArray*> fieldValues;
};

namespace {

// newArray() inserts and mxDestroyArray() erases, so the size of the set is the number of arrays
// not yet destroyed. The set is built on first use, so it does not depend on the order in which
// globals are initialised.
std::set<const mxArray*>& liveSet() {
    static std::set<const mxArray*> arrays;
    return arrays;
}

// Arrays created during the current call, destroyed by the host on error.
std::vector<mxArray*> createdInCall;
// Null outside call(). In that state creations are not counted, new arrays are not recorded, and
// an error aborts the process because there is no frame to jump to.
std::jmp_buf* activeCall = nullptr;
// What the current call printed.
std::string printedInCall;
// The last error, in fixed storage: nothing owned may live in a frame that
// longjmp leaves.
char reportedIdentifier[256];
char reportedMessage[4096];

// Negative means no limit. The count made includes the creation that fails: with 2 allowed, the
// third raises creationsMade to 3 and is refused.
long creationsAllowed = -1;
long creationsMade = 0;

long queriesBeforeInterrupt = -1;
long queriesMade = 0;

// Above zero while the stand-in itself runs (the harness around a gateway,
// or a matrix-library call), so that injected allocation failures hit only
// the module's own memory. Kept as a plain counter, not a guard object,
// because an error leaves these frames by longjmp.
int hostDepth = 1;

size_t elementSizeOf(mxClassID classId) {
    switch (classId) {
        case mxLOGICAL_CLASS:
        case mxINT8_CLASS:
        case mxUINT8_CLASS:
            return 1;
        case mxCHAR_CLASS:
        case mxINT16_CLASS:
        case mxUINT16_CLASS:
            return 2;
        case mxSINGLE_CLASS:
        case mxINT32_CLASS:
        case mxUINT32_CLASS:
            return 4;
        case mxDOUBLE_CLASS:
        case mxINT64_CLASS:
        case mxUINT64_CLASS:
            return 8;
        default:
            return 0;  // cells, structs and the like carry no element data here
    }
}

// Copies the error into the fixed buffers, then jumps, so the caller's remaining lines and
// destructors do not run. Callers must therefore hold no owning local object when they get here.
[[noreturn]] void leaveCall(const char* identifier, const char* message) {
    std::snprintf(reportedIdentifier, sizeof reportedIdentifier, "%s", identifier);
    // mexErrMsgIdAndTxt() formats straight into reportedMessage and passes that buffer on.
    // Printing a buffer into itself is undefined, so the copy is skipped then.
    if (message != reportedMessage) {
        std::snprintf(reportedMessage, sizeof reportedMessage, "%s", message);
    }
    if (activeCall == nullptr) {
        std::fprintf(stderr, "stand-in host: error outside a call: %s: %s\n", identifier, message);
        std::abort();
    }
    // Makes setjmp in call() return 1, which selects its error branch.
    std::longjmp(*activeCall, 1);
}

// Counts a creation by the gateway and fails it, as the host's own
// out-of-memory error, once the injected budget is spent. Called before
// anything is allocated, since the failure leaves by longjmp.
void countCreation() {
    // Arrays that a test makes between calls do not use up the budget meant for the gateway.
    if (activeCall == nullptr) {
        return;
    }
    ++creationsMade;
    if (creationsAllowed >= 0 && creationsMade > creationsAllowed) {
        leaveCall(standin::hostOutOfMemoryIdentifier, "out of memory or dimension too large");
    }
}

// Makes a new array; `inCall` records it for the host's clean-up on error.
mxArray* newArray(mxClassID classId, const std::vector<size_t>& dims, mxComplexity complexity,
                  bool sparse, bool inCall) {
    // The depth is a count because the creation functions have already raised it: each level adds
    // one and takes one off, and insideHost() stays true until the outermost one is done.
    ++hostDepth;
    auto* array = new mxArray_tag;
    array->classId = classId;
    array->complexity = complexity;
    array->sparse = sparse;
    array->dims = dims;
    // Pads to two dimensions: {} becomes 0 by 1, and {5} becomes 5 by 1.
    while (array->dims.size() < 2) {
        array->dims.push_back(array->dims.empty() ? 0 : 1);
    }
    // Trailing singleton dimensions beyond the second are dropped, as hosts do.
    while (array->dims.size() > 2 && array->dims.back() == 1) {
        array->dims.pop_back();
    }
    size_t count = 1;
    for (size_t d : array->dims) {
        count *= d;
    }
    for (size_t d : array->dims) {
        array->hostDims.push_back(static_cast<mwSize>(d));
    }
    array->elementSize = elementSizeOf(classId);
    if (sparse) {
        // A sparse array made here holds no entries and room for one.
        array->nzmax = 1;
        array->elementCount = array->nzmax;
        // Dimensions past the first are folded into the column count, in the same way as mxGetN(),
        // which bytesOf() later uses to find the length of jc.
        size_t cols = 1;
        for (size_t d = 1; d < array->dims.size(); ++d) {
            cols *= array->dims[d];
        }
        // Zeroed offsets make each column start and end at 0, so the new matrix is valid and
        // empty.
        array->jc = static_cast<mwIndex*>(std::calloc(cols + 1, sizeof(mwIndex)));
        array->ir = static_cast<mwIndex*>(std::calloc(array->nzmax, sizeof(mwIndex)));
    } else {
        array->elementCount = count;
    }
    // Zero for an empty array and for classes without element data. `real` then stays null, which
    // is why the readers and fillers below test for null or for a zero count.
    const size_t bytes = array->elementCount * array->elementSize;
    if (bytes > 0) {
        array->real = static_cast<unsigned char*>(std::calloc(bytes, 1));
        if (complexity == mxCOMPLEX) {
            array->imaginary = static_cast<unsigned char*>(std::calloc(bytes, 1));
        }
    }
    liveSet().insert(array);
    // Both conditions matter: makeArray() passes false, so an array it makes stays with its caller
    // and is not destroyed by the clean-up in call().
    if (inCall && activeCall != nullptr) {
        createdInCall.push_back(array);
    }
    --hostDepth;
    return array;
}

std::vector<size_t> toSizes(size_t ndim, const mwSize* dims) {
    std::vector<size_t> sizes;
    for (size_t d = 0; d < ndim; ++d) {
        sizes.push_back(static_cast<size_t>(dims[d]));
    }
    return sizes;
}

// Flattens what a gateway could alter in an argument into one byte string, which call() compares
// before and after. Struct fields are included by recursion; an unset field adds nothing.
std::vector<unsigned char> bytesOf(const mxArray* array) {
    std::vector<unsigned char> bytes;
    const size_t size = array->elementCount * array->elementSize;
    if (array->real != nullptr) {
        bytes.insert(bytes.end(), array->real, array->real + size);
    }
    if (array->imaginary != nullptr) {
        bytes.insert(bytes.end(), array->imaginary, array->imaginary + size);
    }
    // The dimensions are part of the snapshot, so a change from 2 by 3 to 3 by 2 shows even when
    // the data bytes are the same.
    for (size_t d : array->dims) {
        const auto* raw = reinterpret_cast<const unsigned char*>(&d);
        bytes.insert(bytes.end(), raw, raw + sizeof d);
    }
    if (array->sparse) {
        const auto* jc = reinterpret_cast<const unsigned char*>(array->jc);
        const auto* ir = reinterpret_cast<const unsigned char*>(array->ir);
        // The row indices are compared over all nzmax slots, including unused ones after the last
        // entry, so a write into spare room counts as a change too.
        bytes.insert(bytes.end(), jc, jc + (mxGetN(array) + 1) * sizeof(mwIndex));
        bytes.insert(bytes.end(), ir, ir + array->nzmax * sizeof(mwIndex));
    }
    for (const mxArray* value : array->fieldValues) {
        const std::vector<unsigned char> field =
            value == nullptr ? std::vector<unsigned char>{} : bytesOf(value);
        bytes.insert(bytes.end(), field.begin(), field.end());
    }
    return bytes;
}

}  // namespace

extern "C" {

void* mxGetData(const mxArray* array) { return array->real; }

double* mxGetPr(const mxArray* array) {
    return array->classId == mxDOUBLE_CLASS ? reinterpret_cast<double*>(array->real) : nullptr;
}

mxLogical* mxGetLogicals(const mxArray* array) {
    return array->classId == mxLOGICAL_CLASS ? reinterpret_cast<mxLogical*>(array->real) : nullptr;
}

// Points into the array's own vector, so the result is valid only while the array lives.
const mwSize* mxGetDimensions(const mxArray* array) { return array->hostDims.data(); }

mwSize mxGetNumberOfDimensions(const mxArray* array) {
    return static_cast<mwSize>(array->dims.size());
}

// Multiplies the dimensions instead of returning elementCount, which is nzmax for sparse arrays: a
// sparse 4 by 5 array with room for 3 entries gives 20, not 3.
size_t mxGetNumberOfElements(const mxArray* array) {
    size_t count = 1;
    for (size_t d : array->dims) {
        count *= d;
    }
    return count;
}

size_t mxGetM(const mxArray* array) { return array->dims[0]; }

// Product of every dimension after the first: 2 by 3 by 4 gives 12.
size_t mxGetN(const mxArray* array) {
    size_t count = 1;
    for (size_t d = 1; d < array->dims.size(); ++d) {
        count *= array->dims[d];
    }
    return count;
}

mxClassID mxGetClassID(const mxArray* array) { return array->classId; }

const char* mxGetClassName(const mxArray* array) {
    // Indexed by the numeric value of mxClassID, so the order here must match that enumeration.
    static const char* const names[] = {"unknown", "cell",           "struct", "logical", "char",
                                        "void",    "double",         "single", "int8",    "uint8",
                                        "int16",   "uint16",         "int32",  "uint32",  "int64",
                                        "uint64",  "function_handle"};
    const int id = static_cast<int>(array->classId);
    return (id >= 0 && id <= static_cast<int>(mxFUNCTION_CLASS)) ? names[id] : "unknown";
}

int mxIsComplex(const mxArray* array) { return array->complexity == mxCOMPLEX; }
int mxIsSparse(const mxArray* array) { return array->sparse; }
int mxIsDouble(const mxArray* array) { return array->classId == mxDOUBLE_CLASS; }
int mxIsInt32(const mxArray* array) { return array->classId == mxINT32_CLASS; }
int mxIsLogical(const mxArray* array) { return array->classId == mxLOGICAL_CLASS; }
int mxIsChar(const mxArray* array) { return array->classId == mxCHAR_CLASS; }
int mxIsStruct(const mxArray* array) { return array->classId == mxSTRUCT_CLASS; }

// Searches the names in order and returns the stored pointer, which the struct still owns. Null
// means a non-struct, an index out of range, an unknown name or a field not set. The sign is
// tested before the cast to size_t, where a negative index would turn into a huge one.
mxArray* mxGetField(const mxArray* array, mwIndex index, const char* fieldname) {
    if (array->classId != mxSTRUCT_CLASS || static_cast<long long>(index) < 0 ||
        static_cast<size_t>(index) >= array->elementCount) {
        return nullptr;
    }
    const size_t fields = array->fieldNames.size();
    for (size_t f = 0; f < fields; ++f) {
        if (array->fieldNames[f] == fieldname) {
            return array->fieldValues[static_cast<size_t>(index) * fields + f];
        }
    }
    return nullptr;
}

mwIndex* mxGetIr(const mxArray* array) { return array->sparse ? array->ir : nullptr; }
mwIndex* mxGetJc(const mxArray* array) { return array->sparse ? array->jc : nullptr; }
mwSize mxGetNzmax(const mxArray* array) { return static_cast<mwSize>(array->nzmax); }

// Changes only the counts. The row and value blocks must be brought to the same size through
// mxSetIr() and mxSetPr(), because later reads run over nzmax entries. A request for 0 is stored
// as 1.
void mxSetNzmax(mxArray* array, mwSize nzmax) {
    array->nzmax = std::max<size_t>(static_cast<size_t>(nzmax), 1);
    array->elementCount = array->nzmax;
}

// Takes over the block without freeing the old one, so the old one must already have been
// reallocated or freed. mxDestroyArray() passes the new block to std::free, so it must come from
// the malloc family, as the result of mxRealloc() does.
void mxSetIr(mxArray* array, mwIndex* ir) { array->ir = ir; }

void mxSetPr(mxArray* array, double* pr) { array->real = reinterpret_cast<unsigned char*>(pr); }

void* mxRealloc(void* block, mwSize size) {
    ++hostDepth;
    // A resize draws on the same budget as an array creation. A refusal comes before realloc, so
    // the old block is still intact and still owned by its array. The raised hostDepth is not
    // lowered on that path; call() restores it.
    countCreation();
    void* grown = std::realloc(block, static_cast<size_t>(size));
    if (grown == nullptr) {
        leaveCall(standin::hostOutOfMemoryIdentifier, "out of memory or dimension too large");
    }
    --hostDepth;
    return grown;
}

// Returns 0 when the whole text fits and 1 when it was cut or the array is not char. For "hello"
// and a length of 4, room is 3: the buffer gets "hel" and a terminator, and the result is 1. A
// length of 6 fits exactly.
int mxGetString(const mxArray* array, char* buffer, mwSize length) {
    if (length <= 0) {
        return 0;
    }
    const size_t room = static_cast<size_t>(length) - 1;
    if (array->classId != mxCHAR_CLASS) {
        buffer[0] = '\0';
        return 1;
    }
    // Characters are stored as 16-bit units; only those below 128 are kept.
    const auto* units = reinterpret_cast<const unsigned short*>(array->real);
    size_t k = 0;
    for (; k < array->elementCount && k < room; ++k) {
        buffer[k] = static_cast<char>(units[k] < 128 ? units[k] : '?');
    }
    buffer[k] = '\0';
    return k < array->elementCount ? 1 : 0;
}

mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID classId,
                              mxComplexity complexity) {
    ++hostDepth;
    countCreation();
    // Built only after countCreation(), since a jump out of there would skip this vector's
    // destructor.
    const std::vector<size_t> sizes = toSizes(static_cast<size_t>(ndim), dims);
    mxArray* array = newArray(classId, sizes, complexity, false, true);
    --hostDepth;
    return array;
}

mxArray* mxCreateDoubleMatrix(mwSize rows, mwSize cols, mxComplexity complexity) {
    ++hostDepth;
    countCreation();
    mxArray* array =
        newArray(mxDOUBLE_CLASS, {static_cast<size_t>(rows), static_cast<size_t>(cols)}, complexity,
                 false, true);
    --hostDepth;
    return array;
}

mxArray* mxCreateUninitNumericMatrix(size_t rows, size_t cols, mxClassID classId,
                                     mxComplexity complexity) {
    ++hostDepth;
    countCreation();
    mxArray* array = newArray(classId, {rows, cols}, complexity, false, true);
    const size_t bytes = array->elementCount * array->elementSize;
    if (bytes > 0) {
        // Overwrites the zeros from newArray() with a nonzero pattern, so a gateway that reads
        // elements it has not written does not get zeros by luck. An imaginary part keeps its
        // zeros.
        std::memset(array->real, 0xA5, bytes);
    }
    --hostDepth;
    return array;
}

mxArray* mxCreateLogicalScalar(mxLogical value) {
    ++hostDepth;
    countCreation();
    mxArray* array = newArray(mxLOGICAL_CLASS, {1, 1}, mxREAL, false, true);
    *reinterpret_cast<mxLogical*>(array->real) = value;
    --hostDepth;
    return array;
}

// Starts from the one-entry array of newArray() and swaps its row and value blocks for larger
// ones. jc is kept, as its length depends only on the columns, but its zeros are overwritten: the
// gateway must write all n + 1 offsets itself.
mxArray* mxCreateSparse(mwSize m, mwSize n, mwSize nzmax, mxComplexity complexity) {
    ++hostDepth;
    countCreation();
    mxArray* array = newArray(mxDOUBLE_CLASS, {static_cast<size_t>(m), static_cast<size_t>(n)},
                              complexity, true, true);
    // Room for nzmax entries (at least one), all three arrays undefined.
    std::free(array->ir);
    std::free(array->real);
    std::free(array->imaginary);
    // Only the complex case below allocates this again. For a real matrix a pointer left here
    // would be freed a second time by mxDestroyArray().
    array->imaginary = nullptr;
    array->nzmax = std::max<size_t>(static_cast<size_t>(nzmax), 1);
    array->elementCount = array->nzmax;
    const size_t cols = static_cast<size_t>(n);
    array->ir = static_cast<mwIndex*>(std::malloc(array->nzmax * sizeof(mwIndex)));
    array->real = static_cast<unsigned char*>(std::malloc(array->nzmax * sizeof(double)));
    std::memset(array->jc, 0xA5, (cols + 1) * sizeof(mwIndex));
    std::memset(array->ir, 0xA5, array->nzmax * sizeof(mwIndex));
    std::memset(array->real, 0xA5, array->nzmax * sizeof(double));
    if (complexity == mxCOMPLEX) {
        array->imaginary = static_cast<unsigned char*>(std::calloc(array->nzmax, sizeof(double)));
    }
    --hostDepth;
    return array;
}

// Frees the array and, by recursion, each field value it owns. Null is accepted, which lets unset
// fields and empty slots be passed without a test.
void mxDestroyArray(mxArray* array) {
    if (array == nullptr) {
        return;
    }
    ++hostDepth;
    liveSet().erase(array);
    // Without this, an array the gateway destroyed itself would be destroyed again by the clean-up
    // in call().
    createdInCall.erase(std::remove(createdInCall.begin(), createdInCall.end(), array),
                        createdInCall.end());
    std::free(array->real);
    std::free(array->imaginary);
    std::free(array->jc);
    std::free(array->ir);
    for (mxArray* value : array->fieldValues) {
        mxDestroyArray(value);
    }
    delete array;
    --hostDepth;
}

int mexStandinInterruptPending(void) {
    ++queriesMade;
    // With 2 queries allowed, the first two answer 0 and the third answers 1. The count only grows
    // until it is reset, so later queries answer 1 as well.
    return queriesBeforeInterrupt >= 0 && queriesMade > queriesBeforeInterrupt ? 1 : 0;
}

int mexPrintf(const char* format, ...) {
    ++hostDepth;
    char line[4096];
    va_list arguments;
    va_start(arguments, format);
    // Returns the length of the full text, while the recorded line is cut at 4095 characters.
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    printedInCall += line;
    --hostDepth;
    return length;
}

void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reportedMessage, sizeof reportedMessage, format, arguments);
    va_end(arguments);
    leaveCall(identifier, reportedMessage);
}

}  // extern "C"

namespace standin {

const char* const hostOutOfMemoryIdentifier = "standin:outOfMemory";

mxArray* makeArray(mxClassID classId, const std::vector<size_t>& dims, mxComplexity complexity,
                   bool sparse) {
    return newArray(classId, dims, complexity, sparse, false);
}

mxArray* makeDoubles(const std::vector<double>& values, bool column) {
    const size_t count = values.size();
    mxArray* array = makeArray(
        mxDOUBLE_CLASS, column ? std::vector<size_t>{count, 1} : std::vector<size_t>{1, count});
    // An empty vector gives a 1 by 0 or 0 by 1 array whose `real` is null, so there is nothing to
    // copy into.
    if (count > 0) {
        std::memcpy(array->real, values.data(), count * sizeof(double));
    }
    return array;
}

mxArray* makeInt32s(const std::vector<int32_t>& values, bool column) {
    const size_t count = values.size();
    mxArray* array = makeArray(
        mxINT32_CLASS, column ? std::vector<size_t>{count, 1} : std::vector<size_t>{1, count});
    if (count > 0) {
        std::memcpy(array->real, values.data(), count * sizeof(int32_t));
    }
    return array;
}

mxArray* makeScalar(double value) { return makeDoubles({value}); }

mxArray* makeString(const std::string& text) {
    mxArray* array = makeArray(mxCHAR_CLASS, {1, text.size()});
    auto* units = reinterpret_cast<unsigned short*>(array->real);
    for (size_t k = 0; k < text.size(); ++k) {
        // The cast through unsigned char stops sign extension where char is signed: byte 0xE9
        // becomes 233, not 65513.
        units[k] = static_cast<unsigned char>(text[k]);
    }
    return array;
}

mxArray* makeStruct(const std::vector<size_t>& dims, const std::vector<std::string>& names) {
    mxArray* array = makeArray(mxSTRUCT_CLASS, dims);
    array->elementCount = mxGetNumberOfElements(array);
    array->fieldNames = names;
    array->fieldValues.assign(array->elementCount * names.size(), nullptr);
    return array;
}

bool setField(mxArray* structArray, size_t index, const std::string& name, mxArray* value) {
    const size_t fields = structArray->fieldNames.size();
    // The index is tested in the loop condition, so an element out of range falls through to the
    // same clean-up as an unknown name. In both cases `value` is consumed, and the caller must not
    // use it again.
    for (size_t f = 0; f < fields && index < structArray->elementCount; ++f) {
        if (structArray->fieldNames[f] == name) {
            mxArray*& slot = structArray->fieldValues[index * fields + f];
            mxDestroyArray(slot);
            slot = value;
            return true;
        }
    }
    mxDestroyArray(value);
    return false;
}

mxArray* makeSparse(const SparseContents& contents, mxClassID classId, size_t extraRoom) {
    mxArray* array = makeArray(classId, {contents.rows, contents.cols}, mxREAL, true);
    std::free(array->ir);
    std::free(array->real);
    const size_t entries = contents.rowIndex.size();
    array->nzmax = std::max<size_t>(entries + extraRoom, 1);
    array->elementCount = array->nzmax;
    array->ir = static_cast<mwIndex*>(std::calloc(array->nzmax, sizeof(mwIndex)));
    array->real = static_cast<unsigned char*>(std::calloc(array->nzmax, array->elementSize));
    // Copies at most cols + 1 offsets. If fewer are given, the rest stay 0 from newArray(), which
    // lets a test build a malformed matrix without writing past jc.
    for (size_t j = 0; j < contents.columnStart.size() && j <= contents.cols; ++j) {
        array->jc[j] = static_cast<mwIndex>(contents.columnStart[j]);
    }
    for (size_t e = 0; e < entries; ++e) {
        array->ir[e] = static_cast<mwIndex>(contents.rowIndex[e]);
        // Logical values take one byte each and are reduced to 0 or 1; any other class is written
        // as doubles. `value` must have at least as many items as `rowIndex`, which sets the
        // number of entries.
        if (classId == mxLOGICAL_CLASS) {
            array->real[e] = contents.value[e] != 0.0 ? 1 : 0;
        } else {
            reinterpret_cast<double*>(array->real)[e] = contents.value[e];
        }
    }
    return array;
}

SparseContents sparseOf(const mxArray* array) {
    SparseContents contents;
    contents.rows = array->dims[0];
    contents.cols = mxGetN(array);
    if (!array->sparse) {
        return contents;
    }
    for (size_t j = 0; j <= contents.cols; ++j) {
        contents.columnStart.push_back(static_cast<size_t>(array->jc[j]));
    }
    const size_t entries = contents.columnStart.back();
    // The last offset gives the entry count, but nzmax bounds the reads, so offsets that claim
    // more entries than there is room for do not run past the blocks. A dense array has already
    // returned with only its size filled in.
    for (size_t e = 0; e < entries && e < array->nzmax; ++e) {
        contents.rowIndex.push_back(static_cast<size_t>(array->ir[e]));
        contents.value.push_back(array->classId == mxLOGICAL_CLASS
                                     ? static_cast<double>(array->real[e])
                                     : reinterpret_cast<const double*>(array->real)[e]);
    }
    return contents;
}

// Reads the data as doubles without testing the class. For a sparse array the result has nzmax
// values, so unused slots are included.
std::vector<double> doublesOf(const mxArray* array) {
    const auto* data = reinterpret_cast<const double*>(array->real);
    return data == nullptr ? std::vector<double>{}
                           : std::vector<double>(data, data + array->elementCount);
}

std::vector<int32_t> int32sOf(const mxArray* array) {
    const auto* data = reinterpret_cast<const int32_t*>(array->real);
    return data == nullptr ? std::vector<int32_t>{}
                           : std::vector<int32_t>(data, data + array->elementCount);
}

std::vector<size_t> dimensionsOf(const mxArray* array) { return array->dims; }

CallOutcome call(MexEntry entry, int nlhs, const std::vector<const mxArray*>& arguments) {
    // A few guard slots past the max(nlhs, 1) real ones show stray writes.
    const int slots = std::max(nlhs, 1);
    constexpr int guardSlots = 4;
    static mxArray guardValue;
    // Slots past the real ones hold the address of guardValue. After the call, a different pointer
    // there shows that the gateway wrote outside its slots.
    std::vector<mxArray*> plhs(slots + guardSlots, &guardValue);
    for (int slot = 0; slot < slots; ++slot) {
        plhs[slot] = nullptr;
    }
    std::vector<std::vector<unsigned char>> before;
    for (const mxArray* argument : arguments) {
        before.push_back(bytesOf(argument));
    }
    createdInCall.clear();
    printedInCall.clear();
    CallOutcome outcome;
    std::jmp_buf jump;
    // Only trivially destructible state may live in this frame between
    // setjmp and the end of the call, since longjmp returns into it.
    const int depthAtCall = hostDepth;
    // Returns 0 when first reached and 1 when leaveCall() jumps back. The vectors above were
    // filled before this point and the locals here are not reassigned during the entry, so their
    // values are still good after a jump.
    if (setjmp(jump) == 0) {
        activeCall = &jump;
        // From here insideHost() is false except within library calls that raise the depth. It is
        // restored straight after the entry returns, before the harness allocates for the outcome.
        hostDepth = 0;
        entry(nlhs, plhs.data(), static_cast<int>(arguments.size()),
              const_cast<const mxArray**>(arguments.data()));
        hostDepth = depthAtCall;
        activeCall = nullptr;
        for (int slot = 0; slot < slots; ++slot) {
            if (plhs[slot] != nullptr) {
                // Unfilled slots are skipped, so results are packed: if only slot 1 of 2 was
                // filled, its array is results[0].
                outcome.results.push_back(plhs[slot]);
            }
        }
        // Walks a copy because mxDestroyArray() erases from createdInCall, which would invalidate
        // the iteration. If the gateway made three arrays and returned one, the other two are
        // destroyed and strayArrays is 2.
        for (mxArray* made : std::vector<mxArray*>(createdInCall)) {
            if (std::find(outcome.results.begin(), outcome.results.end(), made) ==
                outcome.results.end()) {
                ++outcome.strayArrays;
                mxDestroyArray(made);
            }
        }
    } else {
        // An error left the gateway, possibly from inside a host call.
        hostDepth = depthAtCall;
        activeCall = nullptr;
        outcome.failed = true;
        outcome.identifier = reportedIdentifier;
        outcome.message = reportedMessage;
        // On an error the result slots are not read, so an array already stored in one is
        // destroyed here with the rest and outcome.results stays empty.
        for (mxArray* made : std::vector<mxArray*>(createdInCall)) {
            mxDestroyArray(made);
        }
    }
    createdInCall.clear();
    outcome.printed = printedInCall;
    for (int slot = slots; slot < slots + guardSlots; ++slot) {
        outcome.wroteOutsideSlots |= (plhs[slot] != &guardValue);
    }
    // Runs after both outcomes, so a gateway that altered an argument and then failed is still
    // caught.
    for (size_t a = 0; a < arguments.size(); ++a) {
        outcome.changedArguments |= (bytesOf(arguments[a]) != before[a]);
    }
    return outcome;
}

void destroyAll(const std::vector<mxArray*>& arrays) {
    for (mxArray* array : arrays) {
        mxDestroyArray(array);
    }
}

void failArrayCreationsAfter(long count) {
    // Setting a limit also restarts the count, so creations made earlier do not use up the new
    // allowance.
    creationsAllowed = count;
    creationsMade = 0;
}

void resetHostFailures() {
    creationsAllowed = -1;
    creationsMade = 0;
    queriesBeforeInterrupt = -1;
    queriesMade = 0;
}

void raiseInterruptAfterQueries(long count) {
    queriesBeforeInterrupt = count;
    queriesMade = 0;
}

long interruptQueries() { return queriesMade; }

long arrayCreations() { return creationsMade; }

long liveArrays() { return static_cast<long>(liveSet().size()); }

bool insideHost() { return hostDepth > 0; }

}  // namespace standin
