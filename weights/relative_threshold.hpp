// Relative strength of every scaled entry of a row against the row's most
// negative scaled value, and the count of the kept entries per column that
// the kept transpose needs.
#pragma once

#include <cstdint>

#include "drop_tolerance.hpp"
#include "paired_doubles.hpp"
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

/// working[e] = thresholdedRatio(scaled, rowMin, theta), scaled =
/// factorOf(colIndex[e] - 1) * value[e], for every entry e of the span (the
/// products scaledRowMinimum formed), two entries per instruction where the
/// processor has SSE2, which halves the time the pass waits on its
/// divisions. Each lane is the scalar operation (an IEEE 754 product and
/// division, and theta > ratio false where either side is NaN), and a ratio
/// set to 0 gets every bit clear, +0: the same bits as thresholdedRatio.
///   colIndex  the row's 1-based columns, all in 1..n, read
///   value     the caller's values, read
///   working   the row's thresholded values, written
template <typename FactorOf>
inline void thresholdValues(RowSpan span, const int32_t* colIndex, const double* value,
                            FactorOf factorOf, double rowMin, double theta, double* working) {
    int32_t e = span.first;
#if defined(COARSEN_PAIRED_DOUBLES)
    const __m128d divisor = _mm_set1_pd(rowMin);
    const __m128d threshold = _mm_set1_pd(theta);
    for (; e < span.last; e += 2) {  // e and e + 1 both in the span
        const __m128d factors = _mm_set_pd(factorOf(static_cast<uint32_t>(colIndex[e + 1] - 1)),
                                           factorOf(static_cast<uint32_t>(colIndex[e] - 1)));
        const __m128d ratio = _mm_div_pd(_mm_mul_pd(factors, _mm_loadu_pd(value + e)), divisor);
        const __m128d dropped = _mm_cmpgt_pd(threshold, ratio);
        _mm_storeu_pd(working + e, _mm_andnot_pd(dropped, ratio));
    }
#endif
    for (; e <= span.last; ++e) {
        const double scaled = factorOf(static_cast<uint32_t>(colIndex[e] - 1)) * value[e];
        working[e] = thresholdedRatioWithoutBranch(scaled, rowMin, theta);
    }
}

/// working[e] = thresholdedRatio(scaled, rowMin, theta) for every entry e of
/// the span, scaled as in thresholdValues, and ++keptPerColumn[colIndex[e] -
/// 1] for each ratio that isKept.
///   keptPerColumn  n counts, in-out
/// branchFree (rowsVaryInPattern): every entry adds 0 or 1 to its column's
/// count instead of a test per entry; the same values and counts.
/// countKept false: the values alone (no transpose will need the counts;
/// keptPerColumn is not read), the branch-free form by thresholdValues.
template <bool branchFree, bool countKept, typename FactorOf>
inline void thresholdRow(RowSpan span, const int32_t* colIndex, const double* value,
                         FactorOf factorOf, double rowMin, double theta, double* working,
                         int32_t* keptPerColumn) {
    if (!countKept && branchFree) {
        thresholdValues(span, colIndex, value, factorOf, rowMin, theta, working);
        return;
    }
    for (int32_t e = span.first; e <= span.last; ++e) {
        const double scaled = factorOf(static_cast<uint32_t>(colIndex[e] - 1)) * value[e];
        if (!countKept) {
            working[e] = thresholdedRatio(scaled, rowMin, theta);
        } else if (branchFree) {
            const double ratio = thresholdedRatioWithoutBranch(scaled, rowMin, theta);
            working[e] = ratio;
            keptPerColumn[colIndex[e] - 1] += static_cast<int32_t>(isKept(ratio));
        } else {
            const double ratio = thresholdedRatio(scaled, rowMin, theta);
            working[e] = ratio;
            if (isKept(ratio)) {
                ++keptPerColumn[colIndex[e] - 1];
            }
        }
    }
}

}  // namespace coarsen
