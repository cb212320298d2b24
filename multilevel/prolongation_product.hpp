// The coarse operator of a sparse prolongation: Ac = P' * A * P for a real
// n x n matrix A and a real n x nc matrix P, both in the hosts' compressed
// columns (the smoothed prolongations of the solver, whose rows span a few
// aggregates each).
//
// Column J of Ac is made in two steps, as P' * (A * P):
//  1. W = A * P(:, J): W(i) sums the terms A(i, j) * P(j, J) over the
//     stored P(j, J) in storage order (rows j ascending) and, for each,
//     the stored A(i, j) of column j; the first term starts the sum, each
//     later one is added to it. A sum W(i) that is exactly zero is dropped,
//     as the hosts drop it from the stored product A * P.
//  2. Ac(I, J) sums the terms P(i, I) * W(i) over the kept W(i), rows i
//     ascending, the first starting the sum.
// Sums of Ac that are exactly zero (+0 or -0) are not stored, as the hosts'
// products drop them; NaN is stored.
//
// With ProductPart::upperMirrored only the entries I <= J are summed (step 2
// skips I > J), and Ac(J, I) is given the bits of Ac(I, J): the result is
// exactly symmetric, and for a symmetric A it is P' * A * P with the
// rounding of its upper triangle, for about half the second step's work.
// A is not read for symmetry; that is the caller's knowledge.
//
// The whole product is computed once into the workspace and counted there,
// so that the host can create the result at its exact size; the write then
// copies it (or mirrors the upper triangle) into the host's arrays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compressed_columns.hpp"
#include "interrupt_check.hpp"
#include "sparse_accumulator.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// Which part of Ac is summed.
enum class ProductPart {
    whole,          ///< every entry
    upperMirrored,  ///< the entries I <= J, each mirrored to (J, I)
};

/// Working memory of one product, for P of n rows and nc columns.
struct ProlongationWorkspace {
    int32_t nc = 0;  ///< the order of Ac
    ProductPart part = ProductPart::whole;
    WorkingVector<size_t> pRowStart;      ///< n + 1: row i of P is entries
                                          ///< pRowStart[i] .. pRowStart[i+1] - 1 below
    WorkingVector<int32_t> pRowColumn;    ///< per entry of P, its column, ascending in a row
    WorkingVector<double> pRowValue;      ///< per entry of P, its value
    WorkingVector<int32_t> pFirstColumn;  ///< n: the first column of row i of P, nc if none
    SparseAccumulator fine;               ///< n slots: W = A * P(:, J), fine row i in slot i
    SparseAccumulator coarse;             ///< nc slots: the sums Ac(I, J), coarse row I in slot I
    WorkingVector<size_t> columnStart;    ///< nc + 1: the computed entries of column J are
                                          ///< columnStart[J] .. columnStart[J+1] - 1 below
    WorkingVector<int32_t> rowIndex;      ///< per computed entry its 0-based row, ascending
    WorkingVector<double> value;          ///< per computed entry its sum
};

/// Frees every array of the workspace.
void releaseWorkspace(ProlongationWorkspace& workspace);

/// Computes Ac = P' * A * P (or its upper triangle) into the workspace and
/// returns the number of entries of the result (mirrored ones included).
/// p.rows must be a.n. Counts its work on `interrupt` once per column of
/// Ac; throws Interrupted or std::bad_alloc.
template <typename Index>
size_t computeProlongationProduct(const CompressedColumns<Index>& a,
                                  const RectangularColumns<Index>& p, ProductPart part,
                                  ProlongationWorkspace& workspace, InterruptCheck& interrupt);

/// Writes the Ac that computeProlongationProduct left in the workspace into
/// `out`: nc + 1 column offsets, and as many rows and values as it counted
/// (rows ascending within each column). Allocates nothing.
template <typename Index>
void writeProlongationProduct(const ProlongationWorkspace& workspace,
                              CompressedColumnsOut<Index> out);

}  // namespace coarsen
