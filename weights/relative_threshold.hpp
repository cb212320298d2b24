// Relative strength of every entry of a row against the row's most negative
// value, and the count of the kept entries per column that the kept
// transpose needs.
#pragma once

#include <cstdint>

#include "drop_tolerance.hpp"
#include "row_start_matrix.hpp"
#include "select_bits.hpp"

namespace coarsen {

/// The thresholded ratio of one value: r = value / rowMin (IEEE division, no
/// test of the divisor, so a zero minimum gives +Inf or NaN), then +0 when
/// theta > r and r otherwise. The test is strict: a ratio equal to theta
/// stays, and a NaN on either side sets nothing to 0.
inline double thresholdedRatio(double value, double rowMin, double theta) {
    const double ratio = value / rowMin;
    return theta > ratio ? 0.0 : ratio;
}

/// thresholdedRatio without a branch: the same bits in every case (+0 has
/// no bit set).
inline double thresholdedRatioWithoutBranch(double value, double rowMin, double theta) {
    const double ratio = value / rowMin;
    return selectWithoutBranch(!(theta > ratio), ratio, 0.0);
}

/// working[e] = thresholdedRatio(working[e], rowMin, theta) for every entry e
/// of the span, and ++keptPerColumn[colIndex[e] - 1] for each ratio that
/// isKept.
///   colIndex       the row's 1-based columns, all in 1..n, read
///   working        the row's scaled values, in-out
///   keptPerColumn  n counts, in-out
/// branchFree (rowsVaryInPattern): every entry adds 0 or 1 to its column's
/// count instead of a test per entry; the same values and counts.
/// countKept false: the values alone (no transpose will need the counts;
/// colIndex and keptPerColumn are not read).
template <bool branchFree, bool countKept = true>
inline void thresholdRow(RowSpan span, const int32_t* colIndex, double rowMin, double theta,
                         double* working, int32_t* keptPerColumn) {
    for (int32_t e = span.first; e <= span.last; ++e) {
        if (!countKept) {
            working[e] = branchFree ? thresholdedRatioWithoutBranch(working[e], rowMin, theta)
                                    : thresholdedRatio(working[e], rowMin, theta);
        } else if (branchFree) {
            const double ratio = thresholdedRatioWithoutBranch(working[e], rowMin, theta);
            working[e] = ratio;
            keptPerColumn[colIndex[e] - 1] += static_cast<int32_t>(isKept(ratio));
        } else {
            const double ratio = thresholdedRatio(working[e], rowMin, theta);
            working[e] = ratio;
            if (isKept(ratio)) {
                ++keptPerColumn[colIndex[e] - 1];
            }
        }
    }
}

}  // namespace coarsen
