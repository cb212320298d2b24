// Where entries are sent to the rows named by their columns (a transpose,
// or the mirror of a symmetric pattern): straight into their slots, or by
// blocks of rows that fit in cache.
#pragma once

#include <algorithm>
#include <cstdint>

#include "row_start_matrix.hpp"

namespace coarsen {

/// Entries per block of rows: a block's slots and what its placement reads
/// beside them (about 28 bytes an entry, about 900 KB) stay within a core's
/// second-level cache while the block is placed; and with that size there
/// are few enough blocks (one per 2^12 rows of a matrix of 7 entries a row)
/// for the staging pass to keep every block's write position in cache.
constexpr int64_t entriesPerBlock = 32768;

/// Rows per block, a power of two (as its exponent), for about
/// entriesPerBlock of the `entries` sent at their mean per row.
inline int32_t blockShift(int32_t n, int64_t entries) {
    const int64_t perRow = std::max<int64_t>(1, entries / std::max<int64_t>(1, n));
    int32_t shift = 0;
    while ((int64_t{2} << shift) * perRow <= entriesPerBlock) {
        ++shift;
    }
    return shift;
}

/// Whether the entries of the rows land far from their own row's block of
/// 2^shift rows, judged on a sample of rows (every entry of them, whether
/// it is sent or not: a property of the pattern): then sending each entry
/// straight into its slot meets a cache miss per entry, and sending by
/// blocks streams. A banded matrix sends its entries near the row being
/// read, so the direct pass is already streaming there and the blocked one
/// would only add a pass. Columns outside 1..n are passed over (the module
/// asks before it checks them).
inline bool sendsFarApart(const RowStartMatrix& matrix, int32_t shift) {
    const int32_t n = matrix.n;
    if ((static_cast<int64_t>(n) >> shift) < 4) {
        return false;  // a few blocks: every slot stays in cache
    }
    const int32_t step = std::max(1, n / 4096);
    int64_t near = 0;
    int64_t far = 0;
    for (int64_t row = 1; row <= n; row += step) {  // 64 bits: no overflow past n
        const int32_t i = static_cast<int32_t>(row);
        const RowSpan span = rowSpan(matrix, i);
        const int32_t rowBlock = (i - 1) >> shift;
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t j = matrix.colIndex[e];
            if (j < 1 || j > n) {
                continue;
            }
            const int32_t distance = ((j - 1) >> shift) - rowBlock;
            (distance >= -1 && distance <= 1 ? near : far) += 1;
        }
    }
    return far > near / 4;
}

}  // namespace coarsen
