#include "pattern_symmetry.hpp"

#include <cstddef>
#include <vector>

#include "prefetch.hpp"
#include "prefix_sum.hpp"
#include "working_memory.hpp"

namespace coarsen {

namespace {

// How far ahead of a row's first entry the pass asks for the columns it
// reads next (512 bytes: a few rows of a mesh). The row's own entries are a
// stream, but it is read by several loads between the far rows' cursors and
// mirrors, and whether the processor's prefetcher follows it then depends on
// where the code lands: on the 2-D grid of 10^6 nodes the pass took half as
// long again in some builds of the same source. Asked for here, it arrives
// in time in every build measured.
constexpr int32_t columnsAhead = 128;

PatternAsymmetry asymmetryOf(const RowStartMatrix& matrix, int32_t row, int32_t column) {
    return {row, column, timesListed(matrix, rowSpan(matrix, row), column),
            timesListed(matrix, rowSpan(matrix, column), row)};
}

}  // namespace

// For rows in ascending column order. Rows are taken in ascending order;
// cursor[j] walks row j's entries below the diagonal, each of which must be
// met, in order, by the entry (i, j) of an earlier row i. So every entry
// (i, j) with j > i consumes the entry of row j at cursor[j], which must be
// i; when row j is reached, its cursor must stand just past its columns
// below j. That pairs every off-diagonal entry with its mirror one to one.
// A cursor driven past its row's end is caught there too, when that row is
// reached; before then it reads only entries of later rows, never past nnz.
// Returns false when a column lies outside 1..n, the rows are not all
// ascending or a pairing fails.
bool isSortedSymmetricPattern(const RowStartMatrix& matrix) {
    const int32_t n = matrix.n;
    const int32_t nnz = matrix.nnz;
    const int32_t* colIndex = matrix.colIndex;
    const int32_t* rowStart = matrix.rowStart;
    // Every cursor at its row's first entry; a row marked -1 has none, and
    // its cursor stands at nnz, past every entry. Left undefined until set.
    WorkingVector<int32_t> cursor(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        cursor[static_cast<size_t>(i)] = rowStart[i] == noRowStart ? nnz : rowStart[i];
    }
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t first = rowStart[i - 1];
        if (first == noRowStart) {
            continue;  // nothing to pair: a row listing i failed at its cursor, nnz
        }
        // Each row marked -1 is looked at once by rowEnd and once by the
        // loop, so the pass stays linear.
        const int32_t end = rowEnd(matrix, i);
        if (first < nnz - columnsAhead) {
            prefetch(colIndex + first + columnsAhead);
        }
        // The columns below i come first. Earlier rows must have paired
        // exactly these, so the cursor must stand just past them; as they
        // were paired in row order, they ascend and none is below 1.
        int32_t e = first;
        while (e < end && colIndex[e] < i) {
            ++e;
        }
        if (cursor[static_cast<size_t>(i - 1)] != e) {
            return false;
        }
        int32_t previous = i;
        for (; e < end; ++e) {
            const int32_t j = colIndex[e];
            if (j < previous || j > n) {
                return false;  // not ascending, or beyond n
            }
            previous = j;
            if (j == i) {
                continue;
            }
            const int32_t mirror = cursor[static_cast<size_t>(j - 1)];
            if (mirror >= nnz || colIndex[mirror] != i) {
                return false;
            }
            cursor[static_cast<size_t>(j - 1)] = mirror + 1;
        }
    }
    return true;
}

PatternAsymmetry findPatternAsymmetry(const RowStartMatrix& matrix) {
    // 1. Counting transpose: listing[listingStart[j-1]..listingStart[j]-1]
    //    holds the rows that list j, in row order, with multiplicity.
    const int32_t n = matrix.n;
    std::vector<int32_t> listingStart(static_cast<size_t>(n) + 1, 0);
    for (int32_t i = 1; i <= n; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        for (int32_t e = span.first; e <= span.last; ++e) {
            ++listingStart[static_cast<size_t>(matrix.colIndex[e] - 1)];
        }
    }
    listingStart[static_cast<size_t>(n)] = countsToStarts(listingStart.data(), n);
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
