// Gateway conventions shared by the three modules: reading and checking
// arguments, creating results, and reporting errors to the host safely.
//
// Checks throw GatewayError; runGateway catches it (and std::bad_alloc, and
// the core's Interrupted) and
// reports through mexErrMsgIdAndTxt only after every object with a destructor
// is gone, because a host may leave by longjmp without unwinding, and Octave
// throws an exception that a surrounding catch would swallow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "interrupt_check.hpp"
#include "mex.h"
#include "row_start_checks.hpp"
#include "row_start_matrix.hpp"

/// Declares a module's one exported symbol, mexFunction; every other symbol
/// stays hidden (modules are built with hidden visibility).
#if defined(_WIN32)
#define COARSEN_MEX_ENTRY extern "C" __declspec(dllexport)
#else
#define COARSEN_MEX_ENTRY extern "C" __attribute__((visibility("default")))
#endif

namespace coarsen {

/// An error raised by a gateway: `identifier` is "Module:reason".
struct GatewayError {
    std::string identifier;
    std::string message;
};

/// The arguments and result slots of one call, and the module's name.
struct Gateway {
    const char* module;
    int nlhs;
    mxArray** plhs;
    int nrhs;
    const mxArray** prhs;
};

/// Throws GatewayError "<module>:<reason>" with the formatted message. The
/// message does not repeat the module's name: the hosts show it themselves
/// (Octave as "Module: message", MATLAB as "Error using Module").
[[noreturn]] void failCall(const Gateway& gateway, const char* reason, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

/// What an argument is, for messages: "1x3 int32", "2x2 complex double",
/// "1x1 sparse double".
std::string describeArray(const mxArray* array);

/// Module:nargin unless exactly `expected` arguments arrived.
void requireArgumentCount(const Gateway& gateway, int expected, const char* usage);
/// Module:nargout when more than `most` results are asked for (none is fine).
void requireResultCount(const Gateway& gateway, int most, const char* usage);

/// A count argument: a real, non-sparse double with exactly one element,
/// finite and inside int32 once truncated toward zero; returns it truncated.
int32_t readCount(const Gateway& gateway, int position, const char* name);
/// A threshold argument: a real, non-sparse double with exactly one element,
/// any value (NaN and Inf included).
double readDouble(const Gateway& gateway, int position, const char* name);

/// The elements of a real, non-sparse array of one class, read in place.
struct Int32Array {
    const int32_t* data;
    size_t count;
};
struct DoubleArray {
    const double* data;
    size_t count;
};
Int32Array readInt32Array(const Gateway& gateway, int position, const char* name);
DoubleArray readDoubleArray(const Gateway& gateway, int position, const char* name);

/// Module:badSize unless the array holds at least `needed` elements.
void requireAtLeast(const Gateway& gateway, const char* name, size_t count, int64_t needed,
                    const char* neededName);
/// Module:badSize unless the array holds exactly `needed` elements.
void requireExactly(const Gateway& gateway, const char* name, size_t count, int64_t needed,
                    const char* neededName);

/// A matrix in row-start form among a call's arguments: rowStart (int32),
/// colIndex (int32), value (double), n and nnz (counts), at five
/// consecutive positions from `firstPosition`; classes and scalars checked.
struct MatrixArguments {
    Int32Array rowStart;
    Int32Array colIndex;
    DoubleArray value;
    int32_t n;
    int32_t nnz;
};
MatrixArguments readMatrixArguments(const Gateway& gateway, int firstPosition);
/// The core's view over the five arguments, without a row-end table; it owns
/// none of their arrays.
RowStartMatrix matrixView(const MatrixArguments& matrix);
/// Module:badSize unless the count argument `name` is 0 or more.
void requireNonNegative(const Gateway& gateway, int32_t count, const char* name);

/// Module:badSize unless n >= smallestN, nnz >= 0, rowStart holds exactly n
/// elements, and colIndex and value at least nnz each.
void requireMatrixSizes(const Gateway& gateway, const MatrixArguments& matrix, int32_t smallestN);

/// The first two dimensions of an argument, which must hold all its elements.
struct Dimensions {
    size_t rows;
    size_t cols;
};
Dimensions readFirstTwoDimensions(const Gateway& gateway, int position, const char* name);

/// Module:badRowStart / Module:badColumn for a matrix that breaks the
/// row-start invariants or names a column outside 1..n.
void requireValidRowStarts(const Gateway& gateway, const int32_t* rowStart, int32_t n, int32_t nnz);
/// Module:badRowStart for the breach `check` that checkRowStarts found in
/// rowStart (for nnz entries), for a core that ran the check itself.
[[noreturn]] void failRowStarts(const Gateway& gateway, const RowStartCheck& check,
                                const int32_t* rowStart, int32_t nnz);
/// Module:badColumn for colIndex[entry] (0-based), a column outside 1..n.
[[noreturn]] void failColumn(const Gateway& gateway, const int32_t* colIndex, int32_t entry,
                             int32_t n);
void requireColumnsInRange(const Gateway& gateway, const int32_t* colIndex, int32_t nnz, int32_t n);

/// A real, square sparse double matrix among a call's arguments, its
/// compressed columns read in place (the host keeps them valid: offsets
/// rising to the entry count, rows ascending and inside 0..n-1).
struct SparseMatrixArgument {
    int32_t n;
    const mwIndex* columnStart;  ///< n + 1 offsets
    const mwIndex* rowIndex;     ///< 0-based row of each entry
    const double* value;         ///< value of each entry
};
/// Module:badClass unless the argument is a real sparse double matrix,
/// Module:badSize unless it is square with at most 2^31 - 1 rows.
SparseMatrixArgument readSquareSparse(const Gateway& gateway, int position, const char* name);

/// A real sparse double matrix of any shape among a call's arguments, read
/// in place like SparseMatrixArgument.
struct RectangularSparseArgument {
    int32_t rows;
    int32_t cols;
    const mwIndex* columnStart;  ///< cols + 1 offsets
    const mwIndex* rowIndex;     ///< 0-based row of each entry
    const double* value;         ///< value of each entry
};
/// Module:badClass unless the argument is a real sparse double matrix,
/// Module:badSize unless it has at most 2^31 - 1 rows and columns.
RectangularSparseArgument readSparse(const Gateway& gateway, int position, const char* name);

/// Whether the argument is the char row `word` (lowercase ASCII letters),
/// in any letter case: an option given by name.
bool isOptionWord(const mxArray* array, const char* word);

/// Whether a new result is zero-filled, or left undefined for a caller that
/// writes every element (which spares the zero fill).
enum class ResultFill { zeros, undefined };

/// Creates a real result of rows x cols elements and stores it in result
/// slot `slot` at once; returns its data. Its whole huge pages are offered
/// to the kernel before any element is written (a large result is written
/// in full: by the zero fill, or by the caller).
int32_t* createInt32Result(const Gateway& gateway, int slot, size_t rows, size_t cols,
                           ResultFill fill = ResultFill::zeros);
double* createDoubleResult(const Gateway& gateway, int slot, size_t rows, size_t cols,
                           ResultFill fill = ResultFill::zeros);

/// The arrays of a new sparse double result.
struct SparseResult {
    mwIndex* columnStart;  ///< cols + 1 offsets
    mwIndex* rowIndex;     ///< `entries` rows
    double* value;         ///< `entries` values
};
/// Creates a rows x cols sparse double result with room for exactly
/// `entries` entries (one when there are none, as the hosts require) and
/// stores it in result slot `slot` at once. Its arrays hold no defined value
/// until the caller writes them, which it does in full; the whole huge pages
/// of its rows and values are offered to the kernel first. Module:outOfMemory
/// when `entries` does not fit the host's index type.
SparseResult createSparseResult(const Gateway& gateway, int slot, size_t rows, size_t cols,
                                size_t entries);

/// Frees a module-level workspace when a call begins (left over when the
/// host left the previous call by longjmp) and when it ends. A workspace that
/// must outlive the creation of a result lives at module level, not on the
/// stack: a host whose array creation fails leaves by longjmp, which runs no
/// destructor, so a stack-owned one would leak.
template <typename Workspace>
struct ModuleWorkspaceRelease {
    Workspace& workspace;
    explicit ModuleWorkspaceRelease(Workspace& callWorkspace) : workspace(callWorkspace) {
        releaseWorkspace(workspace);
    }
    ~ModuleWorkspaceRelease() { releaseWorkspace(workspace); }
    ModuleWorkspaceRelease(const ModuleWorkspaceRelease&) = delete;
    ModuleWorkspaceRelease& operator=(const ModuleWorkspaceRelease&) = delete;
};

/// An error kept in fixed storage until it can be reported safely.
struct ErrorReport {
    bool failed = false;
    char identifier[128] = {};
    char message[1024] = {};

    void keep(const std::string& errorIdentifier, const std::string& errorMessage) {
        failed = true;
        std::snprintf(identifier, sizeof identifier, "%s", errorIdentifier.c_str());
        std::snprintf(message, sizeof message, "%s", errorMessage.c_str());
    }
    // Formats into the fixed buffers only: no allocation while memory is short.
    void keepOutOfMemory(const char* module) {
        failed = true;
        std::snprintf(identifier, sizeof identifier, "%s:outOfMemory", module);
        std::snprintf(message, sizeof message, "out of memory for the working arrays of %s",
                      module);
    }
    void keepInterrupted(const char* module) {
        failed = true;
        std::snprintf(identifier, sizeof identifier, "%s:interrupted", module);
        std::snprintf(message, sizeof message, "interrupted by the user");
    }
};

/// Runs one gateway call: a GatewayError, an allocation failure of the
/// module's own memory or an interrupt the core saw becomes a host error,
/// raised after the body's objects are destroyed. The host's own errors
/// (from mxCreate*) pass untouched.
template <typename Body>
void runGateway(const char* module, Body&& body) {
    ErrorReport report;
    try {
        body();
    } catch (const GatewayError& error) {
        report.keep(error.identifier, error.message);
    } catch (const std::bad_alloc&) {
        report.keepOutOfMemory(module);
    } catch (const Interrupted&) {
        report.keepInterrupted(module);
    }
    if (report.failed) {
        mexErrMsgIdAndTxt(report.identifier, "%s", report.message);
    }
}

}  // namespace coarsen
