// The prolongation of an aggregation smoothed by one damped Jacobi step of
// A's strong part:
//   P = (1 - omega) * P0 - (omega ./ D) .* (F * P0),
// where P0 is the piecewise-constant prolongation (P0(i, aggregate(i)) = 1;
// a node of aggregate 0 has an empty row), F holds A's off-diagonal entries
// at the places where the strength matrix S stores a nonzero, and
// D = rowsum(A) - rowsum(F): A's diagonal with the weak couplings lumped
// into it, so that F + D is A's strong part.
//
// Every value is the one the hosts' sparse arithmetic gives that formula,
// step by step:
//  - rowsum(A)(i) and rowsum(F)(i) start at +0 and add the row's entries in
//    ascending column order; D(i) is their difference, d(i) = omega / D(i);
//  - (F * P0)(i, K) sums F(i, j) over aggregate(j) = K in ascending j (the
//    first starts the sum), and a sum that is exactly zero is not stored;
//  - X(i, K) = d(i) * (F * P0)(i, K), not stored where it is zero;
//  - P(i, K) = (1 - omega) - X(i, K) where both P0 and X store (i, K),
//    -X(i, K) or (1 - omega) where only one does; zeros are not stored.
// A is read by columns (it need not be symmetric), S only for its pattern
// of nonzeros.
//
// The rows of P are computed once into the workspace and counted there, so
// that the host can create P at its exact size; the write then places them
// column by column (rows ascending). Its work is linear in n + nnz(A) +
// nnz(S), so it polls no interrupt.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compressed_columns.hpp"
#include "sparse_accumulator.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// Working memory of one smoothing, for n fine nodes and nc aggregates.
struct JacobiWorkspace {
    int32_t nc = 0;                          ///< P's columns
    WorkingVector<double> lumpedDiagonal;    ///< n: D
    WorkingVector<size_t> strongStart;       ///< n + 1: row i's strong entries are
                                             ///< strong*[strongStart[i] .. strongStart[i+1] - 1]
    WorkingVector<int32_t> strongAggregate;  ///< per strong entry F(i, j): aggregate(j)
    WorkingVector<double> strongValue;       ///< per strong entry: F(i, j), ascending j in a row
    SparseAccumulator aggregates;            ///< nc + 1 slots: (F * P0)(i, K) in slot K
    WorkingVector<size_t> rowStart;          ///< n + 1: row i of P is entries
                                             ///< rowStart[i] .. rowStart[i+1] - 1 below
    WorkingVector<int32_t> column;           ///< per entry of P its 0-based column
    WorkingVector<double> value;             ///< per entry of P its value
};

/// Frees every array of the workspace.
void releaseWorkspace(JacobiWorkspace& workspace);

/// Computes P's rows and D into the workspace and returns P's entry count.
/// a and s: n x n; aggregate: n whole numbers in 0..nc (findBadAggregate
/// finds none). Throws std::bad_alloc.
template <typename Index>
size_t computeJacobiProlongation(const CompressedColumns<Index>& a,
                                 const CompressedColumns<Index>& s, const double* aggregate,
                                 int32_t nc, double omega, JacobiWorkspace& workspace);

/// Writes P, n x nc, into `out` (nc + 1 offsets and the counted entries,
/// rows ascending in each column), and D into lumpedDiagonal (n values)
/// unless it is nullptr. Allocates nothing.
template <typename Index>
void writeJacobiProlongation(const JacobiWorkspace& workspace, CompressedColumnsOut<Index> out,
                             double* lumpedDiagonal);

}  // namespace coarsen
