// Relative strength of every entry against its row's most negative value.
#pragma once

#include "row_start_matrix.hpp"

namespace coarsen {

/// The thresholded ratio of one value: r = value / rowMin (IEEE division, no
/// test of the divisor, so a zero minimum gives +Inf or NaN), then +0 when
/// theta > r and r otherwise. The test is strict: a ratio equal to theta
/// stays, and a NaN on either side sets nothing to 0.
inline double thresholdedRatio(double value, double rowMin, double theta) {
    const double ratio = value / rowMin;
    return theta > ratio ? 0.0 : ratio;
}

/// value[k] = thresholdedRatio(value[k], rowMin[i-1], theta) for every entry
/// k of every row i.
///   matrix  the working matrix; its spans are read (matrix.value may be
///           `value` itself)
///   rowMin  n row minima from rowMinimum, read
///   value   nnz working values, in-out
void relativeThreshold(const RowStartMatrix& matrix, const double* rowMin, double theta,
                       double* value);

}  // namespace coarsen
