// W = (S + S')/2 over the places where S or its kept transpose holds an
// entry: one row merge that both counts W and fills it.
#pragma once

#include <cstdint>

#include "row_start_matrix.hpp"
#include "transpose_kept.hpp"

namespace coarsen {

/// The number of entries of W. Counted in 64 bits: W can hold up to
/// nnz + (kept entries) entries, more than int32 for the largest inputs.
/// Reads both matrices (their rows in ascending column order for a
/// meaningful W, though the count matches the fill for any order).
///   matrix      S, the thresholded working matrix
///   transposed  the kept transpose of S (transposeKept), same n
int64_t countSymmetricEntries(const RowStartMatrix& matrix, const KeptTranspose& transposed);

/// Writes W: n row starts, and exactly countSymmetricEntries(...) columns
/// and values, rows in ascending column order. A row start is noRowStart
/// only when the row is marked noRowStart in both S and the transpose; any
/// other row starts at the number of entries written before it, even when
/// it receives none.
///   outColIndex, outValue  countSymmetricEntries(...) elements, written
///   outRowStart            n elements, written
/// All three are allocated by the caller (the gateway's results).
void averageWithTranspose(const RowStartMatrix& matrix, const KeptTranspose& transposed,
                          int32_t* outColIndex, double* outValue, int32_t* outRowStart, int32_t n);

}  // namespace coarsen
