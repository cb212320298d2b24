// The row-start form of a full (dense) square matrix: its entries are its
// nonzero elements (NaN included; +0 and -0 are not entries).
#pragma once

#include <cstdint>

namespace coarsen {

/// The number of nonzero elements of the n x n column-major array `data`.
template <typename Value>
int64_t countDenseEntries(const Value* data, int32_t n);

/// The row-start form of the array, or of its transpose when `columnsAsRows`
/// (row j then lists column j): rows in ascending column order, noRowStart
/// for a row without entries, values converted to double.
///   data  n x n column-major, read;  rowStart  n, written;
///   colIndex, value  countDenseEntries(data, n) each, written or null
template <typename Value>
void denseToRowStart(const Value* data, int32_t n, bool columnsAsRows, int32_t* rowStart,
                     int32_t* colIndex, double* value);

}  // namespace coarsen
