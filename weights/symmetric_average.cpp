#include "symmetric_average.hpp"

#include "drop_tolerance.hpp"
#include "paired_doubles.hpp"
#include "select_bits.hpp"

namespace coarsen {

namespace {

// W's value where both S and its transpose hold the entry: each half formed
// first, then added (no overflow for large values); the value of S counts
// whatever it is.
inline double averageOfBoth(double transposed, double own) { return 0.5 * transposed + 0.5 * own; }

// W's value where only one of the two holds the entry.
inline double halfOf(double value) { return 0.5 * value; }

// Where the merge emits its entries: nowhere (count only) or into the three
// result arrays.
struct MergeOutput {
    int32_t* colIndex;
    double* value;
    int32_t* rowStart;
};

// The one row merge behind both operations. With `fill` false it only
// counts; with `fill` true it also writes. Every decision is the same in both
// instantiations, so the fill writes exactly the count, for any input.
template <bool fill>
int64_t mergeWithTranspose(const RowStartMatrix& matrix, const KeptTranspose& kept, int32_t n,
                           const MergeOutput& out) {
    const RowStartMatrix transposed = kept.view();
    int64_t p = 0;  // entries emitted so far: the next free position
    const int32_t* sColumn = matrix.colIndex;
    const double* sValue = matrix.value;
    const int32_t* tColumn = transposed.colIndex;
    const double* tValue = transposed.value;
    for (int32_t i = 1; i <= n; ++i) {
        const RowSpan sSpan = rowSpan(matrix, i);
        const RowSpan tSpan = rowSpan(transposed, i);
        if (fill) {
            const bool bothMarked =
                matrix.rowStart[i - 1] == noRowStart && transposed.rowStart[i - 1] == noRowStart;
            out.rowStart[i - 1] = bothMarked ? noRowStart : static_cast<int32_t>(p);
        }
        int32_t a = sSpan.first;
        int32_t t = tSpan.first;
        // 1. Merge the two ascending lists while both have entries left.
        while (a <= sSpan.last && t <= tSpan.last) {
            const int32_t sCol = sColumn[a];
            const int32_t tCol = tColumn[t];
            if (tCol == sCol) {
                // Both hold (i, sCol).
                if (fill) {
                    out.colIndex[p] = sCol;
                    out.value[p] = averageOfBoth(tValue[t], sValue[a]);
                }
                ++p;
                ++a;
                ++t;
            } else if (tCol < sCol) {
                if (fill) {
                    out.colIndex[p] = tCol;
                    out.value[p] = halfOf(tValue[t]);
                }
                ++p;
                ++t;
            } else {
                if (isKept(sValue[a])) {
                    if (fill) {
                        out.colIndex[p] = sCol;
                        out.value[p] = halfOf(sValue[a]);
                    }
                    ++p;
                }
                ++a;
            }
        }
        // 2. What is left of the transpose's row: all of it is kept.
        for (; t <= tSpan.last; ++t) {
            if (fill) {
                out.colIndex[p] = tColumn[t];
                out.value[p] = halfOf(tValue[t]);
            }
            ++p;
        }
        // 3. What is left of the row of S: its kept entries.
        for (; a <= sSpan.last; ++a) {
            if (isKept(sValue[a])) {
                if (fill) {
                    out.colIndex[p] = sColumn[a];
                    out.value[p] = halfOf(sValue[a]);
                }
                ++p;
            }
        }
    }
    return p;
}

}  // namespace

int64_t countSymmetricEntries(const RowStartMatrix& matrix, const KeptTranspose& transposed) {
    return mergeWithTranspose<false>(matrix, transposed, matrix.n,
                                     MergeOutput{nullptr, nullptr, nullptr});
}

void averageWithTranspose(const RowStartMatrix& matrix, const KeptTranspose& transposed,
                          int32_t* outColIndex, double* outValue, int32_t* outRowStart, int32_t n) {
    mergeWithTranspose<true>(matrix, transposed, n,
                             MergeOutput{outColIndex, outValue, outRowStart});
}

namespace {

// Where a walk over the entries stands: the next entry of S and the next
// free position of W.
struct WalkPosition {
    int32_t entry;
    int64_t position;
};

// The branch-free walk two entries at a time, as long as two more entries
// of S and two more free positions of W remain, so that every write lands
// inside the results; returns where it stopped, for the walk of one entry
// at a time to finish. Each lane forms what the scalar walk forms (0.5 *
// mirror + 0.5 * own, or 0.5 * own, chosen by a mask of every bit; each
// packed product, sum and comparison is the scalar IEEE operation): the
// same bits. Without SSE2 it walks nothing.
WalkPosition writePairsBesideMirror(const RowStartMatrix& matrix, const MirroredValues& mirrored,
                                    int32_t* outColIndex, double* outValue) {
    int32_t f = 0;
    int64_t p = 0;
#if defined(COARSEN_PAIRED_DOUBLES)
    const int64_t total = mirrored.wEntries;
    const int32_t nnz = matrix.nnz;
    const int32_t* column = matrix.colIndex;
    const double* own = matrix.value;
    const double* mirror = mirrored.value.data();
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d tolerance = _mm_set1_pd(dropTolerance);
    for (; f + 1 < nnz && p + 1 < total; f += 2) {
        const __m128d mirrorPair = _mm_loadu_pd(mirror + f);
        const __m128d ownPair = _mm_loadu_pd(own + f);
        const __m128d mirrorKept = _mm_cmpgt_pd(mirrorPair, tolerance);          // isKept
        const __m128d halfOwn = _mm_mul_pd(half, ownPair);                       // halfOf
        const __m128d both = _mm_add_pd(_mm_mul_pd(half, mirrorPair), halfOwn);  // averageOfBoth
        const __m128d value =
            _mm_or_pd(_mm_and_pd(mirrorKept, both), _mm_andnot_pd(mirrorKept, halfOwn));
        const int kept = _mm_movemask_pd(_mm_or_pd(mirrorKept, _mm_cmpgt_pd(ownPair, tolerance)));
        outColIndex[p] = column[f];
        _mm_storel_pd(outValue + p, value);
        p += kept & 1;
        outColIndex[p] = column[f + 1];
        _mm_storeh_pd(outValue + p, value);
        p += kept >> 1;
    }
#else
    (void)matrix;
    (void)mirrored;
    (void)outColIndex;
    (void)outValue;
#endif
    return {f, p};
}

// averageWithMirror's walk over the entries; branchFree: the value chosen
// by a mask rather than a branch, two entries at a time where SSE2 serves.
template <bool branchFree>
void writeBesideMirror(const RowStartMatrix& matrix, const MirroredValues& mirrored,
                       int32_t* outColIndex, double* outValue) {
    const int64_t total = mirrored.wEntries;
    const int32_t nnz = matrix.nnz;
    const int32_t* column = matrix.colIndex;
    const double* own = matrix.value;
    const double* mirror = mirrored.value.data();
    const WalkPosition start = branchFree
                                   ? writePairsBesideMirror(matrix, mirrored, outColIndex, outValue)
                                   : WalkPosition{0, 0};
    int64_t p = start.position;
    for (int32_t f = start.entry; f < nnz && p < total; ++f) {
        const double mirrorValue = mirror[f];
        const double ownValue = own[f];
        const bool mirrorKept = isKept(mirrorValue);
        outColIndex[p] = column[f];
        outValue[p] = branchFree
                          ? selectWithoutBranch(mirrorKept, averageOfBoth(mirrorValue, ownValue),
                                                halfOf(ownValue))
                      : mirrorKept ? averageOfBoth(mirrorValue, ownValue)
                                   : halfOf(ownValue);
        // The branching form tests the own value only where the mirror is
        // not kept, on the same branch that chose the value.
        p += static_cast<int64_t>(branchFree ? mirrorKept | isKept(ownValue)
                                             : mirrorKept || isKept(ownValue));
    }
}

}  // namespace

void averageWithMirror(const RowStartMatrix& matrix, const MirroredValues& mirrored, bool rowsVary,
                       int32_t* outColIndex, double* outValue, int32_t* outRowStart) {
    // 1. Row starts: the running total of W's row lengths.
    int32_t start = 0;
    for (int32_t j = 0; j < matrix.n; ++j) {
        outRowStart[j] = matrix.rowStart[j] == noRowStart ? noRowStart : start;
        start += mirrored.rows[static_cast<size_t>(j)].wEntries;
    }
    // 2. The entries in storage order, which is row order: every entry is
    //    judged alone, so no row bounds are needed. Each is written at the
    //    next free position whether kept or not, and the position advances
    //    only for a kept one. Every write lands inside the results, since
    //    the walk stops once the last entry of W is written. On a mesh the
    //    entry whose mirror is not kept (the diagonal) sits at a place that
    //    varies from row to row, so a branch on it would often go the wrong
    //    way: rows that vary choose the value by a mask, two entries at a
    //    time (one entry at a time the masks cost a grid 40% more than its
    //    branch, which the predictor learns; in pairs the two cost a grid
    //    the same, and the branch stays there).
    if (rowsVary) {
        writeBesideMirror<true>(matrix, mirrored, outColIndex, outValue);
    } else {
        writeBesideMirror<false>(matrix, mirrored, outColIndex, outValue);
    }
}

}  // namespace coarsen
