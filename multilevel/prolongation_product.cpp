#include "prolongation_product.hpp"

#include "prefetch.hpp"

namespace coarsen {

namespace {

// How far ahead of the walk over P's entries (all columns, in storage
// order) the columns of A they name are asked for (prefetch.hpp): the
// column offset of the entry this many entries ahead, and the first rows
// and values of its column half as far ahead, when its offset has arrived.
// In a numbering without locality P's rows in one column lie anywhere in A,
// and without the hints the walk waits on memory at every entry.
constexpr size_t offsetsAhead = 32;
constexpr size_t entriesAhead = 16;

// P's rows, the transpose of its columns by a counting sort (count, prefix
// sum, place): walking the columns in ascending order leaves the columns of
// each row ascending.
template <typename Index>
void gatherRows(const RectangularColumns<Index>& p, ProlongationWorkspace& workspace) {
    const size_t n = static_cast<size_t>(p.rows);
    const size_t entries = static_cast<size_t>(p.columnStart[p.columns]);
    workspace.pRowStart.assign(n + 1, 0);
    workspace.pRowColumn.resize(entries);
    workspace.pRowValue.resize(entries);
    size_t* rowStart = workspace.pRowStart.data();
    for (size_t e = 0; e < entries; ++e) {
        ++rowStart[static_cast<size_t>(p.rowIndex[e]) + 1];
    }
    for (size_t i = 0; i < n; ++i) {
        rowStart[i + 1] += rowStart[i];
    }
    // rowStart[i] serves as row i's cursor, and ends as row i + 1's start.
    for (int32_t column = 0; column < p.columns; ++column) {
        for (Index e = p.columnStart[column], last = p.columnStart[column + 1]; e < last; ++e) {
            const size_t place = rowStart[static_cast<size_t>(p.rowIndex[e])]++;
            workspace.pRowColumn[place] = column;
            workspace.pRowValue[place] = p.value[e];
        }
    }
    for (size_t i = n; i > 0; --i) {
        rowStart[i] = rowStart[i - 1];
    }
    rowStart[0] = 0;
    // Each row's first column; an empty row's lies past every column.
    workspace.pFirstColumn.resize(n);
    for (size_t i = 0; i < n; ++i) {
        workspace.pFirstColumn[i] =
            rowStart[i] < rowStart[i + 1] ? workspace.pRowColumn[rowStart[i]] : p.columns;
    }
}

}  // namespace

void releaseWorkspace(ProlongationWorkspace& workspace) { workspace = ProlongationWorkspace{}; }

template <typename Index>
size_t computeProlongationProduct(const CompressedColumns<Index>& a,
                                  const RectangularColumns<Index>& p, ProductPart part,
                                  ProlongationWorkspace& workspace, InterruptCheck& interrupt) {
    const int32_t nc = p.columns;
    workspace.nc = nc;
    workspace.part = part;
    gatherRows(p, workspace);
    workspace.fine.reserve(static_cast<size_t>(a.n), 0);
    workspace.coarse.reserve(static_cast<size_t>(nc), 0);
    workspace.columnStart.resize(static_cast<size_t>(nc) + 1);
    workspace.rowIndex.clear();
    workspace.value.clear();
    workspace.columnStart[0] = 0;

    const size_t* pRowStart = workspace.pRowStart.data();
    const int32_t* pRowColumn = workspace.pRowColumn.data();
    const double* pRowValue = workspace.pRowValue.data();
    const bool upper = part == ProductPart::upperMirrored;
    const int32_t* firstColumn = workspace.pFirstColumn.data();
    const size_t lastEntry =
        static_cast<size_t>(p.columnStart[nc]) - 1;  // used only if P has entries
    size_t diagonal = 0;
    for (int32_t column = 0; column < nc; ++column) {
        // Pass numbers count from 1 and stay inside int32: column < nc.
        const int32_t pass = column + 1;
        int64_t work = 1;

        // 1. W = A * P(:, column); for the upper triangle only the rows i
        //    whose first column of P is at most `column` (the others reach
        //    only rows of Ac below the diagonal).
        const AccumulatorPass fine = workspace.fine.startPass(pass);
        for (Index e = p.columnStart[column], last = p.columnStart[column + 1]; e < last; ++e) {
            // The hints stay inline in this loop, beside the work: alone in
            // a helper, the compiler may drop them (GCC 12 does).
            const size_t here = static_cast<size_t>(e);
            prefetch(a.columnStart +
                     p.rowIndex[lastEntry - here > offsetsAhead ? here + offsetsAhead : lastEntry]);
            const Index later =
                a.columnStart[p.rowIndex[lastEntry - here > entriesAhead ? here + entriesAhead
                                                                         : lastEntry]];
            prefetch(a.rowIndex + later);
            prefetch(a.value + later);
            const size_t j = static_cast<size_t>(p.rowIndex[e]);
            const double pj = p.value[e];
            const Index first = a.columnStart[j];
            const Index end = a.columnStart[j + 1];
            for (Index k = first; k < end; ++k) {
                const int32_t i = static_cast<int32_t>(a.rowIndex[k]);
                if (upper && firstColumn[i] > column) {
                    continue;
                }
                fine.add(i, a.value[k] * pj);
            }
            work += static_cast<int64_t>(end - first) + 1;
        }
        workspace.fine.sortTouched();

        // 2. Ac(:, column) = P' * W over W's nonzero sums, rows ascending.
        const AccumulatorPass coarse = workspace.coarse.startPass(pass);
        const double* w = workspace.fine.sum.data();
        for (const int32_t i : workspace.fine.touched) {
            const double wi = w[i];
            if (wi == 0.0) {
                continue;
            }
            const size_t last = pRowStart[i + 1];
            for (size_t r = pRowStart[i]; r < last; ++r) {
                const int32_t row = pRowColumn[r];
                if (upper && row > column) {
                    break;  // the row's columns ascend: the rest lie below the diagonal
                }
                coarse.add(row, pRowValue[r] * wi);
            }
            work += static_cast<int64_t>(last - pRowStart[i]) + 1;
        }
        workspace.coarse.sortTouched();
        const double* sum = workspace.coarse.sum.data();
        for (const int32_t row : workspace.coarse.touched) {
            if (sum[row] != 0.0) {
                workspace.rowIndex.push_back(row);
                workspace.value.push_back(sum[row]);
                diagonal += row == column;
            }
        }
        workspace.columnStart[static_cast<size_t>(column) + 1] = workspace.rowIndex.size();
        countWork(interrupt, work);
    }
    const size_t computed = workspace.rowIndex.size();
    return upper ? 2 * computed - diagonal : computed;
}

template <typename Index>
void writeProlongationProduct(const ProlongationWorkspace& workspace,
                              CompressedColumnsOut<Index> out) {
    const size_t nc = static_cast<size_t>(workspace.nc);
    const size_t* columnStart = workspace.columnStart.data();
    const int32_t* rowIndex = workspace.rowIndex.data();
    const double* value = workspace.value.data();
    if (workspace.part == ProductPart::whole) {
        for (size_t column = 0; column <= nc; ++column) {
            out.columnStart[column] = static_cast<Index>(columnStart[column]);
        }
        for (size_t e = 0; e < columnStart[nc]; ++e) {
            out.rowIndex[e] = static_cast<Index>(rowIndex[e]);
            out.value[e] = value[e];
        }
        return;
    }
    // Column J of the result: its own entries I <= J, then the mirrors
    // (K, J) of the entries (J, K), K > J, in ascending K. First the counts,
    // then out.columnStart[J] as column J's cursor (it ends as column J + 1's
    // start, and the offsets are moved up by one place at the end).
    for (size_t column = 0; column <= nc; ++column) {
        out.columnStart[column] = 0;
    }
    for (size_t column = 0; column < nc; ++column) {
        for (size_t e = columnStart[column]; e < columnStart[column + 1]; ++e) {
            ++out.columnStart[column + 1];
            const size_t row = static_cast<size_t>(rowIndex[e]);
            if (row != column) {
                ++out.columnStart[row + 1];
            }
        }
    }
    for (size_t column = 0; column < nc; ++column) {
        out.columnStart[column + 1] += out.columnStart[column];
    }
    // Walking the columns K ascending, the mirrors reach each earlier column
    // in ascending K, after that column's own entries (written at its turn).
    for (size_t column = 0; column < nc; ++column) {
        for (size_t e = columnStart[column]; e < columnStart[column + 1]; ++e) {
            const size_t row = static_cast<size_t>(rowIndex[e]);
            const Index own = out.columnStart[column]++;
            out.rowIndex[own] = static_cast<Index>(row);
            out.value[own] = value[e];
            if (row != column) {
                const Index mirror = out.columnStart[row]++;
                out.rowIndex[mirror] = static_cast<Index>(column);
                out.value[mirror] = value[e];
            }
        }
    }
    for (size_t column = nc; column > 0; --column) {
        out.columnStart[column] = out.columnStart[column - 1];
    }
    out.columnStart[0] = 0;
}

// The hosts' index types: int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB).
template size_t computeProlongationProduct(const CompressedColumns<int32_t>&,
                                           const RectangularColumns<int32_t>&, ProductPart,
                                           ProlongationWorkspace&, InterruptCheck&);
template size_t computeProlongationProduct(const CompressedColumns<size_t>&,
                                           const RectangularColumns<size_t>&, ProductPart,
                                           ProlongationWorkspace&, InterruptCheck&);
template size_t computeProlongationProduct(const CompressedColumns<int64_t>&,
                                           const RectangularColumns<int64_t>&, ProductPart,
                                           ProlongationWorkspace&, InterruptCheck&);
template void writeProlongationProduct(const ProlongationWorkspace&, CompressedColumnsOut<int32_t>);
template void writeProlongationProduct(const ProlongationWorkspace&, CompressedColumnsOut<size_t>);
template void writeProlongationProduct(const ProlongationWorkspace&, CompressedColumnsOut<int64_t>);

}  // namespace coarsen
