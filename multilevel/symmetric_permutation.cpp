#include "symmetric_permutation.hpp"

#include <algorithm>
#include <cstddef>

#include "prefetch.hpp"

namespace coarsen {

namespace {

// A column of at most this many entries is sorted in place by insertion
// (the graphs' columns hold a handful); a longer one through the pair
// buffer, so that a star's centre costs d log d and not d^2.
constexpr size_t shortColumn = 32;

// How far ahead the columns of later places are asked for (prefetch.hpp),
// as galerkinProduct does for its members' columns: in a numbering without
// locality each column p(k) lies anywhere in A. The column offset this
// many places ahead, its first rows and values half as far. On the
// Delaunay graph of 10^6 random points B took 0.31-0.35 s without the
// hints and 0.21-0.25 s with them, beyond the order's 0.09 s, against
// 0.29-0.31 s for the host's own A(p, p), three calls each in one run
// (asking for the rows' places ahead too gained nothing).
constexpr size_t offsetsAhead = 32;
constexpr size_t entriesAhead = 16;

template <typename Index>
void sortByRow(Index* row, double* value, size_t count, PermutationWorkspace& workspace) {
    if (count <= shortColumn) {
        for (size_t k = 1; k < count; ++k) {
            const Index r = row[k];
            const double v = value[k];
            size_t m = k;
            for (; m > 0 && row[m - 1] > r; --m) {
                row[m] = row[m - 1];
                value[m] = value[m - 1];
            }
            row[m] = r;
            value[m] = v;
        }
        return;
    }
    auto& pairs = workspace.column;
    pairs.resize(count);
    for (size_t k = 0; k < count; ++k) {
        pairs[k] = {static_cast<int32_t>(row[k]), value[k]};
    }
    // Rows are distinct within a column: the first of the pair decides.
    std::sort(pairs.begin(), pairs.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (size_t k = 0; k < count; ++k) {
        row[k] = static_cast<Index>(pairs[k].first);
        value[k] = pairs[k].second;
    }
}

}  // namespace

template <typename Index>
void permuteSymmetric(const CompressedColumns<Index>& a, const double* order,
                      CompressedColumnsOut<Index> b, PermutationWorkspace& workspace,
                      InterruptCheck& interrupt) {
    const size_t n = static_cast<size_t>(a.n);
    workspace.placeOf.resize(n);
    int32_t* placeOf = workspace.placeOf.data();
    for (size_t k = 0; k < n; ++k) {
        placeOf[static_cast<size_t>(order[k]) - 1] = static_cast<int32_t>(k);
    }
    Index filled = 0;
    b.columnStart[0] = 0;
    for (size_t k = 0; k < n; ++k) {
        // The hints in the loop itself: in a function of their own the
        // compiler may take them for a call without effect and drop it.
        prefetch(a.columnStart +
                 static_cast<size_t>(order[k + offsetsAhead < n ? k + offsetsAhead : n - 1]) - 1);
        const Index later =
            a.columnStart[static_cast<size_t>(
                              order[k + entriesAhead < n ? k + entriesAhead : n - 1]) -
                          1];
        prefetch(a.rowIndex + later);
        prefetch(a.value + later);
        const size_t j = static_cast<size_t>(order[k]) - 1;
        const Index first = a.columnStart[j];
        const Index last = a.columnStart[j + 1];
        countWork(interrupt, static_cast<int64_t>(last - first) + 1);
        Index* row = b.rowIndex + filled;
        double* value = b.value + filled;
        for (Index e = first; e < last; ++e) {
            row[e - first] = static_cast<Index>(placeOf[static_cast<size_t>(a.rowIndex[e])]);
            value[e - first] = a.value[e];
        }
        sortByRow(row, value, static_cast<size_t>(last - first), workspace);
        filled += last - first;
        b.columnStart[k + 1] = filled;
    }
}

// The hosts' index types: int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB).
template void permuteSymmetric(const CompressedColumns<int32_t>&, const double*,
                               CompressedColumnsOut<int32_t>, PermutationWorkspace&,
                               InterruptCheck&);
template void permuteSymmetric(const CompressedColumns<size_t>&, const double*,
                               CompressedColumnsOut<size_t>, PermutationWorkspace&,
                               InterruptCheck&);
template void permuteSymmetric(const CompressedColumns<int64_t>&, const double*,
                               CompressedColumnsOut<int64_t>, PermutationWorkspace&,
                               InterruptCheck&);

}  // namespace coarsen
