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
///     x[i] = (b[i] - sum over j != i of A(j, i) * x[j]) * (1 / A(i, i))
/// with the newest x[j]. The sum is taken off b[i] one product at a time,
/// r = b[i], then r = r - A(j, i) * x[j] for each stored off-diagonal
/// entry, the values the pass has not renewed yet first and the newest
/// last: going forward the entries j > i in storage order (ascending), then
/// those j < i ascending; going back the entries j < i descending, then
/// those j > i descending. Then x[i] = r * d[i], with d[i] = 1 / A(i, i)
/// rounded once. Stored zeros take part like any entry. (So the value a
/// row waits for, x[i - 1] going forward and x[i + 1] going back, costs
/// one product, one subtraction and one multiplication before x[i] is
/// known, rather than a division after the rest of the row.)
/// Returns allDiagonalsNonzero, or the first 0-based row whose diagonal
/// is missing or zero (then x holds part of a forward pass).
///   a  n x n, its rows ascending in each column, read
///   b  n elements, read;  x  n elements, in-out
template <typename Index>
int32_t symmetricGaussSeidelSweep(const CompressedColumns<Index>& a, const double* b, double* x);

/// The same sweep, which also leaves in `rest` (n elements, not overlapping
/// b or x) the residual b - A x of the x it returns, summed as
/// subtractByColumnsDescending (level_products.hpp) sums it: each column is
/// taken off as soon as the backward pass has made its x[j] final, while
/// the sweep has the column at hand, which spares the residual its own
/// pass over A. Returns as symmetricGaussSeidelSweep; after a bad diagonal
/// rest is undefined.
template <typename Index>
int32_t symmetricGaussSeidelSweepWithResidual(const CompressedColumns<Index>& a, const double* b,
                                              double* x, double* rest);

}  // namespace coarsen
