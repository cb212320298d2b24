#include "pattern_symmetry.hpp"

#include <cstddef>
#include <vector>

#include "working_memory.hpp"

namespace coarsen {

namespace {

// How often row `row` lists `column`.
int32_t timesListed(const RowStartMatrix& matrix, int32_t row, int32_t column) {
    const RowSpan span = rowSpan(matrix, row);
    int32_t times = 0;
    for (int32_t e = span.first; e <= span.last; ++e) {
        times += matrix.colIndex[e] == column ? 1 : 0;
    }
    return times;
}

PatternAsymmetry asymmetryOf(const RowStartMatrix& matrix, int32_t row, int32_t column) {
    return {row, column, timesListed(matrix, row, column), timesListed(matrix, column, row)};
}

}  // namespace

// For rows in ascending column order. Rows are taken in ascending order;
// cursor[j] walks row j's entries below the diagonal, each of which must be
// met, in order, by the entry (i, j) of an earlier row i. So every entry
// (i, j) with j > i consumes the entry of row j at cursor[j], which must be
// i; when row j is reached, its cursor must have passed all its columns
// below j. That pairs every off-diagonal entry with its mirror one to one.
// Returns false when a column lies outside 1..n, the rows are not all
// ascending or a pairing fails.
bool isSortedSymmetricPattern(const RowStartMatrix& matrix) {
    const int32_t n = matrix.n;
    // Each row's cursor beside its last entry, so that one cache line holds
    // both; left undefined until set, as every row's pair is set first.
    struct RowCursor {
        int32_t next;
        int32_t last;
    };
    WorkingVector<RowCursor> rows(static_cast<size_t>(n));
    for (int32_t i = 1; i <= n; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        rows[static_cast<size_t>(i - 1)] = {span.first, span.last};
    }
    const int32_t* colIndex = matrix.colIndex;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t first = rows[static_cast<size_t>(i - 1)].next;
        const int32_t last = rows[static_cast<size_t>(i - 1)].last;
        if (first > last) {
            continue;
        }
        // The entries before the cursor were paired (each below i); the next
        // must not be.
        if (colIndex[first] < i || colIndex[first] > n) {
            return false;
        }
        int32_t previous = colIndex[first];
        for (int32_t e = first; e <= last; ++e) {
            const int32_t j = colIndex[e];
            if (j < previous || j > n) {
                return false;  // not ascending, or beyond n (none is below 1 once ascending)
            }
            previous = j;
            if (j == i) {
                continue;
            }
            RowCursor& mirror = rows[static_cast<size_t>(j - 1)];
            if (mirror.next > mirror.last || colIndex[mirror.next] != i) {
                return false;
            }
            ++mirror.next;
        }
    }
    return true;
}

PatternAsymmetry findPatternAsymmetry(const RowStartMatrix& matrix) {
    // 1. Counting transpose: listing[j] holds the rows that
    // list j, in row order, with multiplicity.
    const int32_t n = matrix.n;
    std::vector<int32_t> listingStart(static_cast<size_t>(n) + 1, 0);
    for (int32_t i = 1; i <= n; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        for (int32_t e = span.first; e <= span.last; ++e) {
            ++listingStart[static_cast<size_t>(matrix.colIndex[e])];
        }
    }
    for (int32_t j = 1; j <= n; ++j) {
        listingStart[static_cast<size_t>(j)] += listingStart[static_cast<size_t>(j - 1)];
    }
    std::vector<int32_t> listing(static_cast<size_t>(listingStart[static_cast<size_t>(n)]));
    std::vector<int32_t> place(listingStart.begin(), listingStart.end() - 1);
    for (int32_t i = 1; i <= n; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t j = matrix.colIndex[e];
            listing[static_cast<size_t>(place[static_cast<size_t>(j - 1)]++)] = i;
        }
    }
    // 2. Per row j: +1 for each column of row j, -1 for each row listing j;
    //    any count left non-zero is an asymmetric pair.
    std::vector<int32_t> balance(static_cast<size_t>(n), 0);
    for (int32_t j = 1; j <= n; ++j) {
        const RowSpan span = rowSpan(matrix, j);
        const int32_t listedFrom = listingStart[static_cast<size_t>(j - 1)];
        const int32_t listedTo = listingStart[static_cast<size_t>(j)];
        for (int32_t e = span.first; e <= span.last; ++e) {
            ++balance[static_cast<size_t>(matrix.colIndex[e] - 1)];
        }
        for (int32_t k = listedFrom; k < listedTo; ++k) {
            --balance[static_cast<size_t>(listing[static_cast<size_t>(k)] - 1)];
        }
        PatternAsymmetry found;
        for (int32_t e = span.first; e <= span.last && found.row == 0; ++e) {
            if (balance[static_cast<size_t>(matrix.colIndex[e] - 1)] != 0) {
                found = asymmetryOf(matrix, j, matrix.colIndex[e]);
            }
        }
        for (int32_t k = listedFrom; k < listedTo && found.row == 0; ++k) {
            if (balance[static_cast<size_t>(listing[static_cast<size_t>(k)] - 1)] != 0) {
                found = asymmetryOf(matrix, j, listing[static_cast<size_t>(k)]);
            }
        }
        if (found.row != 0) {
            return found;
        }
        for (int32_t e = span.first; e <= span.last; ++e) {
            balance[static_cast<size_t>(matrix.colIndex[e] - 1)] = 0;
        }
        for (int32_t k = listedFrom; k < listedTo; ++k) {
            balance[static_cast<size_t>(listing[static_cast<size_t>(k)] - 1)] = 0;
        }
    }
    return {};
}

}  // namespace coarsen
