/*
 * Tests a matrix against its transpose and stops at the first difference. The sparse test needs
 * the row-start arrays already built and compares all starts before any entry, so that one
 * position then means the same row in both forms. The full-array test needs no such arrays and
 * compares mirrored elements directly.
 */
#include "transpose_equality.hpp"

#include <cstddef>
#include <cstring>

#include "row_start_matrix.hpp"

namespace coarsen {

namespace {

// Unlike ==, this takes a NaN as equal to the same NaN and tells 0.0 from -0.0.
bool sameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

}  // namespace

template <typename Index, typename Value>
bool rowStartEqualsColumns(const CompressedColumns<Index, Value>& a, const int32_t* rowStart,
                           const int32_t* colIndex, const double* value) {
    // Equal starts give every row as many entries as the column of its number.
    for (int32_t j = 0; j < a.n; ++j) {
        const Index first = a.columnStart[j];
        // An empty column has two equal offsets: columnStart 0, 2, 2, 3 gives 0, noRowStart, 2.
        const int32_t columnStart =
            first == a.columnStart[j + 1] ? noRowStart : static_cast<int32_t>(first);
        if (rowStart[j] != columnStart) {
            return false;
        }
    }
    const size_t entries = static_cast<size_t>(a.entryCount());
    for (size_t e = 0; e < entries; ++e) {
        // colIndex counts from 1 and rowIndex from 0, so colIndex 3 matches rowIndex 2.
        if (static_cast<Index>(colIndex[e] - 1) != a.rowIndex[e] ||
            !sameBits(value[e], static_cast<double>(a.value[e]))) {
            return false;
        }
    }
    return true;
}

template <typename Value>
bool denseEqualsTranspose(const Value* data, int32_t n) {
    // In int32_t, the index i + j * order would overflow from n = 46341.
    const size_t order = static_cast<size_t>(n);
    for (size_t j = 0; j < order; ++j) {
        for (size_t i = j + 1; i < order; ++i) {
            const Value lower = data[i + j * order];
            const Value upper = data[j + i * order];
            // Mirrored 0.0 and -0.0 must pass, though their bits differ.
            const bool bothZero = lower == Value(0) && upper == Value(0);
            // Distinct 64-bit integers can match here: 2^53 and 2^53 + 1 convert to the same
            // double.
            if (!bothZero && !sameBits(static_cast<double>(lower), static_cast<double>(upper))) {
                return false;
            }
        }
    }
    return true;
}

// The hosts' index types, int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB), over double and logical values; and every class of
// full array.
#define COARSEN_ROW_START_EQUALS_COLUMNS(Index, Value)                                          \
    template bool rowStartEqualsColumns(const CompressedColumns<Index, Value>&, const int32_t*, \
                                        const int32_t*, const double*);
COARSEN_ROW_START_EQUALS_COLUMNS(int32_t, double)
COARSEN_ROW_START_EQUALS_COLUMNS(int32_t, unsigned char)
COARSEN_ROW_START_EQUALS_COLUMNS(size_t, double)
COARSEN_ROW_START_EQUALS_COLUMNS(int64_t, double)
COARSEN_ROW_START_EQUALS_COLUMNS(size_t, unsigned char)
COARSEN_ROW_START_EQUALS_COLUMNS(int64_t, unsigned char)
#undef COARSEN_ROW_START_EQUALS_COLUMNS
#define COARSEN_DENSE_EQUALS_TRANSPOSE(Value) \
    template bool denseEqualsTranspose(const Value*, int32_t);
COARSEN_DENSE_EQUALS_TRANSPOSE(double)
COARSEN_DENSE_EQUALS_TRANSPOSE(float)
COARSEN_DENSE_EQUALS_TRANSPOSE(int8_t)
COARSEN_DENSE_EQUALS_TRANSPOSE(uint8_t)
COARSEN_DENSE_EQUALS_TRANSPOSE(int16_t)
COARSEN_DENSE_EQUALS_TRANSPOSE(uint16_t)
COARSEN_DENSE_EQUALS_TRANSPOSE(int32_t)
COARSEN_DENSE_EQUALS_TRANSPOSE(uint32_t)
COARSEN_DENSE_EQUALS_TRANSPOSE(int64_t)
COARSEN_DENSE_EQUALS_TRANSPOSE(uint64_t)
#undef COARSEN_DENSE_EQUALS_TRANSPOSE

}  // namespace coarsen
