// l1-Jacobi sweeps on A x = b: x <- x + (b - A x) ./ d, with d(i) the sum
// of |A(i, j)| over row i. Unlike Gauss-Seidel the result does not depend
// on the numbering of the unknowns, and A need not be symmetric.
#pragma once

#include <cstdint>

#include "compressed_columns.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// Working memory of the sweeps of one call: d and A x, n each.
struct L1JacobiWorkspace {
    bool rowSumsKnown = false;        ///< d computed (by the first sweep)
    WorkingVector<double> rowAbsSum;  ///< n: d(i) = sum over j of |A(i, j)|
    WorkingVector<double> product;    ///< n: (A x)(i) for the x the sweep starts from
};

/// One sweep: x[i] = x[i] + (b[i] - (A x)[i]) / d[i] for every row i, all
/// with the x the sweep starts from. Both row sums start at +0 and add the
/// row's stored entries in ascending column order (A's column-major
/// storage order): (A x)[i] = 0 + A(i, j1) * x[j1] + A(i, j2) * x[j2] + ...
/// and d[i] = 0 + |A(i, j1)| + |A(i, j2)| + ..., left to right. A row with
/// no nonzero entry has d = 0 and gives x[i] = x[i] + (b[i] - 0) / 0.
/// The first sweep of a workspace also computes d, in the same pass.
///   a  n x n, read;  b  n elements, read;  x  n elements, in-out
template <typename Index>
void l1JacobiSweep(const CompressedColumns<Index>& a, const double* b, double* x,
                   L1JacobiWorkspace& workspace);

}  // namespace coarsen
