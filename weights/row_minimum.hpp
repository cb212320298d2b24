// The most negative value of every row.
#pragma once

#include "row_start_matrix.hpp"

namespace coarsen {

/// rowMin[i-1] = min(0, smallest value of row i), found with the strict test
/// m > value, so a NaN never becomes the minimum and an equal value (a
/// negative zero included) leaves it unchanged; an empty row gives +0.
///   matrix  the working matrix, read
///   rowMin  n doubles, written; allocated by the caller
void rowMinimum(const RowStartMatrix& matrix, double* rowMin);

/// The row minimum of the span's values, by the rule above.
inline double spanMinimum(const double* value, RowSpan span) {
    double minimum = 0.0;
    for (int32_t e = span.first; e <= span.last; ++e) {
        if (minimum > value[e]) {
            minimum = value[e];
        }
    }
    return minimum;
}

}  // namespace coarsen
