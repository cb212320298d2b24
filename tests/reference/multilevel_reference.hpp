// Plain versions of the multilevel kernels over a dense matrix that
// remembers which elements are stored: loops over every (i, j) in the
// documented order, with none of the modules' index arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace coarsen::reference {

/// An n x n matrix, column-major, with a flag per element: stored or not.
struct DenseMatrix {
    int32_t n = 0;
    std::vector<double> value;  ///< n * n, 0 where not stored
    std::vector<char> stored;   ///< n * n

    DenseMatrix(int32_t order = 0)
        : n(order),
          value(static_cast<size_t>(order) * order, 0.0),
          stored(static_cast<size_t>(order) * order, 0) {}
    size_t at(int32_t i, int32_t j) const { return static_cast<size_t>(j) * n + i; }
};

/// A rows x cols matrix, column-major, with a flag per element: stored or not.
struct DenseRectangle {
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<double> value;  ///< rows * cols, 0 where not stored
    std::vector<char> stored;   ///< rows * cols

    DenseRectangle(int32_t rowCount = 0, int32_t colCount = 0)
        : rows(rowCount),
          cols(colCount),
          value(static_cast<size_t>(rowCount) * colCount, 0.0),
          stored(static_cast<size_t>(rowCount) * colCount, 0) {}
    size_t at(int32_t i, int32_t j) const { return static_cast<size_t>(j) * rows + i; }
};

/// Ac = P' * A * P, column J at a time: W(i) over j = 0..n-1, each stored
/// P(j, J) with a stored A(i, j) starting or adding A(i, j) * P(j, J); the
/// W(i) that are zero dropped; Ac(I, J) over i = 0..n-1, each stored P(i, I)
/// with a kept W(i) starting or adding P(i, I) * W(i); sums that are zero
/// not stored. With upperMirrored only I <= J is summed and Ac(J, I) set to
/// Ac(I, J).
DenseMatrix prolongationProduct(const DenseMatrix& a, const DenseRectangle& p, bool upperMirrored);

/// P = (1 - omega) * P0 - (omega ./ D) .* (F * P0), n x nc, step by step:
/// F(i, j) = A(i, j) where i != j, A(i, j) is stored and nonzero and S(i, j)
/// stored and nonzero; D(i) = (row sum of A) - (row sum of F), each from +0
/// over j = 0..n-1; (F * P0)(i, K) over j = 0..n-1 with aggregate(j) = K
/// (1-based, 0 in none), the first starting it; X = (omega / D(i)) * that,
/// where it is stored and nonzero; P(i, K) = (1 - omega) - X, -X or
/// (1 - omega) as P0 (where 1 - omega is nonzero) and X store (i, K); zeros
/// not stored. D is returned in lumpedDiagonal.
DenseRectangle jacobiProlongation(const DenseMatrix& a, const DenseMatrix& s,
                                  const std::vector<double>& aggregate, int32_t nc, double omega,
                                  std::vector<double>& lumpedDiagonal);

/// Ac(I, J): over j = 0..n-1, then i = 0..n-1, each stored A(i, j) with
/// aggregate(i) = I and aggregate(j) = J (1-based, 0 left out) starts or
/// adds to the sum of (I, J); sums that are zero are not stored.
DenseMatrix galerkinProduct(const DenseMatrix& a, const std::vector<double>& aggregate, int32_t nc);

/// `sweeps` symmetric Gauss-Seidel sweeps reading column i as row i: rows
/// 0..n-1 then n-1..0, r = b(i), r -= A(j, i) * x(j) for the stored j != i,
/// going forward j > i ascending then j < i ascending, going back j < i
/// descending then j > i descending; x(i) = r * (1 / A(i, i)).
std::vector<double> symmetricGaussSeidel(const DenseMatrix& a, const std::vector<double>& b,
                                         std::vector<double> x, int32_t sweeps);
/// The same from x = 0, the first forward pass leaving out the entries
/// j > i (their x(j) still zero).
std::vector<double> symmetricGaussSeidelFromZero(const DenseMatrix& a, const std::vector<double>& b,
                                                 int32_t sweeps);

/// `sweeps` l1-Jacobi sweeps: x(i) += (b(i) - (A x)(i)) / d(i), both row
/// sums from 0 over the stored A(i, j) in ascending j.
std::vector<double> l1Jacobi(const DenseMatrix& a, const std::vector<double>& b,
                             std::vector<double> x, int32_t sweeps);

}  // namespace coarsen::reference
