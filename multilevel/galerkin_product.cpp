#include "galerkin_product.hpp"

#include <cmath>

#include "prefetch.hpp"

namespace coarsen {

namespace {

// How far ahead of the walk the columns of later members are asked for
// (prefetch.hpp): a member's column offset this many members ahead, and
// the first rows and values of its column half as far ahead, when its
// offset has arrived. In a numbering without locality (the nodes of a
// graph in random order) each member's column lies anywhere in A, and
// without the hints the walk waits on memory at every member (the Delaunay
// graph of 10^6 random points: its first level's product 0.42-0.47 s
// before, 0.24-0.37 s after, best of five, the two taking turns); on a
// grid, whose members' columns lie near each other, it is unchanged.
constexpr int32_t offsetsAhead = 32;
constexpr int32_t entriesAhead = 16;

// Groups the fine nodes by aggregate with a counting sort (count, prefix
// sum, place), so that the nodes of each aggregate come out ascending.
void groupByAggregate(const double* aggregate, int32_t n, int32_t nc,
                      GalerkinWorkspace& workspace) {
    workspace.nc = nc;
    workspace.coarseOf.resize(static_cast<size_t>(n));
    workspace.memberStart.assign(static_cast<size_t>(nc) + 2, 0);
    int32_t* coarseOf = workspace.coarseOf.data();
    int32_t* memberStart = workspace.memberStart.data();

    // 1. Count: aggregate I's size lands in memberStart[I + 1].
    for (int32_t i = 0; i < n; ++i) {
        const int32_t coarse = static_cast<int32_t>(aggregate[i]);
        coarseOf[i] = coarse;
        ++memberStart[static_cast<size_t>(coarse) + 1];
    }
    // 2. Prefix sum: memberStart[I] is the first slot of aggregate I; the
    //    nodes of aggregate 0 are not placed.
    memberStart[1] = 0;
    for (size_t coarse = 1; coarse <= static_cast<size_t>(nc); ++coarse) {
        memberStart[coarse + 1] += memberStart[coarse];
    }
    // 3. Place through a cursor per aggregate, nodes in ascending order.
    workspace.members.resize(static_cast<size_t>(memberStart[static_cast<size_t>(nc) + 1]));
    WorkingVector<int32_t> cursor(memberStart, memberStart + static_cast<size_t>(nc) + 1);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t coarse = coarseOf[i];
        if (coarse != 0) {
            workspace.members[cursor[coarse]++] = i;
        }
    }

    workspace.rows.reserve(static_cast<size_t>(nc) + 1, static_cast<size_t>(nc));
}

// Coarse column J gathers the columns j of its members in ascending order,
// and each of their entries A(i, j) in storage order into the running sum
// of row aggregate(i); the nonzero sums are written into the workspace,
// each column's rows sorted ascending (the sums are complete before the
// sort, so it does not change them). Returns their number.
template <typename Index>
size_t gatherColumns(const CompressedColumns<Index>& a, GalerkinWorkspace& workspace) {
    const int32_t nc = workspace.nc;
    const int32_t* coarseOf = workspace.coarseOf.data();
    const int32_t* memberStart = workspace.memberStart.data();
    const int32_t* members = workspace.members.data();
    SparseAccumulator& rows = workspace.rows;
    rows.forgetPasses();

    // Each entry of A adds to one sum at most: room for that many (pages
    // that stay unwritten cost nothing), so that the sums are written in
    // place, never moved by a growing array.
    const size_t room = static_cast<size_t>(a.entryCount());
    workspace.columnStart.resize(static_cast<size_t>(nc) + 1);
    workspace.rowIndex.resize(room);
    workspace.value.resize(room);
    size_t* columnStart = workspace.columnStart.data();
    int32_t* rowIndex = workspace.rowIndex.data();
    double* value = workspace.value.data();
    const double* sum = rows.sum.data();

    const int32_t memberCount = memberStart[static_cast<size_t>(nc) + 1];
    size_t stored = 0;
    columnStart[0] = 0;
    // A 64-bit count, so that the loop ends for nc = 2^31 - 1 too.
    for (int64_t coarseColumn = 1; coarseColumn <= nc; ++coarseColumn) {
        const int32_t column = static_cast<int32_t>(coarseColumn);
        const AccumulatorPass pass = rows.startPass(column);
        const int32_t firstMember = memberStart[column];
        const int32_t endMember = memberStart[coarseColumn + 1];
        for (int32_t m = firstMember; m < endMember; ++m) {
            // The hints in the loop itself: in a function of their own
            // the compiler may take them for a call without effect and drop
            // it (GCC 12 does).
            const int32_t left = memberCount - 1 - m;  // members after m
            prefetch(a.columnStart +
                     members[left > offsetsAhead ? m + offsetsAhead : memberCount - 1]);
            const Index later =
                a.columnStart[members[left > entriesAhead ? m + entriesAhead : memberCount - 1]];
            prefetch(a.rowIndex + later);
            prefetch(a.value + later);
            const int32_t j = members[m];
            for (Index e = a.columnStart[j], last = a.columnStart[j + 1]; e < last; ++e) {
                const int32_t row = coarseOf[a.rowIndex[e]];
                if (row == 0) {
                    continue;
                }
                pass.add(row, a.value[e]);
            }
        }
        rows.sortTouched();
        for (const int32_t row : rows.touched) {
            if (sum[row] != 0.0) {
                rowIndex[stored] = row - 1;
                value[stored] = sum[row];
                ++stored;
            }
        }
        columnStart[column] = stored;
    }
    workspace.rowIndex.resize(stored);
    workspace.value.resize(stored);
    return stored;
}

}  // namespace

int32_t findBadAggregate(const double* aggregate, int32_t n, int32_t nc) {
    for (int32_t i = 0; i < n; ++i) {
        const double coarse = aggregate[i];
        if (!(coarse >= 0.0 && coarse <= nc && coarse == std::trunc(coarse))) {
            return i;
        }
    }
    return -1;
}

void releaseWorkspace(GalerkinWorkspace& workspace) { workspace = GalerkinWorkspace{}; }

template <typename Index>
size_t computeGalerkinProduct(const CompressedColumns<Index>& a, const double* aggregate,
                              int32_t nc, GalerkinWorkspace& workspace) {
    groupByAggregate(aggregate, a.n, nc, workspace);
    return gatherColumns(a, workspace);
}

template <typename Index>
void writeGalerkinProduct(const GalerkinWorkspace& workspace, CompressedColumnsOut<Index> out) {
    const size_t nc = static_cast<size_t>(workspace.nc);
    const size_t* columnStart = workspace.columnStart.data();
    const int32_t* rowIndex = workspace.rowIndex.data();
    const double* value = workspace.value.data();
    for (size_t column = 0; column <= nc; ++column) {
        out.columnStart[column] = static_cast<Index>(columnStart[column]);
    }
    for (size_t e = 0; e < columnStart[nc]; ++e) {
        out.rowIndex[e] = static_cast<Index>(rowIndex[e]);
        out.value[e] = value[e];
    }
}

// The hosts' index types: int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB).
#define COARSEN_GALERKIN_PRODUCT(Index)                                                    \
    template size_t computeGalerkinProduct(const CompressedColumns<Index>&, const double*, \
                                           int32_t, GalerkinWorkspace&);                   \
    template void writeGalerkinProduct(const GalerkinWorkspace&, CompressedColumnsOut<Index>);
COARSEN_GALERKIN_PRODUCT(int32_t)
COARSEN_GALERKIN_PRODUCT(size_t)
COARSEN_GALERKIN_PRODUCT(int64_t)
#undef COARSEN_GALERKIN_PRODUCT

}  // namespace coarsen
