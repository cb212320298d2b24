#include "gauss_seidel.hpp"

#include <cstddef>

namespace coarsen {

namespace {

// A missing diagonal reads as this value: a stored zero and an absent
// entry are the same fault.
constexpr double noDiagonal = 0.0;

// What relaxing one row gave: its diagonal (noDiagonal when absent or
// zero, and then x[i] is left as it was) and the new x[i].
struct Relaxed {
    double diagonal;
    double value;
};

// x[i] from column i as row i.
//
// The row relaxed just before, `previousRow`, is almost always among this
// row's neighbours (i - 1 going forward, i + 1 going back), and its new
// value is still in a register: taking it from there, instead of loading
// x[previousRow] back from the store that has only just been issued, takes
// the store-to-load delay off the chain from row to row (a fifth of the
// sweep's time on grids). The value is the same, so are the bits.
template <typename Index>
inline Relaxed relaxRow(const CompressedColumns<Index>& a, const double* b, double* x, int32_t i,
                        Index previousRow, double previous) {
    double residual = b[i];
    double diagonal = noDiagonal;
    const Index row = static_cast<Index>(i);
    const Index last = a.columnStart[i + 1];
    for (Index e = a.columnStart[i]; e < last; ++e) {
        const Index j = a.rowIndex[e];
        const double entry = a.value[e];
        if (j == row) {
            diagonal = entry;
            continue;
        }
        // A branch, not a select: a select would wait for the load anyway.
        double xj;
        if (j == previousRow) {
            xj = previous;
        } else {
            xj = x[j];
        }
        residual -= entry * xj;
    }
    if (diagonal == noDiagonal) {
        return {noDiagonal, x[i]};
    }
    const double value = residual / diagonal;
    x[i] = value;
    return {diagonal, value};
}

}  // namespace

template <typename Index>
int32_t symmetricGaussSeidelSweep(const CompressedColumns<Index>& a, const double* b, double* x) {
    const int32_t n = a.n;
    // Before the first row of a pass no row was relaxed: n names none.
    const Index noRow = static_cast<Index>(n);
    Index previousRow = noRow;
    double previous = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const Relaxed relaxed = relaxRow(a, b, x, i, previousRow, previous);
        if (relaxed.diagonal == noDiagonal) {
            return i;
        }
        previousRow = static_cast<Index>(i);
        previous = relaxed.value;
    }
    // Every diagonal was seen nonzero on the way forward.
    previousRow = noRow;
    for (int32_t i = n - 1; i >= 0; --i) {
        previous = relaxRow(a, b, x, i, previousRow, previous).value;
        previousRow = static_cast<Index>(i);
    }
    return allDiagonalsNonzero;
}

// The hosts' index types: int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB).
template int32_t symmetricGaussSeidelSweep(const CompressedColumns<int32_t>&, const double*,
                                           double*);
template int32_t symmetricGaussSeidelSweep(const CompressedColumns<size_t>&, const double*,
                                           double*);
template int32_t symmetricGaussSeidelSweep(const CompressedColumns<int64_t>&, const double*,
                                           double*);

}  // namespace coarsen
