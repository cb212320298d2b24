/*
 * Decides whether a hierarchy can be indexed in 32 bits and builds that hierarchy.
 * fitsNarrowIndices is the gate and has to return true before the constructor runs, because the
 * conversion itself checks nothing. For each level the constructor has narrow() convert one offset
 * and row pair at a time into arrays_, then joins the new pointers to the source's own values.
 * Both walk the same matrices under the same conditions, so a matrix added to one must be added to
 * the other.
 */
#include "narrow_levels.hpp"

#include <algorithm>
#include <cstddef>

namespace coarsen {

namespace {

template <typename Index>
bool fits(const Index* columnStart, int32_t columns) {
    // The last offset is the entry count and the largest offset, so testing it covers the others.
    // A count of 2147483647 passes and 2147483648 does not; the unsigned cast also turns a
    // negative count into a huge one, which is refused.
    return static_cast<uint64_t>(columnStart[columns]) <= uint64_t{2147483647};
}

template <typename Index>
bool fits(const CompressedColumns<Index>& a) {
    return fits(a.columnStart, a.n);
}

template <typename Index>
CompressedColumns<int32_t> withIndices(const CompressedColumns<Index>& a, const int32_t* start,
                                       const int32_t* rows) {
    return CompressedColumns<int32_t>{a.n, start, rows, a.value};
}

}  // namespace

template <typename Index>
bool fitsNarrowIndices(const std::vector<CycleLevel<Index>>& levels) {
    // The first matrix that is too large settles the answer; an empty hierarchy fits.
    for (const CycleLevel<Index>& level : levels) {
        if (!fits(level.a) || (level.hasTransposed && !fits(level.transposed))) {
            return false;
        }
        if (level.coarsest) {
            const DirectSolve<Index>& solve = level.solve;
            // A dense solve's triangular factors are not looked at here, nor copied by the
            // constructor.
            if (solve.kind != DirectSolveKind::dense && !(fits(solve.upper) && fits(solve.lower))) {
                return false;
            }
        } else if (level.hasProlongation &&
                   !fits(level.prolongation.columnStart, level.coarseSize)) {
            return false;
        }
    }
    return true;
}

template <typename Index>
void NarrowLevels::narrow(const Index* columnStart, const Index* rowIndex, int32_t columns,
                          const int32_t*& narrowStart, const int32_t*& narrowRows) {
    // One more offset than columns: offsets 0, 2, 2, 5 describe 3 columns, so 4 offsets and 5 rows
    // are copied.
    const size_t offsets = static_cast<size_t>(columns) + 1;
    const size_t entries = static_cast<size_t>(columnStart[columns]);
    arrays_.emplace_back();
    WorkingVector<int32_t>& start = arrays_.back();
    start.resize(offsets);
    std::transform(columnStart, columnStart + offsets, start.begin(),
                   [](Index e) { return static_cast<int32_t>(e); });
    arrays_.emplace_back();
    WorkingVector<int32_t>& rows = arrays_.back();
    rows.resize(entries);
    std::transform(rowIndex, rowIndex + entries, rows.begin(),
                   [](Index i) { return static_cast<int32_t>(i); });
    narrowStart = start.data();
    narrowRows = rows.data();
}

template <typename Index>
NarrowLevels::NarrowLevels(const std::vector<CycleLevel<Index>>& levels) {
    // At most six arrays a level: reserved so that no array moves while its
    // data() is kept.
    arrays_.reserve(6 * levels.size());
    levels_.reserve(levels.size());
    // Each narrow() call overwrites this pair, so withIndices must take the pointers before the
    // next call.
    const int32_t* start = nullptr;
    const int32_t* rows = nullptr;
    for (const CycleLevel<Index>& level : levels) {
        CycleLevel<int32_t> copy;
        narrow(level.a.columnStart, level.a.rowIndex, level.a.n, start, rows);
        copy.a = withIndices(level.a, start, rows);
        copy.hasTransposed = level.hasTransposed;
        if (level.hasTransposed) {
            narrow(level.transposed.columnStart, level.transposed.rowIndex, level.transposed.n,
                   start, rows);
            copy.transposed = withIndices(level.transposed, start, rows);
        }
        copy.smoother = level.smoother;
        copy.sweeps = level.sweeps;
        copy.coarsest = level.coarsest;
        const DirectSolve<Index>& solve = level.solve;
        // Member by member, since DirectSolve<Index> and DirectSolve<int32_t> are different types;
        // upper and lower need converted indices and follow separately.
        copy.solve.kind = solve.kind;
        copy.solve.n = solve.n;
        copy.solve.inverse = solve.inverse;
        copy.solve.rowOrder = solve.rowOrder;
        copy.solve.columnOrder = solve.columnOrder;
        if (level.coarsest && solve.kind != DirectSolveKind::dense) {
            narrow(solve.upper.columnStart, solve.upper.rowIndex, solve.upper.n, start, rows);
            copy.solve.upper = withIndices(solve.upper, start, rows);
            narrow(solve.lower.columnStart, solve.lower.rowIndex, solve.lower.n, start, rows);
            copy.solve.lower = withIndices(solve.lower, start, rows);
        }
        copy.aggregate = level.aggregate;
        copy.coarseSize = level.coarseSize;
        copy.hasProlongation = level.hasProlongation;
        copy.residual = level.residual;
        // On the coarsest level no prolongation is converted, whatever hasProlongation says, just
        // as the fit check ignores it there.
        if (!level.coarsest && level.hasProlongation) {
            narrow(level.prolongation.columnStart, level.prolongation.rowIndex, level.coarseSize,
                   start, rows);
            copy.prolongation = ProlongationColumns<int32_t>{start, rows, level.prolongation.value};
        }
        levels_.push_back(copy);
    }
}

// Only size_t and int64_t are instantiated, so a caller templated on Index must keep int32_t away
// from these at compile time or it will not link.
template bool fitsNarrowIndices(const std::vector<CycleLevel<size_t>>&);
template bool fitsNarrowIndices(const std::vector<CycleLevel<int64_t>>&);
template NarrowLevels::NarrowLevels(const std::vector<CycleLevel<size_t>>&);
template NarrowLevels::NarrowLevels(const std::vector<CycleLevel<int64_t>>&);

}  // namespace coarsen
