#include "gauss_seidel.hpp"

#include <cstddef>

namespace coarsen {

namespace {

// A missing diagonal reads as this value: a stored zero and an absent
// entry are the same fault.
constexpr double noDiagonal = 0.0;

// x[i] from column i as row i; returns its diagonal (noDiagonal when
// absent or zero, and then x[i] is left as it was).
template <typename Index>
inline double relaxRow(const CompressedColumns<Index>& a, const double* b, double* x, int32_t i) {
    double residual = b[i];
    double diagonal = noDiagonal;
    const Index last = a.columnStart[i + 1];
    for (Index e = a.columnStart[i]; e < last; ++e) {
        const Index j = a.rowIndex[e];
        const double entry = a.value[e];
        if (j == static_cast<Index>(i)) {
            diagonal = entry;
        } else {
            residual -= entry * x[j];
        }
    }
    if (diagonal != noDiagonal) {
        x[i] = residual / diagonal;
    }
    return diagonal;
}

}  // namespace

template <typename Index>
int32_t symmetricGaussSeidelSweep(const CompressedColumns<Index>& a, const double* b, double* x) {
    const int32_t n = a.n;
    for (int32_t i = 0; i < n; ++i) {
        if (relaxRow(a, b, x, i) == noDiagonal) {
            return i;
        }
    }
    // Every diagonal was seen nonzero on the way forward.
    for (int32_t i = n - 1; i >= 0; --i) {
        relaxRow(a, b, x, i);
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
