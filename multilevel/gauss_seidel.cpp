#include "gauss_seidel.hpp"

#include <algorithm>
#include <cstddef>

namespace coarsen {

namespace {

// Column i as row i: its entries first .. last - 1, the diagonal A(i, i) at
// `diagonal`, the entries j < i before it and j > i after it.
template <typename Index>
struct RowAroundDiagonal {
    Index first;
    Index diagonal;
    Index last;
};

// The new x[i] of a pass going forward or back, in the order of
// gauss_seidel.hpp.
//
// The row relaxed just before (i - 1 going forward, i + 1 going back) is
// almost always among this row's neighbours, and then it is the last
// product of the sum, its new value `previous` still in a register: taking
// it from there, instead of loading x[j] back from the store that has only
// just been issued, takes the store-to-load delay off the chain from row
// to row (on a grid about half of the sweep's time when A fits in the
// cache).
// The value is the same, so are the bits.
// Going forward from zero, the entries j > i are left out (`ahead` false).
template <bool forward, bool ahead, typename Index>
inline double relaxRow(const CompressedColumns<Index>& a, const double* b, const double* x,
                       int32_t i, RowAroundDiagonal<Index> row, double inverse, double previous) {
    const Index* rows = a.rowIndex;
    const double* value = a.value;
    const Index self = static_cast<Index>(i);
    double residual = b[i];
    if (forward) {
        for (Index e = row.diagonal + 1; ahead && e < row.last; ++e) {
            residual -= value[e] * x[rows[e]];
        }
        if (row.diagonal > row.first) {
            const Index newest = row.diagonal - 1;
            for (Index e = row.first; e < newest; ++e) {
                residual -= value[e] * x[rows[e]];
            }
            const Index j = rows[newest];
            residual -= value[newest] * (j + 1 == self ? previous : x[j]);
        }
    } else {
        for (Index e = row.diagonal; e > row.first; --e) {
            residual -= value[e - 1] * x[rows[e - 1]];
        }
        if (row.last - row.diagonal > 1) {
            const Index newest = row.diagonal + 1;
            for (Index e = row.last - 1; e > newest; --e) {
                residual -= value[e] * x[rows[e]];
            }
            const Index j = rows[newest];
            residual -= value[newest] * (j == self + 1 ? previous : x[j]);
        }
    }
    return residual * inverse;
}

// Where the diagonal of column i sits: the first entry of a row not
// above i (rows ascend), or `last` when every row is above it.
template <typename Index>
Index diagonalPlace(const CompressedColumns<Index>& a, Index first, Index last, int32_t i) {
    const Index self = static_cast<Index>(i);
    Index e = first;
    while (e < last && a.rowIndex[e] < self) {
        ++e;
    }
    return e;
}

// One pass over the rows, forward or back, each row's diagonal found by
// its place in the column and its reciprocal taken there, or both read from
// `plan` where it keeps them: neither waits for the row before, so both
// leave the chain from row to row (the plan spares the search, whose
// length varies from row to row on an irregular pattern, and the
// division). Going forward without them, each diagonal is checked first
// (a pass stops at the first row without a usable one); going back the
// forward pass of the same sweep has checked them all, as has a plan that
// keeps them. From zero, the forward pass leaves out the
// entries j > i, and so reads no x[j] it has not written itself.
// With `rest` (going back only), the residual in `order` as
// gauss_seidel.hpp says: by rows, row i + bandwidth once row i is final (a
// fixed lag keeps the pass free of branches that depend on the pattern),
// and the first rows after the pass; by columns, rest holds b when the pass
// starts.
template <bool forward, bool fromZero = false, typename Index>
int32_t pass(const CompressedColumns<Index>& a, const SweepPlan<Index>* plan, const double* b,
             double* x, double* rest, ResidualOrder order) {
    const int32_t n = a.n;
    double previous = 0.0;  // before the first row of a pass: read by no row
    const bool byRows = !forward && rest != nullptr && order == ResidualOrder::byRows;
    const bool byColumns = !forward && rest != nullptr && !byRows;
    const int32_t bandwidth = plan != nullptr ? plan->bandwidth : 0;
    const bool stored = plan != nullptr && !plan->diagonal.empty();
    for (int32_t k = 0; k < n; ++k) {
        const int32_t i = forward ? k : n - 1 - k;
        const Index first = a.columnStart[i];
        const Index last = a.columnStart[i + 1];
        Index diagonal;
        double inverse;
        if (stored) {
            diagonal = plan->diagonal[i];
            inverse = plan->inverse[i];
        } else {
            diagonal = diagonalPlace(a, first, last, i);
            if (forward && (diagonal == last || a.rowIndex[diagonal] != static_cast<Index>(i) ||
                            a.value[diagonal] == 0.0)) {
                return i;
            }
            inverse = 1.0 / a.value[diagonal];
        }
        previous = relaxRow<forward, !fromZero>(
            a, b, x, i, RowAroundDiagonal<Index>{first, diagonal, last}, inverse, previous);
        x[i] = previous;
        if (byColumns) {
            for (Index e = first; e < last; ++e) {
                rest[a.rowIndex[e]] -= a.value[e] * previous;
            }
        } else if (byRows && int64_t{i} + bandwidth < n) {
            const size_t m = static_cast<size_t>(i) + static_cast<size_t>(bandwidth);
            rest[m] = rowResidual(a, b, x, m);
        }
    }
    if (byRows) {
        for (int32_t m = std::min(n, bandwidth); m-- > 0;) {
            rest[m] = rowResidual(a, b, x, static_cast<size_t>(m));
        }
    }
    return allDiagonalsNonzero;
}

}  // namespace

template <typename Index>
int32_t bandwidthOf(const CompressedColumns<Index>& a) {
    int64_t widest = 0;
    for (int32_t j = 0; j < a.n; ++j) {
        const Index first = a.columnStart[j];
        const Index last = a.columnStart[j + 1];
        if (first < last) {
            widest = std::max({widest, int64_t{j} - static_cast<int64_t>(a.rowIndex[first]),
                               static_cast<int64_t>(a.rowIndex[last - 1]) - j});
        }
    }
    return static_cast<int32_t>(widest);
}

template <typename Index>
int32_t planSweeps(const CompressedColumns<Index>& a, bool keepDiagonals, SweepPlan<Index>& plan) {
    const int32_t n = a.n;
    plan.bandwidth = bandwidthOf(a);
    plan.diagonal.resize(keepDiagonals ? static_cast<size_t>(n) : 0);
    plan.inverse.resize(keepDiagonals ? static_cast<size_t>(n) : 0);
    for (int32_t i = 0; keepDiagonals && i < n; ++i) {
        const Index first = a.columnStart[i];
        const Index last = a.columnStart[i + 1];
        const Index diagonal = diagonalPlace(a, first, last, i);
        if (diagonal == last || a.rowIndex[diagonal] != static_cast<Index>(i) ||
            a.value[diagonal] == 0.0) {
            return i;
        }
        plan.diagonal[i] = diagonal;
        plan.inverse[i] = 1.0 / a.value[diagonal];
    }
    return allDiagonalsNonzero;
}

template <typename Index>
int32_t symmetricGaussSeidelSweep(const CompressedColumns<Index>& a, const double* b, double* x) {
    const ResidualOrder none = ResidualOrder::byRows;  // no residual formed
    const int32_t row = pass<true, false, Index>(a, nullptr, b, x, nullptr, none);
    if (row == allDiagonalsNonzero) {
        pass<false, false, Index>(a, nullptr, b, x, nullptr, none);
    }
    return row;
}

// The forward pass of a planned sweep, from zero or from x.
template <typename Index>
int32_t forwardPass(const CompressedColumns<Index>& a, const SweepPlan<Index>& plan,
                    const double* b, double* x, bool fromZero) {
    return fromZero ? pass<true, true>(a, &plan, b, x, nullptr, ResidualOrder::byRows)
                    : pass<true>(a, &plan, b, x, nullptr, ResidualOrder::byRows);
}

template <typename Index>
int32_t symmetricGaussSeidelSweep(const CompressedColumns<Index>& a, const SweepPlan<Index>& plan,
                                  const double* b, double* x, bool fromZero) {
    const int32_t row = forwardPass(a, plan, b, x, fromZero);
    if (row == allDiagonalsNonzero) {
        pass<false>(a, &plan, b, x, nullptr, ResidualOrder::byRows);
    }
    return row;
}

template <typename Index>
int32_t symmetricGaussSeidelSweepWithResidual(const CompressedColumns<Index>& a,
                                              const SweepPlan<Index>& plan, const double* b,
                                              double* x, double* rest, ResidualOrder order,
                                              bool fromZero) {
    const int32_t row = forwardPass(a, plan, b, x, fromZero);
    if (row == allDiagonalsNonzero) {
        if (order == ResidualOrder::byColumnsDescending) {
            std::copy(b, b + a.n, rest);
        }
        pass<false>(a, &plan, b, x, rest, order);
    }
    return row;
}

// The hosts' index types: int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB).
template int32_t bandwidthOf(const CompressedColumns<int32_t>&);
template int32_t bandwidthOf(const CompressedColumns<size_t>&);
template int32_t bandwidthOf(const CompressedColumns<int64_t>&);
template int32_t symmetricGaussSeidelSweep(const CompressedColumns<int32_t>&, const double*,
                                           double*);
template int32_t symmetricGaussSeidelSweep(const CompressedColumns<size_t>&, const double*,
                                           double*);
template int32_t symmetricGaussSeidelSweep(const CompressedColumns<int64_t>&, const double*,
                                           double*);
template int32_t planSweeps(const CompressedColumns<int32_t>&, bool, SweepPlan<int32_t>&);
template int32_t symmetricGaussSeidelSweep(const CompressedColumns<int32_t>&,
                                           const SweepPlan<int32_t>&, const double*, double*, bool);
template int32_t symmetricGaussSeidelSweepWithResidual(const CompressedColumns<int32_t>&,
                                                       const SweepPlan<int32_t>&, const double*,
                                                       double*, double*, ResidualOrder, bool);
template int32_t planSweeps(const CompressedColumns<size_t>&, bool, SweepPlan<size_t>&);
template int32_t symmetricGaussSeidelSweep(const CompressedColumns<size_t>&,
                                           const SweepPlan<size_t>&, const double*, double*, bool);
template int32_t symmetricGaussSeidelSweepWithResidual(const CompressedColumns<size_t>&,
                                                       const SweepPlan<size_t>&, const double*,
                                                       double*, double*, ResidualOrder, bool);
template int32_t planSweeps(const CompressedColumns<int64_t>&, bool, SweepPlan<int64_t>&);
template int32_t symmetricGaussSeidelSweep(const CompressedColumns<int64_t>&,
                                           const SweepPlan<int64_t>&, const double*, double*, bool);
template int32_t symmetricGaussSeidelSweepWithResidual(const CompressedColumns<int64_t>&,
                                                       const SweepPlan<int64_t>&, const double*,
                                                       double*, double*, ResidualOrder, bool);

}  // namespace coarsen
