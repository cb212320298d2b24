#include "row_start_builder.hpp"

#include <algorithm>

#include "row_start_matrix.hpp"

namespace coarsen {

namespace {

// A row number names a row in 1..n once truncated toward zero exactly when
// 1 <= x < n + 1; NaN fails the comparison and so do both infinities.
inline bool namesRow(double rowNumber, double rowsPlusOne) {
    return rowNumber >= 1.0 && rowNumber < rowsPlusOne;
}

}  // namespace

int32_t buildRowStart(const double* rowNumbers, int32_t n, int32_t nnz, int32_t* rowStart) {
    std::fill(rowStart, rowStart + n, noRowStart);
    if (nnz <= 0) {
        return allRowNumbersValid;
    }
    const double rowsPlusOne = static_cast<double>(n) + 1.0;
    if (!namesRow(rowNumbers[0], rowsPlusOne)) {
        return 0;
    }
    rowStart[static_cast<int32_t>(rowNumbers[0]) - 1] = 0;
    for (int32_t entry = 1; entry < nnz; ++entry) {
        const double rowNumber = rowNumbers[entry];
        if (!namesRow(rowNumber, rowsPlusOne)) {
            return entry;
        }
        if (rowNumber > rowNumbers[entry - 1] + newRowTolerance) {
            rowStart[static_cast<int32_t>(rowNumber) - 1] = entry;
        }
    }
    return allRowNumbersValid;
}

}  // namespace coarsen
