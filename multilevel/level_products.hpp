// The products of the cycle and of the solve around it, each summed in one
// order, so that both give the same bits on every machine.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "compressed_columns.hpp"

namespace coarsen {

/// u' v: s = 0, then s = s + u[i] * v[i] for i ascending.
inline double dot(const double* u, const double* v, size_t n) {
    double s = 0.0;
    for (size_t i = 0; i < n; ++i) {
        s += u[i] * v[i];
    }
    return s;
}

/// y = A x in A's storage order: y = 0, then over the columns j ascending
/// and their stored rows i ascending, y[i] = y[i] + A(i, j) * x[j].
template <typename Index>
void multiply(const CompressedColumns<Index>& a, const double* x, double* y) {
    const size_t n = static_cast<size_t>(a.n);
    std::fill(y, y + n, 0.0);
    for (size_t j = 0; j < n; ++j) {
        const double xj = x[j];
        const Index last = a.columnStart[j + 1];
        for (Index e = a.columnStart[j]; e < last; ++e) {
            y[a.rowIndex[e]] += a.value[e] * xj;
        }
    }
}

/// The two orders in which a level's residual b - A x is summed
/// (multilevel_cycle.hpp says which a level takes).
enum class ResidualOrder {
    byRows,              ///< residualByRows
    byColumnsDescending  ///< subtractByColumnsDescending
};

/// Row i of b - A x, reading column i of `rows` as row i of A (A itself
/// for a symmetric A, else A'): t = b[i], then t = t - A(i, j) * x[j] over
/// the column's stored entries in storage order (j ascending).
template <typename Index>
inline double rowResidual(const CompressedColumns<Index>& rows, const double* b, const double* x,
                          size_t i) {
    double t = b[i];
    const Index last = rows.columnStart[i + 1];
    for (Index e = rows.columnStart[i]; e < last; ++e) {
        t -= rows.value[e] * x[rows.rowIndex[e]];
    }
    return t;
}

/// rest = b - A x, each row as rowResidual sums it over `rows` (which a
/// backward Gauss-Seidel pass can form as it goes, gauss_seidel.hpp). rest
/// must not overlap b or x.
template <typename Index>
void residualByRows(const CompressedColumns<Index>& rows, const double* b, const double* x,
                    double* rest) {
    const size_t n = static_cast<size_t>(rows.n);
    for (size_t i = 0; i < n; ++i) {
        rest[i] = rowResidual(rows, b, x, i);
    }
}

/// rest = b - A x over A's columns: rest = b, then over the columns
/// j = n-1 .. 0 and their stored rows i ascending, rest[i] = rest[i] -
/// A(i, j) * x[j] (which a backward Gauss-Seidel pass can form as it makes
/// each x[j] final, gauss_seidel.hpp). rest must not overlap b or x.
template <typename Index>
void subtractByColumnsDescending(const CompressedColumns<Index>& a, const double* b,
                                 const double* x, double* rest) {
    std::copy(b, b + a.n, rest);
    for (int32_t j = a.n - 1; j >= 0; --j) {
        const double xj = x[j];
        const Index last = a.columnStart[j + 1];
        for (Index e = a.columnStart[j]; e < last; ++e) {
            rest[a.rowIndex[e]] -= a.value[e] * xj;
        }
    }
}

}  // namespace coarsen
