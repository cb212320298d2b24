/*
 * Builds the weights 0.5 * M + 0.5 * M', where M is the input scaled by column, divided by each
 * row's minimum and cut at theta. referenceWeights runs the checks first, and the later passes
 * depend on them: columns are used as indices, span relies on the row starts, and merge needs
 * ascending columns. The numeric passes rewrite a working copy of the values in place, while the
 * row starts and columns stay in the caller's arrays. merge then walks M and its transpose twice,
 * first to size the output and then to fill it.
 */
#include "plimsor_reference.hpp"

namespace coarsen::reference {

namespace {

// Entries must be strictly greater than this to count as kept, which leaves out negative ratios as
// well as the zeros written by relativeThreshold.
const double dropTolerance = 1e-16;

// A matrix over arrays held elsewhere (the caller's, or an OwnedMatrix's).
struct Matrix {
    int32_t n;
    int32_t nnz;
    const int32_t* rowStart;
    const int32_t* colIndex;
    double* value;
};

// matrix points into the three vectors beside it, so a copy of this struct would still refer to
// the original's arrays. transposeKept therefore fills an object its caller owns.
struct OwnedMatrix {
    std::vector<int32_t> rowStart;
    std::vector<int32_t> colIndex;
    std::vector<double> value;
    Matrix matrix;
};

// The first and last entry of row i (1-based); first -1 and last -2 for a
// row marked -1; otherwise the row ends before the next row with a start.
void span(const Matrix& m, int32_t i, int32_t& first, int32_t& last) {
    first = m.rowStart[i - 1];
    if (first == -1) {
        // With last below first, loops from first to last, in either direction, do nothing for a
        // marked row.
        last = -2;
        return;
    }
    // k is the 0-based index of the row after i. With rowStart {0, -1, 2} and nnz 5, row 1 skips
    // the marked row and ends at entry 1; row 3 reaches k == n and ends at entry 4.
    int32_t k = i;
    while (k < m.n && m.rowStart[k] == -1) {
        k = k + 1;
    }
    if (k == m.n) {
        last = m.nnz - 1;
    } else {
        last = m.rowStart[k] - 1;
    }
}

std::string checkRowStarts(const Matrix& m) {
    bool seenStart = false;
    int32_t previous = 0;
    for (int32_t i = 1; i <= m.n; i++) {
        int32_t s = m.rowStart[i - 1];
        if (s == -1) {
            continue;
        }
        // A start equal to nnz is allowed: it describes a trailing row that is empty without being
        // marked -1.
        if (s < 0 || s > m.nnz) {
            return "badRowStart";
        }
        // Entries before the first start would belong to no row, so that start must be 0.
        if (!seenStart && s != 0) {
            return "badRowStart";
        }
        // Equal starts pass. The earlier of the two rows is then empty, as span puts its last
        // entry one before its first.
        if (seenStart && s < previous) {
            return "badRowStart";
        }
        seenStart = true;
        previous = s;
    }
    if (m.nnz > 0 && !seenStart) {
        return "badRowStart";
    }
    return "";
}

std::string checkColumns(const Matrix& m) {
    for (int32_t k = 0; k < m.nnz; k++) {
        if (m.colIndex[k] < 1 || m.colIndex[k] > m.n) {
            return "badColumn";
        }
    }
    return "";
}

std::string checkAscending(const Matrix& m) {
    for (int32_t i = 1; i <= m.n; i++) {
        int32_t first, last;
        span(m, i, first, last);
        for (int32_t k = first + 1; k <= last; k++) {
            // Only a decrease is refused; a column repeated within a row passes.
            if (m.colIndex[k] < m.colIndex[k - 1]) {
                return "unsortedRow";
            }
        }
    }
    return "";
}

void scaleColumns(Matrix& m, const double* columnScale) {
    for (int32_t k = 0; k < m.nnz; k++) {
        m.value[k] = columnScale[m.colIndex[k] - 1] * m.value[k];
    }
}

void rowMinimum(const Matrix& m, std::vector<double>& rowMin) {
    for (int32_t i = 1; i <= m.n; i++) {
        rowMin[i - 1] = 0;
        // Starting from 0 means that only negative values can lower the minimum.
        double smallest = 0.0;
        int32_t first, last;
        span(m, i, first, last);
        for (int32_t k = first; k <= last; k++) {
            if (smallest > m.value[k]) {
                smallest = m.value[k];
            }
        }
        rowMin[i - 1] = smallest;
    }
}

void relativeThreshold(Matrix& m, const std::vector<double>& rowMin, double theta) {
    for (int32_t i = 1; i <= m.n; i++) {
        int32_t first, last;
        span(m, i, first, last);
        for (int32_t k = first; k <= last; k++) {
            // Negative entries give positive ratios, with 1 for the strongest, and positive
            // entries give negative ones. For a row 4, -2, -1 and theta 0.6 the ratios -2, 1, 0.5
            // become 0, 1, 0. A ratio equal to theta is kept.
            double r = m.value[k] / rowMin[i - 1];
            if (theta > r) {
                // The entry keeps its place with value 0, so the row starts and columns shared
                // with the caller still fit.
                m.value[k] = 0.0;
            } else {
                m.value[k] = r;
            }
        }
    }
}

// A counting sort by column: count the kept entries of each column, derive the row starts of the
// transpose, then place the entries.
void transposeKept(const Matrix& m, OwnedMatrix& result) {
    std::vector<int32_t> count(m.n, 0);
    int32_t kept = 0;
    for (int32_t k = 0; k < m.nnz; k++) {
        if (m.value[k] > dropTolerance) {
            count[m.colIndex[k] - 1] = count[m.colIndex[k] - 1] + 1;
            kept = kept + 1;
        }
    }
    OwnedMatrix& t = result;
    t.colIndex.assign(kept, 0);
    t.value.assign(kept, 0.0);
    t.rowStart.assign(m.n, 0);
    int32_t s = 0;
    for (int32_t j = 1; j <= m.n; j++) {
        if (count[j - 1] == 0) {
            t.rowStart[j - 1] = -1;
        } else {
            t.rowStart[j - 1] = s;
            s = s + count[j - 1];
        }
    }
    int32_t total = 0;
    for (int32_t j = 1; j <= m.n; j++) {
        total = total + count[j - 1];
        // count now holds one past the last slot of each column. Counts 2, 0, 1 give starts 0, -1,
        // 2 and ends 2, 2, 3.
        count[j - 1] = total;
    }
    // Slots are filled from the end of each column, so rows must be visited last to first for the
    // columns of the transpose to come out ascending, as merge requires.
    for (int32_t i = m.n; i >= 1; i--) {
        int32_t first, last;
        span(m, i, first, last);
        for (int32_t k = last; k >= first; k--) {
            if (m.value[k] > dropTolerance) {
                int32_t c = m.colIndex[k];
                count[c - 1] = count[c - 1] - 1;
                int32_t p = count[c - 1];
                t.colIndex[p] = i;
                t.value[p] = m.value[k];
            }
        }
    }
    // The pointers are taken only after the vectors have their final size, since a later assign
    // could move the arrays.
    t.matrix = Matrix{m.n, kept, t.rowStart.data(), t.colIndex.data(), t.value.data()};
}

// The row merge; with `out` null it only counts.
int64_t merge(const Matrix& m, const Matrix& t, ReferenceWeights* out) {
    // 64 bits, because the two matrices together may have more entries than an int32_t can count.
    int64_t p = 0;
    for (int32_t i = 1; i <= m.n; i++) {
        int32_t aFirst, aLast, tFirst, tLast;
        span(m, i, aFirst, aLast);
        span(t, i, tFirst, tLast);
        if (out != nullptr) {
            // The marks decide here, not the number of entries written: a row present in m whose
            // entries are all dropped still gets a start.
            if (m.rowStart[i - 1] == -1 && t.rowStart[i - 1] == -1) {
                out->outRowStart[i - 1] = -1;
            } else {
                out->outRowStart[i - 1] = static_cast<int32_t>(p);
            }
        }
        int32_t a = aFirst;
        int32_t b = tFirst;
        while (a <= aLast && b <= tLast) {
            // No tolerance test is needed when both have the column, as t holds kept entries only.
            // If m has 0 there and t has 0.8, the result is 0.4.
            if (t.colIndex[b] == m.colIndex[a]) {
                if (out != nullptr) {
                    double half1 = 0.5 * t.value[b];
                    double half2 = 0.5 * m.value[a];
                    out->outColIndex[p] = m.colIndex[a];
                    out->outValue[p] = half1 + half2;
                }
                p = p + 1;
                a = a + 1;
                b = b + 1;
            } else if (t.colIndex[b] < m.colIndex[a]) {
                if (out != nullptr) {
                    out->outColIndex[p] = t.colIndex[b];
                    out->outValue[p] = 0.5 * t.value[b];
                }
                p = p + 1;
                b = b + 1;
            } else {
                // An entry found only in m must pass the test transposeKept applied, or the zeros
                // left by the threshold would be output.
                if (m.value[a] > dropTolerance) {
                    if (out != nullptr) {
                        out->outColIndex[p] = m.colIndex[a];
                        out->outValue[p] = 0.5 * m.value[a];
                    }
                    p = p + 1;
                }
                a = a + 1;
            }
        }
        // At most one of the two tail loops has work left, because the loop above ends when either
        // row runs out.
        while (b <= tLast) {
            if (out != nullptr) {
                out->outColIndex[p] = t.colIndex[b];
                out->outValue[p] = 0.5 * t.value[b];
            }
            p = p + 1;
            b = b + 1;
        }
        while (a <= aLast) {
            if (m.value[a] > dropTolerance) {
                if (out != nullptr) {
                    out->outColIndex[p] = m.colIndex[a];
                    out->outValue[p] = 0.5 * m.value[a];
                }
                p = p + 1;
            }
            a = a + 1;
        }
    }
    return p;
}

}  // namespace

ReferenceWeights referenceWeights(int32_t n, int32_t nnz, const int32_t* rowStart,
                                  const int32_t* colIndex, const double* value,
                                  const double* columnScale, double theta) {
    ReferenceWeights result;
    std::vector<double> workingValues(value, value + nnz);  // the working copy
    Matrix m{n, nnz, rowStart, colIndex, workingValues.data()};

    result.error = checkRowStarts(m);
    // The order matters: checkAscending uses span, which needs valid row starts. On the first
    // failure the function returns with the output arrays empty.
    if (result.error.empty()) {
        result.error = checkColumns(m);
    }
    if (result.error.empty()) {
        result.error = checkAscending(m);
    }
    if (!result.error.empty()) {
        return result;
    }

    // Scaling has to come before the row minima, which are taken over the scaled values and then
    // used as divisors.
    scaleColumns(m, columnScale);
    std::vector<double> rowMin(n, 0.0);
    rowMinimum(m, rowMin);
    relativeThreshold(m, rowMin, theta);
    OwnedMatrix transposed;
    transposeKept(m, transposed);
    const Matrix& t = transposed.matrix;
    int64_t outNnz = merge(m, t, nullptr);
    result.outRowStart.assign(n, 0);
    result.outColIndex.assign(static_cast<size_t>(outNnz), 0);
    result.outValue.assign(static_cast<size_t>(outNnz), 0.0);
    // Both calls must see the same m and t, so that the second writes exactly the number of
    // entries the first counted.
    merge(m, t, &result);
    return result;
}

}  // namespace coarsen::reference
