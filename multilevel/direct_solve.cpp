#include "direct_solve.hpp"

#include <cstddef>

namespace coarsen {

namespace {

inline size_t at(double order) { return static_cast<size_t>(order) - 1; }

// The stored diagonal of column j, or 0 when none is stored.
template <typename Index>
double diagonalOf(const CompressedColumns<Index>& a, int32_t j) {
    const Index row = static_cast<Index>(j);
    for (Index e = a.columnStart[j]; e < a.columnStart[j + 1]; ++e) {
        if (a.rowIndex[e] == row) {
            return a.value[e];
        }
    }
    return 0.0;
}

void denseProduct(const double* inverse, size_t n, const double* r, double* x) {
    for (size_t i = 0; i < n; ++i) {
        x[i] = 0.0;
    }
    for (size_t j = 0; j < n; ++j) {
        const double rj = r[j];
        const double* column = inverse + j * n;
        for (size_t i = 0; i < n; ++i) {
            x[i] += column[i] * rj;
        }
    }
}

// y = R' \ y, R upper triangular: row j of R' is column j of R.
template <typename Index>
void solveWithTransposeOfUpper(const CompressedColumns<Index>& r, double* y) {
    const Index n = static_cast<Index>(r.n);
    for (Index j = 0; j < n; ++j) {
        double s = y[j];
        double diagonal = 0.0;
        for (Index e = r.columnStart[j]; e < r.columnStart[j + 1]; ++e) {
            const Index i = r.rowIndex[e];
            if (i == j) {
                diagonal = r.value[e];
            } else {
                s -= r.value[e] * y[i];
            }
        }
        y[j] = s / diagonal;
    }
}

// y = L' \ y, L lower triangular: row j of L' is column j of L.
template <typename Index>
void solveWithTransposeOfLower(const CompressedColumns<Index>& l, double* y) {
    for (int32_t j = l.n - 1; j >= 0; --j) {
        double s = y[j];
        double diagonal = 0.0;
        const Index row = static_cast<Index>(j);
        for (Index e = l.columnStart[j]; e < l.columnStart[j + 1]; ++e) {
            const Index i = l.rowIndex[e];
            if (i == row) {
                diagonal = l.value[e];
            } else {
                s -= l.value[e] * y[i];
            }
        }
        y[j] = s / diagonal;
    }
}

// y = L \ y by the columns of the lower triangular L.
template <typename Index>
void solveWithLower(const CompressedColumns<Index>& l, double* y) {
    for (int32_t j = 0; j < l.n; ++j) {
        const double yj = y[j] / diagonalOf(l, j);
        y[j] = yj;
        const Index row = static_cast<Index>(j);
        for (Index e = l.columnStart[j]; e < l.columnStart[j + 1]; ++e) {
            const Index i = l.rowIndex[e];
            if (i != row) {
                y[i] -= l.value[e] * yj;
            }
        }
    }
}

// y = U \ y by the columns of the upper triangular U.
template <typename Index>
void solveWithUpper(const CompressedColumns<Index>& u, double* y) {
    for (int32_t j = u.n - 1; j >= 0; --j) {
        const double yj = y[j] / diagonalOf(u, j);
        y[j] = yj;
        const Index row = static_cast<Index>(j);
        for (Index e = u.columnStart[j]; e < u.columnStart[j + 1]; ++e) {
            const Index i = u.rowIndex[e];
            if (i != row) {
                y[i] -= u.value[e] * yj;
            }
        }
    }
}

}  // namespace

template <typename Index>
void directSolve(const DirectSolve<Index>& solve, const double* r, double* x, double* scratch) {
    const size_t n = static_cast<size_t>(solve.n);
    if (solve.kind == DirectSolveKind::dense) {
        denseProduct(solve.inverse, n, r, x);
        return;
    }
    const double* gather =
        solve.kind == DirectSolveKind::cholesky ? solve.columnOrder : solve.rowOrder;
    for (size_t k = 0; k < n; ++k) {
        scratch[k] = r[at(gather[k])];
    }
    if (solve.kind == DirectSolveKind::cholesky) {
        solveWithTransposeOfUpper(solve.upper, scratch);
        solveWithTransposeOfLower(solve.lower, scratch);
    } else {
        solveWithLower(solve.lower, scratch);
        solveWithUpper(solve.upper, scratch);
    }
    for (size_t k = 0; k < n; ++k) {
        x[at(solve.columnOrder[k])] = scratch[k];
    }
}

// The hosts' index types: int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB).
template void directSolve(const DirectSolve<int32_t>&, const double*, double*, double*);
template void directSolve(const DirectSolve<size_t>&, const double*, double*, double*);
template void directSolve(const DirectSolve<int64_t>&, const double*, double*, double*);

}  // namespace coarsen
