// Column scaling of one row: the factors of the columns, and what the
// threshold and the argument checks need to know of the scaled row.
#pragma once

#include <cstdint>
#include <cstring>

#include "row_start_matrix.hpp"

namespace coarsen {

/// What scaling one row found: its row minimum and two faults of its columns.
struct ScaledRow {
    /// min(0, smallest scaled value), found with the strict test m > value:
    /// a NaN never becomes the minimum and an equal value (a negative zero
    /// included) leaves it unchanged; an empty row gives +0.
    double minimum = 0.0;
    bool outsideRange = false;  ///< some column lies outside 1..n
    /// some column is below its predecessor in the row (the first column:
    /// below 1, which only a column outside 1..n can be)
    bool descending = false;
};

/// The factor of every column from columnScale (at least n factors, read).
struct ColumnFactors {
    const double* columnScale;
    double operator()(uint32_t slot) const { return columnScale[slot]; }
};

/// One factor for every column: the same products, bit for bit, as
/// ColumnFactors with a columnScale whose factors all hold the bits of
/// `factor`, without reading a factor per entry (on a matrix numbered at
/// random those reads land all over columnScale).
struct UniformFactor {
    double factor;
    double operator()(uint32_t) const { return factor; }
};

/// The row's minimum of the scaled values factorOf(colIndex[e] - 1) *
/// value[e] over the span (the factor belongs to the entry's column, never
/// to its row), and the faults of its columns. Nothing is written: the
/// threshold (thresholdRow) forms the same products again, with the row in
/// cache, so that the scaled values need no store of their own.
///   colIndex  the row's 1-based columns, read
///   value     the caller's values, read
///   factorOf  the factor of a 0-based column in 0..n-1 (ColumnFactors or
///             UniformFactor)
/// A column outside 1..n only sets outsideRange: its entry is scaled by the
/// factor of column 1 (n >= 1 whenever a row exists), and the caller stops
/// before that value is used. The flags are gathered over the row and looked
/// at once, so that the entry loop holds no branch of its own for them.
template <typename FactorOf>
inline ScaledRow scaledRowMinimum(RowSpan span, const int32_t* colIndex, const double* value,
                                  FactorOf factorOf, int32_t n) {
    ScaledRow row;
    const uint32_t columns = static_cast<uint32_t>(n);
    int32_t previousColumn = 1;
    for (int32_t e = span.first; e <= span.last; ++e) {
        const int32_t column = colIndex[e];
        // column - 1 outside 0..n-1, in one unsigned comparison (the
        // subtraction in unsigned arithmetic, where it cannot overflow).
        const uint32_t slot = static_cast<uint32_t>(column) - 1u;
        const bool inside = slot < columns;
        row.outsideRange |= !inside;
        row.descending |= column < previousColumn;
        previousColumn = column;
        const double scaled = factorOf(inside ? slot : 0u) * value[e];
        if (row.minimum > scaled) {
            row.minimum = scaled;
        }
    }
    return row;
}

/// Whether the n factors of columnScale all hold the bits of the first
/// (false for n = 0): then UniformFactor gives ColumnFactors' products. Bits,
/// not ==: +0 and -0 are equal as numbers but scale a value to different
/// signs, and a NaN factor equals nothing.
inline bool factorsShareBits(const double* columnScale, int32_t n) {
    if (n <= 0) {
        return false;
    }
    uint64_t first = 0;
    std::memcpy(&first, columnScale, sizeof first);
    for (int32_t j = 1; j < n; ++j) {
        uint64_t bits = 0;
        std::memcpy(&bits, columnScale + j, sizeof bits);
        if (bits != first) {
            return false;
        }
    }
    return true;
}

}  // namespace coarsen
