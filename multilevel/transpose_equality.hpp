// Whether a square matrix has the row-start form of its transpose, bit for
// bit: the same stored entries as A.' (the nonzero elements, for a full
// array) with the same values once converted to double. Then reading A's
// columns as its rows (the conversion's 'symmetric' reading) gives exactly
// the form of A. For arrays without stored zeros or signed zeros (those
// Octave makes) it is A == A.' element by element, a NaN anywhere off the
// diagonal failing it unless its mirror holds the same NaN.
#pragma once

#include <cstdint>

#include "compressed_columns.hpp"

namespace coarsen {

/// True when the row-start form of A (rowStart, colIndex, value, as
/// transposeToRowStart wrote them) equals A's columns read as rows: one
/// sequential pass over both.
template <typename Index, typename Value>
bool rowStartEqualsColumns(const CompressedColumns<Index, Value>& a, const int32_t* rowStart,
                           const int32_t* colIndex, const double* value);

/// True when the n x n column-major array and its transpose have the same
/// row-start form: every pair of mirrored elements both zero, or equal in
/// the bits of their double values.
template <typename Value>
bool denseEqualsTranspose(const Value* data, int32_t n);

}  // namespace coarsen
