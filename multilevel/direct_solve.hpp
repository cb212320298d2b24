// The direct solve of a hierarchy's coarsest level, x = solve(r), from the
// factors the setup keeps: a Cholesky factor with its transpose, a dense
// (pseudo-)inverse, or LU factors; each with the order of every sum fixed.
#pragma once

#include <cstdint>

#include "compressed_columns.hpp"

namespace coarsen {

enum class DirectSolveKind { cholesky, dense, lu };

/// The factors of one coarsest level of order n, read in place. The orders
/// p and q are 1-based whole numbers, each a permutation of 1..n (checked
/// by the caller); a triangular factor holds no entry on the wrong side of
/// its diagonal (checked by the caller); a diagonal entry that is not
/// stored counts as zero (and gives Inf or NaN, as the division does).
template <typename Index>
struct DirectSolve {
    DirectSolveKind kind = DirectSolveKind::dense;
    int32_t n = 0;
    CompressedColumns<Index> upper;       ///< cholesky: R (R' R = A(q, q)); lu: U
    CompressedColumns<Index> lower;       ///< cholesky: Rt = R'; lu: L (L U = A(p, q))
    const double* inverse = nullptr;      ///< dense: n x n, column-major
    const double* rowOrder = nullptr;     ///< lu: p, n elements
    const double* columnOrder = nullptr;  ///< cholesky and lu: q, n elements
};

/// x = the level's solve of r (n elements each, not overlapping), with
/// `scratch` n elements of working memory:
///  - dense: x = inverse * r by columns: x = 0, then for j = 1..n, for
///    i = 1..n, x(i) = x(i) + inverse(i, j) * r(j);
///  - cholesky: x(q) = R \ (Rt \ r(q)), each triangle in its dot-product
///    form over the other factor's columns: y = r(q); for j ascending,
///    s = y(j), s = s - R(i, j) * y(i) for the stored i < j ascending,
///    y(j) = s / R(j, j); then for j descending, s = y(j),
///    s = s - Rt(i, j) * y(i) for the stored i > j ascending,
///    y(j) = s / Rt(j, j);
///  - lu: x(q) = U \ (L \ r(p)), each triangle by its own columns: y = r(p);
///    for j ascending, y(j) = y(j) / L(j, j), then y(i) = y(i) -
///    L(i, j) * y(j) for the stored i > j ascending; for j descending,
///    y(j) = y(j) / U(j, j), then y(i) = y(i) - U(i, j) * y(j) for the
///    stored i < j ascending.
template <typename Index>
void directSolve(const DirectSolve<Index>& solve, const double* r, double* x, double* scratch);

}  // namespace coarsen
