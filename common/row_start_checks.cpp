/*
 * Scans the caller's arrays front to back and returns the first fault found as a value.
 */
#include "row_start_checks.hpp"

#include "row_start_matrix.hpp"

namespace coarsen {

RowStartCheck checkRowStarts(const int32_t* rowStart, int32_t n, int32_t nnz) {
    int32_t previous = noRowStart;  // the last start other than noRowStart seen so far
    for (int32_t row = 1; row <= n; ++row) {
        const int32_t start = rowStart[row - 1];
        if (start == noRowStart) {
            continue;
        }
        if (start < 0 || start > nnz) {
            return {RowStartFault::startOutOfRange, row};
        }
        // With nnz = 3, starts {-1, 2} fail at row 2: entries 0 and 1 would belong to no row.
        if (previous == noRowStart && start != 0) {
            return {RowStartFault::firstStartNotZero, row};
        }
        // Equal starts pass, since they mark a zero-length row.
        if (start < previous) {
            return {RowStartFault::startsDecrease, row};
        }
        previous = start;
    }
    // Without entries, rows all marked noRowStart are valid.
    if (nnz > 0 && previous == noRowStart) {
        return {RowStartFault::noStartForEntries, 0};
    }
    return {};
}

int32_t findColumnOutsideRange(const int32_t* colIndex, int32_t nnz, int32_t n) {
    for (int32_t entry = 0; entry < nnz; ++entry) {
        const int32_t column = colIndex[entry];
        if (column < 1 || column > n) {
            return entry;
        }
    }
    return -1;
}

}  // namespace coarsen
