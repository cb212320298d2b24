// A breadth-first order of the nodes of a sparse matrix's graph, and the
// share of its entries that lie far from the diagonal, which tells whether
// the matrix's own numbering keeps neighbours near each other in memory.
//
// The order: the first node (0-based: node 0) starts; each node taken from
// the queue appends, in ascending row order of its column of A, every row
// of that column not yet in the order; when the queue runs empty, the
// lowest-numbered node not yet in the order starts the next component. The
// diagonal entry is met as a row already in the order and skipped. So the
// order is fixed by A's pattern alone, the same on every machine. Only the
// stored rows of each column are read (not the values: an entry stored as
// zero counts). For a pattern that is not symmetric the search follows
// column j's rows from node j, that is the edges j -> i of the entries
// A(i, j); the result is still a permutation of 0..n-1.
#pragma once

#include <cstdint>

#include "compressed_columns.hpp"
#include "interrupt_check.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// Stored entries of A off its diagonal, and those among them farther than
/// `reach` rows from the diagonal: |i - j| > reach for the entry A(i, j).
struct DiagonalDistance {
    int64_t offDiagonal = 0;  ///< entries with i != j
    int64_t far = 0;          ///< entries with |i - j| > reach
};

/// Counts the entries of `a` off its diagonal and those farther than
/// `reach` (0 or more) rows from it, column by column, over the columns
/// 0, columnStep, 2 columnStep, ... (columnStep at least 1). Asks
/// `interrupt` every so many entries.
template <typename Index>
DiagonalDistance countDiagonalDistance(const CompressedColumns<Index>& a, int64_t reach,
                                       InterruptCheck& interrupt, int32_t columnStep = 1);

/// Whether the numbering shows no locality: more than half of the entries
/// off the diagonal lie farther than the reach from it (none off the
/// diagonal: locality, nothing to gain).
bool scatteredNumbering(const DiagonalDistance& distance);

/// Working memory of one order: whether each node is in the order yet.
struct BreadthFirstWorkspace {
    WorkingVector<unsigned char> placed;  ///< n: 1 once the node is in the order
};

/// Writes the breadth-first order of `a` (see the top of this file) into
/// order[0..n-1], as 1-based node numbers held in doubles (the hosts'
/// index vectors): order[k] is the node that takes place k + 1. The array
/// serves as the queue too. Asks `interrupt` once per node's column work.
template <typename Index>
void orderBreadthFirst(const CompressedColumns<Index>& a, double* order,
                       BreadthFirstWorkspace& workspace, InterruptCheck& interrupt);

}  // namespace coarsen
