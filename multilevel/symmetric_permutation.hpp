// The symmetric permutation B = A(p, p) of a sparse matrix in the hosts'
// compressed-column form: column k of B is column p(k) of A, each entry's
// row i renumbered to the place of node i in p, and the column's entries
// sorted by their new rows. Values are copied, not computed, so B holds
// exactly A's entries (stored zeros too), as the hosts' own A(p, p).
#pragma once

#include <cstdint>
#include <utility>

#include "compressed_columns.hpp"
#include "interrupt_check.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// Working memory of one permutation.
struct PermutationWorkspace {
    WorkingVector<int32_t> placeOf;                    ///< n: node i's 0-based place in p
    WorkingVector<std::pair<int32_t, double>> column;  ///< one long column's (row, value)s
};

/// Writes B = A(p, p) into `b`, whose arrays the host created for n + 1
/// offsets and A's entry count. `order` holds p as 1-based node numbers in
/// doubles (as orderBreadthFirst writes it), a permutation of 1..n (not
/// checked: the caller made it). Asks `interrupt` once per column.
template <typename Index>
void permuteSymmetric(const CompressedColumns<Index>& a, const double* order,
                      CompressedColumnsOut<Index> b, PermutationWorkspace& workspace,
                      InterruptCheck& interrupt);

}  // namespace coarsen
