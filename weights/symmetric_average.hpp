// W = (S + S')/2 over the places where S or its kept transpose holds an
// entry: one row merge that both counts W and fills it, or, where S's
// pattern is its own transpose, one walk over S beside its mirrored values.
#pragma once

#include <cstdint>

#include "mirror_values.hpp"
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

/// Writes W from S and its mirrored values (mirrorValues succeeded): the
/// same arrays as averageWithTranspose with S's kept transpose. Row j of W
/// is row j of S, each entry f kept when S or the mirrored value at f is
/// kept; the row starts come from mirrored.rows, a row marked noRowStart in
/// S stays so (its column is empty too).
///   rowsVary               rowsVaryInPattern(matrix): picks the faster of two
///                          forms, the same arrays either way
///   outColIndex, outValue  mirrored.wEntries elements, written
///   outRowStart            n elements, written
void averageWithMirror(const RowStartMatrix& matrix, const MirroredValues& mirrored, bool rowsVary,
                       int32_t* outColIndex, double* outValue, int32_t* outRowStart);

}  // namespace coarsen
