/*
 * Turns the host's arguments of one call into typed pointers and counts, and creates the result
 * arrays in the call's output slots. The readers check class and storage first, then hand out
 * pointers into the host's own arrays, so no elements are copied. The size checks compare the
 * counts these readers return, and the row-start and column checks go on to read elements. That
 * fixes the order of calls: argument count, readers, sizes, contents. A failed check ends in
 * failCall, which throws GatewayError and so leaves the gateway's body at once.
 */
#include "gateway.hpp"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <vector>

#include "working_memory.hpp"

namespace coarsen {

namespace {

std::string formatted(const char* format, va_list arguments) {
    va_list copy;
    // The first vsnprintf only measures and uses up the list it is given, so it gets a copy and
    // `arguments` stays fresh for the second, which writes. A message of 5 characters gives length
    // 5 and a buffer of 6, the last for the terminator. A negative length, vsnprintf's sign of an
    // error, counts as 0 and still leaves one byte.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    return text.data();
}

// "1x3 int32", "2x2 complex double", "1x1 sparse double": what an argument is.
std::string describe(const mxArray* array) {
    std::string text;
    const mwSize dimensionCount = mxGetNumberOfDimensions(array);
    const mwSize* dimensions = mxGetDimensions(array);
    for (mwSize d = 0; d < dimensionCount; ++d) {
        // The cast picks one overload of std::to_string whatever integer type the host uses for
        // mwSize.
        text += (d > 0 ? "x" : "") + std::to_string(static_cast<unsigned long long>(dimensions[d]));
    }
    text += " ";
    if (mxIsSparse(array)) {
        text += "sparse ";
    }
    if (mxIsComplex(array)) {
        text += "complex ";
    }
    return text + mxGetClassName(array);
}

// `position` is 0-based and not compared with nrhs, so requireArgumentCount has to come before any
// reader.
const mxArray* argument(const Gateway& gateway, int position) { return gateway.prhs[position]; }

// Module:badClass unless the argument is a real, non-sparse array of `classId`.
void requireRealArrayOf(const Gateway& gateway, int position, const char* name, mxClassID classId,
                        const char* expected) {
    const mxArray* array = argument(gateway, position);
    // A sparse double array also reports mxDOUBLE_CLASS, so the class ID alone would let it
    // through. Its data pointer covers the stored entries, not all elements, and a reader that
    // trusted the element count would run past them.
    if (mxGetClassID(array) != classId || mxIsComplex(array) || mxIsSparse(array)) {
        failCall(gateway, "badClass", "%s must be %s, got a %s array", name, expected,
                 describe(array).c_str());
    }
}

double readScalar(const Gateway& gateway, int position, const char* name, const char* expected) {
    requireRealArrayOf(gateway, position, name, mxDOUBLE_CLASS, expected);
    const mxArray* array = argument(gateway, position);
    // An empty array has the right class but no element, so the count is tested before the
    // dereference below. A 1x3 argument is refused too, rather than read as its first element.
    if (mxGetNumberOfElements(array) != 1) {
        failCall(gateway, "badScalar", "%s must be %s with exactly one element, got a %s array",
                 name, expected, describe(array).c_str());
    }
    return *mxGetPr(array);
}

// Each text completes the sentence that failRowStarts begins, as in "rowStart(3) = 2 is smaller
// than an earlier row start, with nnz = 9". A fault with no row of its own, noStartForEntries, is
// reported there before this function is asked.
const char* rowStartFaultText(RowStartFault fault) {
    switch (fault) {
        case RowStartFault::startOutOfRange:
            return "lies outside 0..nnz (or -1 for an empty row)";
        case RowStartFault::startsDecrease:
            return "is smaller than an earlier row start";
        case RowStartFault::firstStartNotZero:
            return "is the first row start other than -1 and is not 0";
        default:
            return "";
    }
}

}  // namespace

std::string describeArray(const mxArray* array) { return describe(array); }

void failCall(const Gateway& gateway, const char* reason, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = formatted(format, arguments);
    va_end(arguments);
    // The exception owns both strings, so it stays valid after the arguments that were formatted
    // are gone. With module "M" and reason "badSize" the identifier is "M:badSize".
    throw GatewayError{std::string(gateway.module) + ":" + reason, text};
}

void requireArgumentCount(const Gateway& gateway, int expected, const char* usage) {
    if (gateway.nrhs != expected) {
        failCall(gateway, "nargin", "expected %d arguments, got %d. Usage: %s", expected,
                 gateway.nrhs, usage);
    }
}

void requireResultCount(const Gateway& gateway, int most, const char* usage) {
    // Only the upper bound is tested. The MEX interface has room for plhs[0] even when nlhs is 0,
    // so a gateway may fill its first result whether or not one was asked for.
    if (gateway.nlhs > most) {
        failCall(gateway, "nargout", "returns at most %d result%s, %d asked for. Usage: %s", most,
                 most == 1 ? "" : "s", gateway.nlhs, usage);
    }
}

int32_t readCount(const Gateway& gateway, int position, const char* name) {
    const double value = readScalar(gateway, position, name, "a real double scalar");
    // Truncation toward zero lands inside int32 exactly for values strictly
    // between -2^31 - 1 and 2^31; NaN fails both comparisons.
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        failCall(gateway, "badScalar",
                 "%s = %g must be finite and inside int32 once truncated toward zero", name, value);
    }
    // Converting a NaN or a value outside int32 would be undefined behaviour, so the test above
    // has to stay in front of this cast. 2147483647.9 gives 2147483647, and -0.5 gives 0, which
    // requireNonNegative then accepts.
    return static_cast<int32_t>(std::trunc(value));
}

double readDouble(const Gateway& gateway, int position, const char* name) {
    return readScalar(gateway, position, name, "a real double scalar");
}

Int32Array readInt32Array(const Gateway& gateway, int position, const char* name) {
    requireRealArrayOf(gateway, position, name, mxINT32_CLASS, "a real, non-sparse int32 array");
    const mxArray* array = argument(gateway, position);
    // The pointer belongs to the host's array and is valid as long as that argument is. The shape
    // is dropped: a 2x3 array and a 1x6 one both give a count of 6.
    return {static_cast<const int32_t*>(mxGetData(array)), mxGetNumberOfElements(array)};
}

DoubleArray readDoubleArray(const Gateway& gateway, int position, const char* name) {
    requireRealArrayOf(gateway, position, name, mxDOUBLE_CLASS, "a real, non-sparse double array");
    const mxArray* array = argument(gateway, position);
    return {mxGetPr(array), mxGetNumberOfElements(array)};
}

void requireAtLeast(const Gateway& gateway, const char* name, size_t count, int64_t needed,
                    const char* neededName) {
    // A `needed` of 0 or less passes with any count, and testing the sign first keeps a negative
    // from wrapping to a huge size_t. Callers must therefore refuse a negative count themselves,
    // as requireMatrixSizes does for nnz.
    if (needed > 0 && count < static_cast<size_t>(needed)) {
        failCall(gateway, "badSize", "%s holds %zu elements, fewer than %s = %lld", name, count,
                 neededName, static_cast<long long>(needed));
    }
}

void requireExactly(const Gateway& gateway, const char* name, size_t count, int64_t needed,
                    const char* neededName) {
    // Unlike requireAtLeast, this refuses a negative `needed`, before the cast could turn it into
    // a large unsigned number.
    if (needed < 0 || count != static_cast<size_t>(needed)) {
        failCall(gateway, "badSize", "%s holds %zu elements, not %s = %lld", name, count,
                 neededName, static_cast<long long>(needed));
    }
}

// Checks each argument by itself, in positional order, so the first bad one is the one reported.
// How the lengths relate to n and nnz is not looked at here: requireMatrixSizes must pass before
// elements are read by those counts.
MatrixArguments readMatrixArguments(const Gateway& gateway, int firstPosition) {
    MatrixArguments matrix;
    matrix.rowStart = readInt32Array(gateway, firstPosition, "rowStart");
    matrix.colIndex = readInt32Array(gateway, firstPosition + 1, "colIndex");
    matrix.value = readDoubleArray(gateway, firstPosition + 2, "value");
    matrix.n = readCount(gateway, firstPosition + 3, "n");
    matrix.nnz = readCount(gateway, firstPosition + 4, "nnz");
    return matrix;
}

RowStartMatrix matrixView(const MatrixArguments& matrix) {
    RowStartMatrix view;
    // Only counts and pointers are copied. The pointers lead to the host's arrays and not into
    // `matrix`, so the view depends on the arguments' lifetime, not on that of the
    // MatrixArguments.
    view.n = matrix.n;
    view.nnz = matrix.nnz;
    view.colIndex = matrix.colIndex.data;
    view.value = matrix.value.data;
    view.rowStart = matrix.rowStart.data;
    return view;
}

void requireNonNegative(const Gateway& gateway, int32_t count, const char* name) {
    if (count < 0) {
        failCall(gateway, "badSize", "%s = %d must not be negative", name, count);
    }
}

void requireMatrixSizes(const Gateway& gateway, const MatrixArguments& matrix, int32_t smallestN) {
    // A smallest order of 0 gets the wording "must not be negative"; any other names the bound.
    if (smallestN == 0) {
        requireNonNegative(gateway, matrix.n, "n");
    } else if (matrix.n < smallestN) {
        failCall(gateway, "badSize", "n = %d must be at least %d", matrix.n, smallestN);
    }
    // This must come before the two requireAtLeast calls, which let a negative nnz pass. With n =
    // 3 and nnz = 5, a colIndex of 8 elements is accepted, but a rowStart of 4 is not.
    requireNonNegative(gateway, matrix.nnz, "nnz");
    requireExactly(gateway, "rowStart", matrix.rowStart.count, matrix.n, "n");
    requireAtLeast(gateway, "colIndex", matrix.colIndex.count, matrix.nnz, "nnz");
    requireAtLeast(gateway, "value", matrix.value.count, matrix.nnz, "nnz");
}

Dimensions readFirstTwoDimensions(const Gateway& gateway, int position, const char* name) {
    const mxArray* array = argument(gateway, position);
    // The host gives every array at least two dimensions, so index 1 exists for scalars and
    // vectors too.
    const mwSize* dimensions = mxGetDimensions(array);
    const Dimensions firstTwo{static_cast<size_t>(dimensions[0]),
                              static_cast<size_t>(dimensions[1])};
    // The product falls short when a further dimension is larger than 1: a 2x3x4 array gives 6
    // against 24 elements and is refused. The class is not checked here.
    if (firstTwo.rows * firstTwo.cols != mxGetNumberOfElements(array)) {
        failCall(gateway, "badSize", "%s must be a vector or matrix, got a %s array", name,
                 describe(array).c_str());
    }
    return firstTwo;
}

void requireValidRowStarts(const Gateway& gateway, const int32_t* rowStart, int32_t n,
                           int32_t nnz) {
    // Reads rowStart by n, so the caller must already know that it holds n elements.
    const RowStartCheck check = checkRowStarts(rowStart, n, nnz);
    if (check.fault != RowStartFault::none) {
        failRowStarts(gateway, check, rowStart, nnz);
    }
}

void failRowStarts(const Gateway& gateway, const RowStartCheck& check, const int32_t* rowStart,
                   int32_t nnz) {
    // This fault concerns all rows together, so it is reported before check.row is used as an
    // index below.
    if (check.fault == RowStartFault::noStartForEntries) {
        failCall(gateway, "badRowStart", "every rowStart is -1 but nnz = %d entries are given",
                 nnz);
    }
    // check.row is 1-based, as the host counts, hence the - 1 for the C++ array.
    failCall(gateway, "badRowStart", "rowStart(%d) = %d %s, with nnz = %d", check.row,
             rowStart[check.row - 1], rowStartFaultText(check.fault), nnz);
}

void requireColumnsInRange(const Gateway& gateway, const int32_t* colIndex, int32_t nnz,
                           int32_t n) {
    // Needs at least nnz elements in colIndex. The result is the 0-based position of an offending
    // entry, or negative when there is none.
    const int32_t entry = findColumnOutsideRange(colIndex, nnz, n);
    if (entry >= 0) {
        failColumn(gateway, colIndex, entry, n);
    }
}

void failColumn(const Gateway& gateway, const int32_t* colIndex, int32_t entry, int32_t n) {
    // The position is shifted to the host's 1-based counting, so entry 0 appears as colIndex(1).
    // The column value is already 1-based and is printed as stored.
    failCall(gateway, "badColumn", "colIndex(%d) = %d lies outside 1..n = %d", entry + 1,
             colIndex[entry], n);
}

RectangularSparseArgument readSparse(const Gateway& gateway, int position, const char* name) {
    const mxArray* array = argument(gateway, position);
    if (!mxIsSparse(array) || mxGetClassID(array) != mxDOUBLE_CLASS || mxIsComplex(array)) {
        failCall(gateway, "badClass", "%s must be a real sparse double matrix, got a %s array",
                 name, describe(array).c_str());
    }
    const size_t largest = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    const size_t rows = mxGetM(array);
    const size_t cols = mxGetN(array);
    // The dimensions are compared as size_t, before the casts below, because a count above 2^31 -
    // 1 would not survive the conversion to int32_t.
    if (rows > largest || cols > largest) {
        failCall(gateway, "badSize", "%s is %zu x %zu, more than an int32 count allows", name, rows,
                 cols);
    }
    return {static_cast<int32_t>(rows), static_cast<int32_t>(cols), mxGetJc(array), mxGetIr(array),
            mxGetPr(array)};
}

SparseMatrixArgument readSquareSparse(const Gateway& gateway, int position, const char* name) {
    const RectangularSparseArgument matrix = readSparse(gateway, position, name);
    // readSparse has already bounded both dimensions, so the single order returned below fits
    // int32_t and stands for rows and columns alike.
    if (matrix.rows != matrix.cols) {
        failCall(gateway, "badSize", "%s must be square, got a %s array", name,
                 describe(argument(gateway, position)).c_str());
    }
    return {matrix.rows, matrix.columnStart, matrix.rowIndex, matrix.value};
}

bool isOptionWord(const mxArray* array, const char* word) {
    const size_t length = std::strlen(word);
    // A mismatch returns false instead of raising an error, so the caller can go on to test
    // another word or read the argument differently. Comparing lengths first also keeps a longer
    // text that merely begins with `word` from matching.
    if (!mxIsChar(array) || mxGetNumberOfElements(array) != length) {
        return false;
    }
    std::vector<char> text(length + 1);
    if (mxGetString(array, text.data(), static_cast<mwSize>(text.size())) != 0) {
        return false;
    }
    for (size_t k = 0; k < length; ++k) {
        // Setting bit 0x20 turns an ASCII capital into its small letter: 'V' is 0x56 and becomes
        // 0x76, 'v'. A capital in `word` could not match, because the left side has that bit set.
        if ((text[k] | 0x20) != word[k]) {  // ASCII letters only, any case
            return false;
        }
    }
    return true;
}

namespace {

// A large result that the caller writes in full is fresh memory of the
// host's, and a host that maps large arrays afresh (Octave does) would take
// a fault per 4 KiB page at the caller's first write. So the whole huge pages
// inside it are offered to the kernel first (offerHugePages): one fault per
// 2 MiB instead. The range offered lies wholly inside the result's own
// `bytes`, so no page holding anything else is named, and the hint changes
// no byte. A zero-filled result is not offered: Octave's fill has touched
// its pages already, and another host may hand out zeros it never touched.
void offerResultPages(void* data, size_t bytes) { offerHugePages(data, bytes); }

}  // namespace

SparseResult createSparseResult(const Gateway& gateway, int slot, size_t rows, size_t cols,
                                size_t entries) {
    const size_t largestRoom = static_cast<size_t>(std::numeric_limits<mwSize>::max());
    // Tested before anything is created, since the casts to mwSize below would otherwise cut the
    // count short.
    if (entries > largestRoom) {
        failCall(gateway, "outOfMemory",
                 "the result would hold %zu entries, more than the host's index type allows",
                 entries);
    }
    const size_t room = entries > 0 ? entries : 1;
    // The hosts zero-fill the rows and values that mxCreateSparse makes, which
    // touches every page before an offer could help; arrays that hold a whole
    // huge page are therefore made for one entry and grown to `room`, as
    // mxSetNzmax's documentation has it (the new nzmax, then mxRealloc of the
    // rows and values and mxSetIr/mxSetPr), which leaves them fresh. The
    // column offsets keep the host's zero fill: cols + 1 of them, a small
    // part of a result that holds several entries a column.
    const bool grown = hugePagesOffered && room >= hugePageBytes / sizeof(double) &&
                       room <= largestRoom / sizeof(double);
    // For a result that will be grown, the slot already holds a valid one-entry matrix before the
    // reallocations start. The limit in `grown` keeps the byte counts passed to mxRealloc within
    // mwSize.
    gateway.plhs[slot] = mxCreateSparse(static_cast<mwSize>(rows), static_cast<mwSize>(cols),
                                        static_cast<mwSize>(grown ? 1 : room), mxREAL);
    mxArray* result = gateway.plhs[slot];
    if (grown) {
        const size_t rowBytes = room * sizeof(mwIndex);
        const size_t valueBytes = room * sizeof(double);
        mxSetNzmax(result, static_cast<mwSize>(room));
        // mxRealloc may move the block and invalidate the old pointer, so what it returns has to
        // be stored back in the matrix at once.
        mxSetIr(result,
                static_cast<mwIndex*>(mxRealloc(mxGetIr(result), static_cast<mwSize>(rowBytes))));
        mxSetPr(result,
                static_cast<double*>(mxRealloc(mxGetPr(result), static_cast<mwSize>(valueBytes))));
        // Offered after both arrays have their final size and address. The pointers are fetched
        // again, since those from before the growth may be stale.
        offerResultPages(mxGetIr(result), rowBytes);
        offerResultPages(mxGetPr(result), valueBytes);
    }
    return {mxGetJc(result), mxGetIr(result), mxGetPr(result)};
}

int32_t* createInt32Result(const Gateway& gateway, int slot, size_t rows, size_t cols,
                           ResultFill fill) {
    // The zero-filled path is for callers that write some elements or none. On the other path an
    // element left unwritten would reach the host with an undefined value.
    if (fill == ResultFill::zeros) {
        const mwSize dimensions[2] = {static_cast<mwSize>(rows), static_cast<mwSize>(cols)};
        gateway.plhs[slot] = mxCreateNumericArray(2, dimensions, mxINT32_CLASS, mxREAL);
        return static_cast<int32_t*>(mxGetData(gateway.plhs[slot]));
    }
    gateway.plhs[slot] = mxCreateUninitNumericMatrix(rows, cols, mxINT32_CLASS, mxREAL);
    int32_t* data = static_cast<int32_t*>(mxGetData(gateway.plhs[slot]));
    offerResultPages(data, rows * cols * sizeof(int32_t));  // the host made it: the size fits
    return data;
}

double* createDoubleResult(const Gateway& gateway, int slot, size_t rows, size_t cols,
                           ResultFill fill) {
    // Same two paths as createInt32Result: mxCreateDoubleMatrix returns zeros, while the
    // uninitialised matrix relies on the caller to write rows * cols values.
    if (fill == ResultFill::zeros) {
        gateway.plhs[slot] =
            mxCreateDoubleMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(cols), mxREAL);
        return mxGetPr(gateway.plhs[slot]);
    }
    gateway.plhs[slot] = mxCreateUninitNumericMatrix(rows, cols, mxDOUBLE_CLASS, mxREAL);
    double* data = mxGetPr(gateway.plhs[slot]);
    offerResultPages(data, rows * cols * sizeof(double));  // the host made it: the size fits
    return data;
}

}  // namespace coarsen
