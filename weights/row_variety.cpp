/*
 * Counts how often a sampled row's length or diagonal position differs from the previous row's.
 */
#include "row_variety.hpp"

#include <algorithm>

namespace coarsen {

bool rowsVaryInPattern(const RowStartMatrix& matrix) {
    const int32_t sampled = std::min(matrix.n, 1024);
    // Centres the window: n = 3000 samples rows 989 to 2012.
    const int32_t first = (matrix.n - sampled) / 2 + 1;
    int32_t changes = 0;
    int32_t previousLength = -1;
    // A count is never -1, so the first sampled row registers as a change.
    int32_t previousBelow = -1;
    for (int32_t i = first; i < first + sampled; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        int32_t below = 0;  // columns below i: where the diagonal sits
        for (int32_t e = span.first; e <= span.last; ++e) {
            below += matrix.colIndex[e] < i ? 1 : 0;
        }
        const int32_t length = span.last - span.first + 1;
        changes += length != previousLength || below != previousBelow ? 1 : 0;
        previousLength = length;
        previousBelow = below;
    }
    // Of 1024 rows, 128 changes give false and 129 true.
    return 8 * changes > sampled;
}

}  // namespace coarsen
