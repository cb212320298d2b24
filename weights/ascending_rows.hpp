// The row merge of the symmetric average needs every row in ascending
// column order; this finds a row that is not.
#pragma once

#include <cstdint>

#include "row_start_matrix.hpp"

namespace coarsen {

/// The first row whose column numbers decrease somewhere, with the entry at
/// which they do; equal neighbours (repeated columns) are allowed.
struct DescendingColumns {
    int32_t row = 0;    ///< 1-based row, 0 when every row ascends
    int32_t entry = 0;  ///< 0-based entry whose column is below its predecessor's
};

/// Walks every row by rowSpan. matrix: read; its row starts must be valid.
DescendingColumns findDescendingRow(const RowStartMatrix& matrix);

}  // namespace coarsen
