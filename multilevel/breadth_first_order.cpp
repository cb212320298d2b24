/*
 * Measures how far a matrix's entries lie from the diagonal, judges from those counts whether its
 * numbering is scattered, and builds a breadth-first order. The count and the verdict share just
 * the DiagonalDistance handed from one to the other; the ordering reads neither and keeps its
 * state in the caller's array and workspace. Both column walks report a column's work before
 * reading its entries.
 */
#include "breadth_first_order.hpp"

#include <algorithm>
#include <cstddef>

namespace coarsen {

template <typename Index>
DiagonalDistance countDiagonalDistance(const CompressedColumns<Index>& a, int64_t reach,
                                       InterruptCheck& interrupt, int32_t columnStep) {
    DiagonalDistance distance;
    // The step is cut to the columns left, so j ends exactly at n and cannot overflow: n = 10 with
    // step 4 visits 0, 4, 8, then adds 2.
    for (int32_t j = 0; j < a.n; j += std::min(columnStep, a.n - j)) {
        const Index first = a.columnStart[j];
        const Index last = a.columnStart[j + 1];
        countWork(interrupt, static_cast<int64_t>(last - first) + 1);
        for (Index e = first; e < last; ++e) {
            // Index may be unsigned, so the row is made signed before subtracting: row 2 in column
            // 5 gives -3, not a huge number.
            const int64_t offset = static_cast<int64_t>(a.rowIndex[e]) - j;
            distance.offDiagonal += offset != 0;
            distance.far += offset > reach || offset < -reach;
        }
    }
    return distance;
}

bool scatteredNumbering(const DiagonalDistance& distance) {
    // Far against near entries, without doubling a count: 3 far of 5 is scattered (3 > 2), 2 of 4
    // is not.
    return distance.far > distance.offDiagonal - distance.far;
}

template <typename Index>
void orderBreadthFirst(const CompressedColumns<Index>& a, double* order,
                       BreadthFirstWorkspace& workspace, InterruptCheck& interrupt) {
    const size_t n = static_cast<size_t>(a.n);
    workspace.placed.assign(n, 0);
    unsigned char* placed = workspace.placed.data();
    size_t head = 0;   // the next place whose node appends its column
    size_t tail = 0;   // places filled
    size_t start = 0;  // no node below it is left out of the order
    while (tail < n) {
        // Here tail < n, so some node is still unplaced and the scan stops before n.
        if (head == tail) {
            while (placed[start]) {
                ++start;
            }
            placed[start] = 1;
            order[tail++] = static_cast<double>(start + 1);
        }
        const size_t j = static_cast<size_t>(order[head++]) - 1;
        const Index first = a.columnStart[j];
        const Index last = a.columnStart[j + 1];
        countWork(interrupt, static_cast<int64_t>(last - first) + 1);
        for (Index e = first; e < last; ++e) {
            const size_t i = static_cast<size_t>(a.rowIndex[e]);
            if (!placed[i]) {
                // Marked when appended, not when taken, so a node reached from two columns enters
                // once and tail cannot pass n.
                placed[i] = 1;
                order[tail++] = static_cast<double>(i + 1);
            }
        }
    }
}

// The hosts' index types: int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB).
template DiagonalDistance countDiagonalDistance(const CompressedColumns<int32_t>&, int64_t,
                                                InterruptCheck&, int32_t);
template DiagonalDistance countDiagonalDistance(const CompressedColumns<size_t>&, int64_t,
                                                InterruptCheck&, int32_t);
template DiagonalDistance countDiagonalDistance(const CompressedColumns<int64_t>&, int64_t,
                                                InterruptCheck&, int32_t);
template void orderBreadthFirst(const CompressedColumns<int32_t>&, double*, BreadthFirstWorkspace&,
                                InterruptCheck&);
template void orderBreadthFirst(const CompressedColumns<size_t>&, double*, BreadthFirstWorkspace&,
                                InterruptCheck&);
template void orderBreadthFirst(const CompressedColumns<int64_t>&, double*, BreadthFirstWorkspace&,
                                InterruptCheck&);

}  // namespace coarsen
