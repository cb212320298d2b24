#include "jacobi_prolongation.hpp"

namespace coarsen {

namespace {

// Turns per-row counts in start[1..n] into offsets, start[i] the first
// place of row i.
void countsToStarts(WorkingVector<size_t>& start) {
    for (size_t i = 1; i < start.size(); ++i) {
        start[i] += start[i - 1];
    }
}

// After start[i] served as row i's cursor it holds row i + 1's start: move
// the offsets up by one place again.
template <typename Offset>
void cursorsToStarts(Offset* start, size_t rows) {
    for (size_t i = rows; i > 0; --i) {
        start[i] = start[i - 1];
    }
    start[0] = 0;
}

// The strong entries F(i, j) of A, grouped by row with ascending j, and the
// row sums of A and of F; D = rowsum(A) - rowsum(F) lands in the workspace.
template <typename Index>
void gatherStrongRows(const CompressedColumns<Index>& a, const CompressedColumns<Index>& s,
                      const double* aggregate, JacobiWorkspace& workspace) {
    const size_t n = static_cast<size_t>(a.n);
    const size_t entries = static_cast<size_t>(a.entryCount());
    WorkingVector<double> rowSumAStore(n, 0.0);
    WorkingVector<double> rowSumFStore(n, 0.0);
    WorkingVector<char> strongStore(entries);
    workspace.strongStart.assign(n + 1, 0);
    // The loops go through plain pointers: through the vectors, each store
    // would make the compiler load their data pointers again.
    double* rowSumA = rowSumAStore.data();
    double* rowSumF = rowSumFStore.data();
    char* strong = strongStore.data();
    size_t* start = workspace.strongStart.data();

    // 1. Column j of A merged with column j of S (both rows ascending): an
    //    entry is strong off the diagonal where S stores a nonzero.
    for (int32_t j = 0; j < a.n; ++j) {
        Index inS = s.columnStart[j];
        const Index endS = s.columnStart[j + 1];
        for (Index k = a.columnStart[j], last = a.columnStart[j + 1]; k < last; ++k) {
            const Index i = a.rowIndex[k];
            const double v = a.value[k];
            rowSumA[i] += v;
            while (inS < endS && s.rowIndex[inS] < i) {
                ++inS;
            }
            const bool isStrong = i != static_cast<Index>(j) && inS < endS &&
                                  s.rowIndex[inS] == i && s.value[inS] != 0.0;
            strong[k] = isStrong;
            if (isStrong) {
                rowSumF[i] += v;
                ++start[static_cast<size_t>(i) + 1];
            }
        }
    }
    countsToStarts(workspace.strongStart);

    // 2. Placed by row through start[i] as its cursor; the columns j ascend.
    workspace.strongAggregate.resize(start[n]);
    workspace.strongValue.resize(start[n]);
    int32_t* strongAggregate = workspace.strongAggregate.data();
    double* strongValue = workspace.strongValue.data();
    for (int32_t j = 0; j < a.n; ++j) {
        const int32_t aggregateOfJ = static_cast<int32_t>(aggregate[j]);
        for (Index k = a.columnStart[j], last = a.columnStart[j + 1]; k < last; ++k) {
            if (strong[k]) {
                const size_t place = start[static_cast<size_t>(a.rowIndex[k])]++;
                strongAggregate[place] = aggregateOfJ;
                strongValue[place] = a.value[k];
            }
        }
    }
    cursorsToStarts(start, n);

    workspace.lumpedDiagonal.resize(n);
    double* lumpedDiagonal = workspace.lumpedDiagonal.data();
    for (size_t i = 0; i < n; ++i) {
        lumpedDiagonal[i] = rowSumA[i] - rowSumF[i];
    }
}

}  // namespace

void releaseWorkspace(JacobiWorkspace& workspace) { workspace = JacobiWorkspace{}; }

template <typename Index>
size_t computeJacobiProlongation(const CompressedColumns<Index>& a,
                                 const CompressedColumns<Index>& s, const double* aggregate,
                                 int32_t nc, double omega, JacobiWorkspace& workspace) {
    const int32_t n = a.n;
    workspace.nc = nc;
    gatherStrongRows(a, s, aggregate, workspace);
    SparseAccumulator& sums = workspace.aggregates;
    sums.reserve(static_cast<size_t>(nc) + 1, 0);
    workspace.rowStart.resize(static_cast<size_t>(n) + 1);
    // A row of P holds at most its strong entries' aggregates and its own:
    // room for that many (pages that stay unwritten cost nothing), so that
    // the entries are written in place, never moved by a growing array.
    const size_t* strongStart = workspace.strongStart.data();
    const size_t room = strongStart[n] + static_cast<size_t>(n);
    workspace.column.resize(room);
    workspace.value.resize(room);
    size_t* rowStart = workspace.rowStart.data();
    int32_t* column = workspace.column.data();
    double* value = workspace.value.data();
    const int32_t* strongAggregate = workspace.strongAggregate.data();
    const double* strongValue = workspace.strongValue.data();
    const double* lumpedDiagonal = workspace.lumpedDiagonal.data();
    const double* sum = sums.sum.data();
    rowStart[0] = 0;
    size_t count = 0;

    const double own = 1.0 - omega;  // (1 - omega) * P0(i, aggregate(i))
    for (int32_t i = 0; i < n; ++i) {
        const double d = omega / lumpedDiagonal[i];
        // Pass numbers count from 1 and stay inside int32: i < n.
        const AccumulatorPass pass = sums.startPass(i + 1);
        for (size_t e = strongStart[i]; e < strongStart[i + 1]; ++e) {
            const int32_t coarse = strongAggregate[e];
            if (coarse != 0) {
                pass.add(coarse, strongValue[e]);
            }
        }
        const int32_t ownAggregate = static_cast<int32_t>(aggregate[i]);
        auto emit = [&](int32_t coarse, double entry) {
            if (entry != 0.0) {
                column[count] = coarse - 1;
                value[count] = entry;
                ++count;
            }
        };
        bool ownSeen = false;
        for (const int32_t coarse : sums.touched) {
            const double fp = sum[coarse];
            const double x = fp != 0.0 ? d * fp : 0.0;
            const bool hasX = x != 0.0;
            if (coarse == ownAggregate) {
                ownSeen = true;
                if (own != 0.0) {
                    emit(coarse, hasX ? own - x : own);
                } else if (hasX) {
                    emit(coarse, -x);
                }
            } else if (hasX) {
                emit(coarse, -x);
            }
        }
        if (ownAggregate != 0 && !ownSeen) {
            emit(ownAggregate, own);
        }
        rowStart[static_cast<size_t>(i) + 1] = count;
    }
    workspace.column.resize(count);
    workspace.value.resize(count);
    return count;
}

template <typename Index>
void writeJacobiProlongation(const JacobiWorkspace& workspace, CompressedColumnsOut<Index> out,
                             double* lumpedDiagonal) {
    const size_t nc = static_cast<size_t>(workspace.nc);
    const size_t n = workspace.lumpedDiagonal.size();
    const size_t entries = workspace.column.size();
    for (size_t k = 0; k <= nc; ++k) {
        out.columnStart[k] = 0;
    }
    const int32_t* column = workspace.column.data();
    const double* value = workspace.value.data();
    const size_t* rowStart = workspace.rowStart.data();
    for (size_t e = 0; e < entries; ++e) {
        ++out.columnStart[static_cast<size_t>(column[e]) + 1];
    }
    for (size_t k = 0; k < nc; ++k) {
        out.columnStart[k + 1] += out.columnStart[k];
    }
    // Rows walked ascending, so each column's rows come out ascending.
    for (size_t i = 0; i < n; ++i) {
        for (size_t e = rowStart[i]; e < rowStart[i + 1]; ++e) {
            const Index place = out.columnStart[static_cast<size_t>(column[e])]++;
            out.rowIndex[place] = static_cast<Index>(i);
            out.value[place] = value[e];
        }
    }
    cursorsToStarts(out.columnStart, nc);
    if (lumpedDiagonal != nullptr) {
        for (size_t i = 0; i < n; ++i) {
            lumpedDiagonal[i] = workspace.lumpedDiagonal[i];
        }
    }
}

// The hosts' index types: int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB).
template size_t computeJacobiProlongation(const CompressedColumns<int32_t>&,
                                          const CompressedColumns<int32_t>&, const double*, int32_t,
                                          double, JacobiWorkspace&);
template size_t computeJacobiProlongation(const CompressedColumns<size_t>&,
                                          const CompressedColumns<size_t>&, const double*, int32_t,
                                          double, JacobiWorkspace&);
template size_t computeJacobiProlongation(const CompressedColumns<int64_t>&,
                                          const CompressedColumns<int64_t>&, const double*, int32_t,
                                          double, JacobiWorkspace&);
template void writeJacobiProlongation(const JacobiWorkspace&, CompressedColumnsOut<int32_t>,
                                      double*);
template void writeJacobiProlongation(const JacobiWorkspace&, CompressedColumnsOut<size_t>,
                                      double*);
template void writeJacobiProlongation(const JacobiWorkspace&, CompressedColumnsOut<int64_t>,
                                      double*);

}  // namespace coarsen
