// The row-start form (rowStart, colIndex, value) of a host sparse matrix,
// read straight from its compressed-column arrays.
//
// Rows list their entries in ascending column order; a row without entries
// has the start noRowStart. Every stored entry is listed (the hosts store no
// zeros of their own making). colIndex and value may be null when the
// caller does not want them; rowStart is always written.
#pragma once

#include <cstdint>

#include "compressed_columns.hpp"

namespace coarsen {

/// The row-start form of A.': row j lists column j of A, so the arrays are
/// copied in one pass. For a symmetric A this is the form of A itself.
///   rowStart  n, written;  colIndex, value  columnStart[n] each, written or null
template <typename Index, typename Value>
void columnsAsRowStart(const CompressedColumns<Index, Value>& a, int32_t* rowStart,
                       int32_t* colIndex, double* value);

/// The row-start form of A, by a counting transpose: count the entries of
/// each row, a prefix sum gives the row starts, then the columns of A are
/// walked in ascending order placing each entry at its row's cursor, so
/// every row comes out in ascending column order.
///   cursor  n working elements;  rowStart  n, written;
///   colIndex, value  columnStart[n] each, written or null
template <typename Index, typename Value>
void transposeToRowStart(const CompressedColumns<Index, Value>& a, int32_t* cursor,
                         int32_t* rowStart, int32_t* colIndex, double* value);

}  // namespace coarsen
