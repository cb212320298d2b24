// The residual b - A x of the multilevel cycle, in one order of sums, so
// that the cycle's result is the same bits on every machine whichever
// way the residual is formed (here, or inside the Gauss-Seidel sweep that
// produced x, gauss_seidel.hpp).
#pragma once

#include "compressed_columns.hpp"

namespace coarsen {

/// rest = b - A x: rest = b, then over the columns j = n-1 .. 0 and their
/// stored rows i ascending, rest[i] = rest[i] - A(i, j) * x[j]. (Going back
/// over the columns is what lets a backward Gauss-Seidel pass form it as
/// it makes each x[j] final.)
///   a  n x n, read;  b, x  n elements, read;  rest  n elements, written,
///   not overlapping b or x
template <typename Index>
void subtractByColumnsDescending(const CompressedColumns<Index>& a, const double* b,
                                 const double* x, double* rest);

}  // namespace coarsen
