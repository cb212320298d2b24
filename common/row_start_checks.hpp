// Checks that a matrix arriving from the caller keeps the row-start
// invariants, so that no walk over it can leave its arrays.
#pragma once

#include <cstdint>

namespace coarsen {

/// What is wrong with a row-start vector, if anything.
enum class RowStartFault {
    none,
    startOutOfRange,    ///< a start other than noRowStart outside 0..nnz
    startsDecrease,     ///< a start smaller than an earlier start
    firstStartNotZero,  ///< the first start other than noRowStart is not 0
    noStartForEntries,  ///< nnz > 0 but every row is marked noRowStart
};

struct RowStartCheck {
    RowStartFault fault = RowStartFault::none;
    int32_t row = 0;  ///< 1-based row of the fault (0 for noStartForEntries)
};

/// The first breach of the invariants in rowStart[0..n-1] for nnz entries:
/// every start other than noRowStart lies in 0..nnz, such starts never
/// decrease, the first of them is 0, and nnz > 0 has at least one of them.
/// rowStart: n elements, read.
RowStartCheck checkRowStarts(const int32_t* rowStart, int32_t n, int32_t nnz);

/// Index (0-based) of the first column number outside 1..n among
/// colIndex[0..nnz-1], or -1 when all lie inside. colIndex: nnz elements, read.
int32_t findColumnOutsideRange(const int32_t* colIndex, int32_t nnz, int32_t n);

}  // namespace coarsen
