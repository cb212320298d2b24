// One multilevel cycle of an aggregation hierarchy, z = cycle(r), over the
// levels' host arrays read in place, with every working vector of every
// level allocated once per call.
//
// On each level but the coarsest: smoothing from zero, the residual
// restricted to the aggregates (their sums), the coarse correction,
// prolongation (each unknown takes its aggregate's value) and smoothing
// again; a level that holds a prolongation matrix P restricts by P' and
// prolongs by P instead; the coarsest level is solved directly. The coarse
// correction is one cycle of the next level ('V'), two in turn, the second on the
// residual the first left ('W'), or ('K') one or two steps of a Krylov
// method preconditioned by the next level's cycle: flexible CG on a
// symmetric level, minimal-residual (GCR) steps on a level that keeps its
// transpose; the second step only where the first left more than a quarter
// of the residual's norm. A level whose next level is the coarsest always
// takes one cycle.
//
// Every sum has one order, so the result is the same bits on every machine:
//  - dot products u' v as level_products.hpp sums them;
//  - every residual r - A x of a level (after the smoothing from zero,
//    after the smoothing that ends a cycle where the caller asks for it),
//    in the level's residual order (level_products.hpp): by rows, A's row
//    i read as column i of A, or of A' on a level that keeps it; or over
//    A's columns descending. A level's order is residualOrderOf(A) unless
//    the level names one: by columns where A's numbering shows no locality
//    (counted over every 16th column), by rows elsewhere. (Summed by rows, a residual formed within
//    the last sweep reads each column again moments after the sweep did; but in a numbering without
//    locality its reads of x wait on memory at random places, where the columns' writes do not.) A
//    level whose last sweep is Gauss-Seidel forms it within that sweep, by columns on a symmetric
//    level only;
//  - the products A c and A d of the coarse steps ('K'), and A x of the
//    first of two cycles ('W'), are r - s, s the residual r - A x that the
//    cycle of c, d or x left;
//  - restriction: c = 0, then c(aggregate(i)) = c(aggregate(i)) + t(i) for
//    i ascending; with P, c(j) = 0, then c(j) = c(j) + P(i, j) * t(i) over
//    column j's stored rows i ascending;
//  - prolongation with P: y = P c as level_products.hpp forms A x, then
//    x(i) = x(i) + y(i);
//  - the smoothers as their modules sum (gauss_seidel.hpp, l1_jacobi.hpp),
//    the first Gauss-Seidel sweep of the smoothing from zero leaving out
//    the entries j > i of its forward pass,
//    the direct solves as direct_solve.hpp says;
//  - every scalar coefficient and vector update as multilevelCycle's
//    help file writes it, left to right, without fused multiply-adds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "compressed_columns.hpp"
#include "direct_solve.hpp"
#include "interrupt_check.hpp"
#include "level_products.hpp"

namespace coarsen {

enum class CycleShape { v, k, w };
enum class LevelSmoother { gaussSeidel, l1Jacobi };

/// How a level's residuals are summed: its own order, or as
/// residualOrderOf(A) chooses.
enum class LevelResidual { chosen, byRows, byColumnsDescending };

/// A level's prolongation P, n x coarseSize, in the hosts' compressed-column
/// form, viewed in place: coarseSize + 1 column offsets, per entry its
/// 0-based row (below n, ascending in a column) and its value.
template <typename Index>
struct ProlongationColumns {
    const Index* columnStart = nullptr;
    const Index* rowIndex = nullptr;
    const double* value = nullptr;
};

/// One level, read in place (checked by the caller: operators square of
/// the level's order; aggregate numbers whole in 1..coarseSize; the next
/// level of order coarseSize; a prolongation of n rows and coarseSize
/// columns).
template <typename Index>
struct CycleLevel {
    CompressedColumns<Index> a;           ///< the level's operator
    bool hasTransposed = false;           ///< true for a level that is not symmetric
    CompressedColumns<Index> transposed;  ///< A' when hasTransposed (Gauss-Seidel reads it)
    LevelSmoother smoother = LevelSmoother::gaussSeidel;
    int32_t sweeps = 1;                 ///< smoothing sweeps before and after, 0 or more
    bool coarsest = false;              ///< solved directly by `solve`
    DirectSolve<Index> solve;           ///< the coarsest level's factors
    const double* aggregate = nullptr;  ///< not coarsest: n numbers, 1..coarseSize
    int32_t coarseSize = 0;             ///< not coarsest: the next level's order
    bool hasProlongation = false;       ///< not coarsest: P replaces the aggregates
    ProlongationColumns<Index> prolongation;
    LevelResidual residual = LevelResidual::chosen;
};

/// The residual order of a level of operator A: byColumnsDescending where
/// A's numbering shows no locality, that is where more than half of the
/// entries off the diagonal of its columns 0, 16, 32, ... lie more than 1024
/// rows from it (as countDiagonalDistance and scatteredNumbering,
/// breadth_first_order.hpp, count them; the reach of amgSetup's own test;
/// every 16th column tells a numbering apart as well as all do, for a
/// sixteenth of the reading), else byRows. Polls `interrupt` as
/// countDiagonalDistance does.
template <typename Index>
ResidualOrder residualOrderOf(const CompressedColumns<Index>& a, InterruptCheck& interrupt);

/// Thrown when Gauss-Seidel meets a diagonal entry that is zero or not
/// stored: 0-based level and row.
struct CycleBadDiagonal {
    int32_t level;
    int32_t row;
};

/// The cycle of `shape` over `levels` (which it reads, and which must
/// outlive it), its working vectors allocated once by the constructor, for
/// a caller that applies it many times (the outer iteration of a solve).
template <typename Index>
class MultilevelCycle {
  public:
    /// Throws std::bad_alloc.
    MultilevelCycle(const std::vector<CycleLevel<Index>>& levels, CycleShape shape,
                    InterruptCheck& interrupt);
    ~MultilevelCycle();
    MultilevelCycle(const MultilevelCycle&) = delete;
    MultilevelCycle& operator=(const MultilevelCycle&) = delete;

    /// z = the cycle applied to r, as multilevelCycle below (each level's
    /// diagonals found once, at its first sweep); with `rest`
    /// (n elements, overlapping neither; nullptr for none), also
    /// rest = r - A z, the residual that z leaves, in the first level's
    /// residual order (formed within the last sweep where it can be).
    void apply(const double* r, double* z, double* rest);

  private:
    struct Work;
    std::unique_ptr<Work> work_;
};

/// z = the cycle of `shape` applied to r (both n elements of the first
/// level, not overlapping). `levels` ends with the first coarsest level.
/// Polls `interrupt` while it chooses the levels' residual orders, at every
/// visit of a level (the K- and W-cycles visit
/// the coarse levels exponentially often in their number) and before every
/// smoothing sweep (a level may ask for any number), each counted as
/// n + nnz of the level's operator. Throws
/// std::bad_alloc, Interrupted or CycleBadDiagonal.
template <typename Index>
void multilevelCycle(const std::vector<CycleLevel<Index>>& levels, CycleShape shape,
                     const double* r, double* z, InterruptCheck& interrupt);

}  // namespace coarsen
