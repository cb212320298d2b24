// The coarse operator of an aggregation: Ac = P' * A * P for the
// piecewise-constant prolongation P, whose column I is 1 on the nodes of
// aggregate I.
//
// Entry Ac(I, J) is the sum of the entries A(i, j) with aggregate(i) = I and
// aggregate(j) = J, added left to right in A's own storage order: columns j
// ascending, and within a column rows i ascending (the first such entry
// starts the sum, each later one is added to it). Nodes of aggregate 0 are
// in no aggregate and left out. Sums that are exactly zero (+0 or -0) are
// not stored, as the hosts' own products drop them; NaN is stored.
//
// The whole product is computed once into a GalerkinWorkspace and counted
// there, so that the host can create the result at its exact size; the
// write then copies it into the host's arrays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compressed_columns.hpp"
#include "sparse_accumulator.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// The 0-based position of the first element of aggregate[0..n-1] that is
/// not a whole number in 0..nc (NaN included), or -1 when there is none.
int32_t findBadAggregate(const double* aggregate, int32_t n, int32_t nc);

/// Working memory of one product, for nc aggregates of n fine nodes.
struct GalerkinWorkspace {
    int32_t nc = 0;                      ///< the number of aggregates, the order of Ac
    WorkingVector<int32_t> coarseOf;     ///< n: the aggregate (0..nc) of each fine node
    WorkingVector<int32_t> memberStart;  ///< nc + 2: aggregate I's nodes are
                                         ///< members[memberStart[I] .. memberStart[I+1] - 1]
    WorkingVector<int32_t> members;      ///< the fine nodes (0-based) of aggregates 1..nc,
                                         ///< grouped by aggregate, ascending within one
    SparseAccumulator rows;              ///< nc + 1 slots, coarse row I in slot I: the
                                         ///< sums of Ac(I, J), coarse column J the pass
    WorkingVector<size_t> columnStart;   ///< nc + 1: the computed entries of column J + 1
                                         ///< are columnStart[J] .. columnStart[J+1] - 1
    WorkingVector<int32_t> rowIndex;     ///< per computed entry its 0-based row, ascending
    WorkingVector<double> value;         ///< per computed entry its sum
};

/// Frees every array of the workspace.
void releaseWorkspace(GalerkinWorkspace& workspace);

/// Groups the fine nodes by aggregate, computes Ac into the workspace and
/// returns its number of entries. aggregate: n whole numbers in 0..nc
/// (findBadAggregate finds none), read; the workspace is (re)filled.
/// Throws std::bad_alloc.
template <typename Index>
size_t computeGalerkinProduct(const CompressedColumns<Index>& a, const double* aggregate,
                              int32_t nc, GalerkinWorkspace& workspace);

/// Writes the Ac that computeGalerkinProduct left in the workspace, nc x nc,
/// into `out`: nc + 1 column offsets, and as many rows and values as it
/// counted (rows ascending within each column). Allocates nothing.
template <typename Index>
void writeGalerkinProduct(const GalerkinWorkspace& workspace, CompressedColumnsOut<Index> out);

}  // namespace coarsen
