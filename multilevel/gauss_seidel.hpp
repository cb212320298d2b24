// Symmetric Gauss-Seidel sweeps on A x = b for a symmetric A, read column
// by column: column i of A serves as its row i, so the host's own
// compressed-column arrays are read in place, front to back and back to
// front.
#pragma once

#include <cstdint>

#include "compressed_columns.hpp"
#include "level_products.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// What symmetricGaussSeidelSweep returns when every diagonal is usable.
constexpr int32_t allDiagonalsNonzero = -1;

/// How far from the diagonal `a` stores entries: the largest |i - j| of a
/// stored A(i, j), found from each column's first and last rows (0 for a
/// matrix without entries).
template <typename Index>
int32_t bandwidthOf(const CompressedColumns<Index>& a);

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

/// What the sweeps of one matrix find once for many: bandwidthOf(a) and,
/// where asked for, each row's diagonal, its place among column i's entries
/// and d[i] = 1 / A(i, i) rounded once (as every sweep takes it, so the bits
/// are the same either way), having checked that every one is usable.
template <typename Index>
struct SweepPlan {
    WorkingVector<Index> diagonal;  ///< n places, or none: each sweep finds them
    WorkingVector<double> inverse;  ///< n reciprocals, or none
    int32_t bandwidth = 0;
};

/// Fills `plan` for `a`, with the diagonals' places and reciprocals where
/// `keepDiagonals`; returns allDiagonalsNonzero, or, keeping them, the
/// first 0-based row whose diagonal is missing or zero (the row a sweep
/// would report; the plan is then unusable). Throws std::bad_alloc.
template <typename Index>
int32_t planSweeps(const CompressedColumns<Index>& a, bool keepDiagonals, SweepPlan<Index>& plan);

/// symmetricGaussSeidelSweep on a planned matrix: the same bits and the
/// same return (a plan that keeps the diagonals has no bad one). With
/// `fromZero`, the sweep starts from x = 0 whatever x
/// holds: its forward pass leaves out the entries j > i (whose x[j] are
/// zero), so it reads no x[j] it has not written itself, and x need not be
/// cleared first. (Leaving them out rather than subtracting A(j, i) * 0
/// changes only the sign of a zero, or a NaN where A holds an infinity.)
template <typename Index>
int32_t symmetricGaussSeidelSweep(const CompressedColumns<Index>& a, const SweepPlan<Index>& plan,
                                  const double* b, double* x, bool fromZero);

/// The same sweep (from zero as above where `fromZero`; returning as
/// above, rest then undefined), which also leaves in `rest` (n elements, not overlapping
/// b or x) the residual b - A x of the x it returns, summed in `order`
/// (level_products.hpp) while the backward pass has A's columns at hand,
/// which spares the residual its own pass over A from memory:
///  - byRows, each column of `a` read as its row, as the sweep reads it:
///    row m is formed once every x[j] it reads is final, when the pass has
///    reached row m - bandwidth, so that on a matrix of narrow bandwidth
///    the column is still in the cache;
///  - byColumnsDescending, the product of `a` itself (so A must be
///    symmetric for it to be the sweep's residual): each column is taken
///    off as soon as the pass has made its x[j] final.
template <typename Index>
int32_t symmetricGaussSeidelSweepWithResidual(const CompressedColumns<Index>& a,
                                              const SweepPlan<Index>& plan, const double* b,
                                              double* x, double* rest, ResidualOrder order,
                                              bool fromZero);

}  // namespace coarsen
