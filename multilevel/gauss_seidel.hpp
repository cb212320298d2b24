// Symmetric Gauss-Seidel sweeps on A x = b for a symmetric A, read column
// by column: column i of A serves as its row i, so the host's own
// compressed-column arrays are read in place, front to back and back to
// front.
#pragma once

#include <cstdint>

#include "compressed_columns.hpp"

namespace coarsen {

/// What symmetricGaussSeidelSweep returns when every diagonal is usable.
constexpr int32_t allDiagonalsNonzero = -1;

/// One sweep: a forward pass over the rows i = 0 .. n-1, then a backward
/// pass i = n-1 .. 0, each setting
///     x[i] = (b[i] - sum over j != i of A(j, i) * x[j]) / A(i, i)
/// with the newest x[j]. The sum is taken off b[i] one product at a time
/// in the column's storage order (rows j ascending): r = b[i], then
/// r = r - A(j, i) * x[j] for each stored off-diagonal entry, then
/// x[i] = r / A(i, i). Stored zeros take part like any entry.
/// Returns allDiagonalsNonzero, or the first 0-based row whose diagonal
/// is missing or zero (then x holds part of a forward pass).
///   a  n x n, its rows ascending in each column, read
///   b  n elements, read;  x  n elements, in-out
template <typename Index>
int32_t symmetricGaussSeidelSweep(const CompressedColumns<Index>& a, const double* b, double* x);

}  // namespace coarsen
