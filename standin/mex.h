/* The stand-in host: a minimal MEX gateway interface and matrix library of
 * our own, so that the modules' gateways can be built, tested, sanitised and
 * fuzzed without MATLAB or Octave. It declares only what the gateways use.
 *
 * Two configurations, as the real hosts have them:
 *  - STANDIN_COMPAT_32 defined: mwSize and mwIndex are int, and the operations
 *    that take or return dimensions are the 32-bit `_700` entry points, which
 *    the plain names map to (MATLAB's compatible array-dimension API);
 *  - otherwise mwSize and mwIndex are size_t (MATLAB's default, and Octave's).
 *
 * It behaves like the strictest host: mexErrMsgIdAndTxt leaves the gateway by
 * longjmp, running no destructor, and so does a failed mxCreate* (with the
 * host's own out-of-memory error). */
#ifndef STANDIN_MEX_H
#define STANDIN_MEX_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef STANDIN_COMPAT_32
typedef int mwSize;
typedef int mwIndex;
#else
typedef size_t mwSize;
typedef size_t mwIndex;
#endif

typedef struct mxArray_tag mxArray;

/* The element of a logical array: one byte, as in both hosts. */
typedef unsigned char mxLogical;

/* Class identifiers, numbered as the hosts number them. */
typedef enum {
    mxUNKNOWN_CLASS = 0,
    mxCELL_CLASS,
    mxSTRUCT_CLASS,
    mxLOGICAL_CLASS,
    mxCHAR_CLASS,
    mxVOID_CLASS,
    mxDOUBLE_CLASS,
    mxSINGLE_CLASS,
    mxINT8_CLASS,
    mxUINT8_CLASS,
    mxINT16_CLASS,
    mxUINT16_CLASS,
    mxINT32_CLASS,
    mxUINT32_CLASS,
    mxINT64_CLASS,
    mxUINT64_CLASS,
    mxFUNCTION_CLASS
} mxClassID;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

#ifdef STANDIN_COMPAT_32
#define mxGetDimensions mxGetDimensions_700
#define mxGetNumberOfDimensions mxGetNumberOfDimensions_700
#define mxCreateNumericArray mxCreateNumericArray_700
#define mxCreateDoubleMatrix mxCreateDoubleMatrix_700
#define mxCreateSparse mxCreateSparse_700
#define mxGetIr mxGetIr_700
#define mxGetJc mxGetJc_700
#define mxGetNzmax mxGetNzmax_700
#define mxSetIr mxSetIr_700
#define mxSetNzmax mxSetNzmax_700
#define mxGetString mxGetString_700
#endif

void* mxGetData(const mxArray* array);
double* mxGetPr(const mxArray* array);
/* A logical array's elements; NULL for any other class. */
mxLogical* mxGetLogicals(const mxArray* array);
const mwSize* mxGetDimensions(const mxArray* array);
mwSize mxGetNumberOfDimensions(const mxArray* array);
size_t mxGetNumberOfElements(const mxArray* array);
size_t mxGetM(const mxArray* array);
size_t mxGetN(const mxArray* array);
mxClassID mxGetClassID(const mxArray* array);
const char* mxGetClassName(const mxArray* array);
int mxIsComplex(const mxArray* array);
int mxIsSparse(const mxArray* array);
int mxIsDouble(const mxArray* array);
int mxIsInt32(const mxArray* array);
int mxIsLogical(const mxArray* array);
int mxIsChar(const mxArray* array);
int mxIsStruct(const mxArray* array);

/* The value of field `fieldname` of element `index` (0-based) of a struct
 * array; NULL when it is no struct array, the index lies outside it, the
 * field does not exist or holds no value. */
mxArray* mxGetField(const mxArray* array, mwIndex index, const char* fieldname);

/* Sparse arrays (double or logical), stored by column: Jc holds n + 1 entry
 * offsets, Ir the 0-based row of each entry, the data (mxGetPr, mxGetData)
 * its value; all three hold room for nzmax entries. */
mwIndex* mxGetIr(const mxArray* array);
mwIndex* mxGetJc(const mxArray* array);
mwSize mxGetNzmax(const mxArray* array);
/* Set a sparse array's room (nzmax), its rows and its values; none of them
 * allocates, copies or frees: the caller gives arrays of the new room, made
 * by mxRealloc from the array's own, and the array then owns them. */
void mxSetNzmax(mxArray* array, mwSize nzmax);
void mxSetIr(mxArray* array, mwIndex* ir);
void mxSetPr(mxArray* array, double* pr);

/* Resizes a block of the host's (an array's rows or values) to `size` bytes,
 * keeping its first bytes, as realloc does; the bytes past the old size hold
 * no defined value. On failure the host reports its own error, as for a
 * failed mxCreate*. */
void* mxRealloc(void* block, mwSize size);

/* Copies a char array into `buffer` as a C string of at most length - 1
 * characters; returns 0, or 1 when it is no char array or does not fit. */
int mxGetString(const mxArray* array, char* buffer, mwSize length);

/* A new array, zero-filled; on failure the host reports its own error. */
mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID classId,
                              mxComplexity complexity);
mxArray* mxCreateDoubleMatrix(mwSize rows, mwSize cols, mxComplexity complexity);
/* A new rows x cols array whose elements hold no defined value: the stand-in
 * fills them with a pattern, so that code relying on zeros is caught. */
mxArray* mxCreateUninitNumericMatrix(size_t rows, size_t cols, mxClassID classId,
                                     mxComplexity complexity);
/* A new 1 x 1 logical array holding `value`. */
mxArray* mxCreateLogicalScalar(mxLogical value);
/* A new m x n sparse double array with room for nzmax entries (at least
 * one). Its Jc, Ir and values hold no defined value until written: the
 * stand-in fills them with a pattern. */
mxArray* mxCreateSparse(mwSize m, mwSize n, mwSize nzmax, mxComplexity complexity);
void mxDestroyArray(mxArray* array);

/* The entry point every module defines. */
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

/* Reports an error to the caller and leaves the gateway; never returns. */
void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((noreturn, format(printf, 2, 3)))
#endif
    ;

/* Prints formatted text as printf does; the stand-in keeps what a call
 * printed for its test (CallOutcome::printed). Returns the characters
 * printed. */
int mexPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/* The stand-in's own pending-interrupt query, in place of the real hosts'
 * (which a module reaches through their own headers and libraries): nonzero
 * once a test has raised an interrupt (standin::raiseInterruptAfterQueries). */
int mexStandinInterruptPending(void);

#ifdef __cplusplus
}
#endif

#endif /* STANDIN_MEX_H */
