/*
 * Divides each row's values in place by that row's minimum and zeroes ratios below theta, so a
 * second run would divide the ratios again.
 */
#include "relative_threshold.hpp"

namespace coarsen {

void relativeThreshold(const RowStartMatrix& matrix, const double* rowMin, double theta,
                       double* value) {
    for (int32_t i = 1; i <= matrix.n; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        const double minimum = rowMin[i - 1];
        for (int32_t e = span.first; e <= span.last; ++e) {
            value[e] = thresholdedRatio(value[e], minimum, theta);
        }
    }
}

}  // namespace coarsen
