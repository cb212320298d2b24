/*
 * Each sweep forms the whole product A x before it changes x, so no row sees another row's new
 * value. The absolute row sums stay in the workspace after the first sweep, and later sweeps only
 * redo the product and the update.
 */
#include "l1_jacobi.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace coarsen {

namespace {

// product = A x, and when `withRowSums` also rowAbsSum = |A| 1, scattered
// column by column so that each row's sums run over ascending columns.
template <bool withRowSums, typename Index>
void multiply(const CompressedColumns<Index>& a, const double* x, double* product,
              double* rowAbsSum) {
    const size_t n = static_cast<size_t>(a.n);
    // Cleared before x is read, so product must not overlap x.
    std::fill(product, product + n, 0.0);
    if (withRowSums) {
        std::fill(rowAbsSum, rowAbsSum + n, 0.0);
    }
    for (size_t j = 0; j < n; ++j) {
        const double xj = x[j];
        const Index last = a.columnStart[j + 1];
        for (Index e = a.columnStart[j]; e < last; ++e) {
            const Index i = a.rowIndex[e];
            const double entry = a.value[e];
            product[i] += entry * xj;
            if (withRowSums) {
                rowAbsSum[i] += std::fabs(entry);
            }
        }
    }
}

}  // namespace

template <typename Index>
void l1JacobiSweep(const CompressedColumns<Index>& a, const double* b, double* x,
                   L1JacobiWorkspace& workspace) {
    const size_t n = static_cast<size_t>(a.n);
    // Nothing here resets the flag: a workspace reused after A's values change would still divide
    // by the old sums.
    if (!workspace.rowSumsKnown) {
        workspace.rowAbsSum.resize(n);
        workspace.product.resize(n);
        multiply<true>(a, x, workspace.product.data(), workspace.rowAbsSum.data());
        workspace.rowSumsKnown = true;
    } else {
        // The null pointer is never touched, as this instantiation skips both uses of rowAbsSum.
        multiply<false>(a, x, workspace.product.data(), nullptr);
    }
    const double* product = workspace.product.data();
    const double* rowAbsSum = workspace.rowAbsSum.data();
    for (size_t i = 0; i < n; ++i) {
        // With row entries 2, -1, -1, all x at 1 and b[i] = 2, the product is 0 and the sum 4, so
        // x[i] becomes 1 + 2 / 4 = 1.5.
        x[i] = x[i] + (b[i] - product[i]) / rowAbsSum[i];
    }
}

// The hosts' index types: int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB).
template void l1JacobiSweep(const CompressedColumns<int32_t>&, const double*, double*,
                            L1JacobiWorkspace&);
template void l1JacobiSweep(const CompressedColumns<size_t>&, const double*, double*,
                            L1JacobiWorkspace&);
template void l1JacobiSweep(const CompressedColumns<int64_t>&, const double*, double*,
                            L1JacobiWorkspace&);

}  // namespace coarsen
