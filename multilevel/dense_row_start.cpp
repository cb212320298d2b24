/*
 * Builds the row-start arrays of a full square array in two passes: a count, by which the result
 * arrays are sized, then a fill. Both passes compare with Value(0) in the element's own type, so
 * they agree on the number of entries.
 */
#include "dense_row_start.hpp"

#include <cstddef>

#include "row_start_matrix.hpp"

namespace coarsen {

template <typename Value>
int64_t countDenseEntries(const Value* data, int32_t n) {
    // Widened before multiplying: n = 50000 gives 2.5e9 elements, beyond int32.
    const size_t elements = static_cast<size_t>(n) * static_cast<size_t>(n);
    int64_t entries = 0;
    for (size_t k = 0; k < elements; ++k) {
        entries += data[k] != Value(0) ? 1 : 0;
    }
    return entries;
}

template <typename Value>
void denseToRowStart(const Value* data, int32_t n, bool columnsAsRows, int32_t* rowStart,
                     int32_t* colIndex, double* value) {
    const size_t order = static_cast<size_t>(n);
    // Element (row, column) of the matrix whose row-start form is made.
    const size_t rowStep = columnsAsRows ? order : 1;
    // For n = 3, row 0, column 2 is read at offset 6, or at offset 2 when columns serve as rows.
    const size_t columnStep = columnsAsRows ? 1 : order;
    // The running offset is int32, so the entry count must fit that type.
    int32_t entries = 0;
    for (size_t row = 0; row < order; ++row) {
        const int32_t first = entries;
        for (size_t column = 0; column < order; ++column) {
            const Value element = data[row * rowStep + column * columnStep];
            if (element == Value(0)) {
                continue;
            }
            if (colIndex != nullptr) {
                colIndex[entries] = static_cast<int32_t>(column) + 1;
            }
            if (value != nullptr) {
                value[entries] = static_cast<double>(element);
            }
            // Advances even when both arrays are null, since rowStart depends on it.
            ++entries;
        }
        // Offsets are 0-based though columns are 1-based: rows with 2, 0 and 1 entries give 0,
        // noRowStart, 2.
        rowStart[row] = entries == first ? noRowStart : first;
    }
}

// Every class of full array the hosts pass: double, single, the integer
// classes, and logical (one byte, 0 or 1).
#define COARSEN_DENSE_ROW_START(Value)                         \
    template int64_t countDenseEntries(const Value*, int32_t); \
    template void denseToRowStart(const Value*, int32_t, bool, int32_t*, int32_t*, double*);
COARSEN_DENSE_ROW_START(double)
COARSEN_DENSE_ROW_START(float)
COARSEN_DENSE_ROW_START(int8_t)
COARSEN_DENSE_ROW_START(uint8_t)
COARSEN_DENSE_ROW_START(int16_t)
COARSEN_DENSE_ROW_START(uint16_t)
COARSEN_DENSE_ROW_START(int32_t)
COARSEN_DENSE_ROW_START(uint32_t)
COARSEN_DENSE_ROW_START(int64_t)
COARSEN_DENSE_ROW_START(uint64_t)
#undef COARSEN_DENSE_ROW_START

}  // namespace coarsen
