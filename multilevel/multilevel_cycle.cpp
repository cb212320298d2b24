#include "multilevel_cycle.hpp"

#include <algorithm>
#include <cstddef>

#include "breadth_first_order.hpp"
#include "gauss_seidel.hpp"
#include "l1_jacobi.hpp"
#include "level_products.hpp"
#include "working_memory.hpp"

namespace coarsen {

namespace {

// The working vectors of one level, n elements each where the level needs
// them, allocated before the cycle starts.
template <typename Index>
struct LevelVectors {
    WorkingVector<double> rhs;       // below the first level: the right-hand side from above
    WorkingVector<double> solution;  // below the first level: the correction sent back up
    WorkingVector<double> scratch;   // the residual; the direct solve's permuted vector
    // The coarse steps of 'K' (c, v, rest, d, w) and of 'W' (rest, d, w).
    WorkingVector<double> c, v, rest, d, w;
    L1JacobiWorkspace jacobi;  // d of l1-Jacobi, computed once per call
    ResidualOrder residual = ResidualOrder::byRows;
    SweepPlan<Index> plan;  // of the operator the Gauss-Seidel sweeps read
    bool planned = false;   // once the level's first sweep has made the plan
};

template <typename Index>
class Cycle {
  public:
    Cycle(const std::vector<CycleLevel<Index>>& levels, CycleShape shape, InterruptCheck& interrupt)
        : levels_(levels), shape_(shape), interrupt_(interrupt), vectors_(levels.size()) {
        for (size_t k = 0; k < levels.size(); ++k) {
            const CycleLevel<Index>& level = levels[k];
            LevelVectors<Index>& vectors = vectors_[k];
            const size_t n = static_cast<size_t>(level.a.n);
            vectors.scratch.resize(n);
            if (k > 0) {
                vectors.rhs.resize(n);
                vectors.solution.resize(n);
            }
            const bool steps = k > 0 && !level.coarsest && shape != CycleShape::v;
            if (steps) {
                vectors.rest.resize(n);
                vectors.d.resize(n);
                vectors.w.resize(n);
            }
            if (steps && shape == CycleShape::k) {
                vectors.c.resize(n);
                vectors.v.resize(n);
            }
            if (!level.coarsest && level.smoother == LevelSmoother::l1Jacobi) {
                vectors.jacobi.rowAbsSum.resize(n);
                vectors.jacobi.product.resize(n);
            }
            vectors.residual = level.residual == LevelResidual::byRows ? ResidualOrder::byRows
                               : level.residual == LevelResidual::byColumnsDescending
                                   ? ResidualOrder::byColumnsDescending
                                   : residualOrderOf(level.a, interrupt);
        }
    }

    // x = the cycle of level k applied to r; with `rest`, also
    // rest = r - A x of the x returned, in the level's residual order.
    void at(size_t k, const double* r, double* x, double* rest) {
        const CycleLevel<Index>& level = levels_[k];
        LevelVectors<Index>& vectors = vectors_[k];
        const size_t n = static_cast<size_t>(level.a.n);
        countWork(interrupt_, workOf(level));
        if (level.coarsest) {
            directSolve(level.solve, r, x, vectors.scratch.data());
            if (rest != nullptr) {
                residual(k, r, x, rest);
            }
            return;
        }
        double* smoothedRest = vectors.scratch.data();
        smoothWithResidual(k, r, x, smoothedRest, true);
        LevelVectors<Index>& next = vectors_[k + 1];
        double* coarseR = next.rhs.data();
        double* coarseX = next.solution.data();
        if (level.hasProlongation) {
            restrictByColumns(level, smoothedRest, coarseR);
        } else {
            std::fill(coarseR, coarseR + level.coarseSize, 0.0);
            for (size_t i = 0; i < n; ++i) {
                coarseR[aggregateOf(level, i)] += smoothedRest[i];
            }
        }
        if (shape_ == CycleShape::v || levels_[k + 1].coarsest) {
            at(k + 1, coarseR, coarseX, nullptr);
        } else if (shape_ == CycleShape::w) {
            twoCycles(k + 1, coarseR, coarseX);
        } else if (!level.hasTransposed) {
            conjugateSteps(k + 1, coarseR, coarseX);
        } else {
            residualSteps(k + 1, coarseR, coarseX);
        }
        if (level.hasProlongation) {
            prolongByColumns(level, coarseX, smoothedRest, x);  // smoothedRest is free again
        } else {
            for (size_t i = 0; i < n; ++i) {
                x[i] = x[i] + coarseX[aggregateOf(level, i)];
            }
        }
        if (rest != nullptr) {
            smoothWithResidual(k, r, x, rest, false);
        } else {
            smooth(k, r, x, level.sweeps, false);
        }
    }

  private:
    static int64_t workOf(const CycleLevel<Index>& level) {
        return static_cast<int64_t>(level.a.n) + static_cast<int64_t>(level.a.entryCount());
    }

    // The level's operator by rows, column i serving as row i: A itself on
    // a symmetric level, else the transpose it keeps.
    static const CompressedColumns<Index>& rowsOf(const CycleLevel<Index>& level) {
        return level.hasTransposed ? level.transposed : level.a;
    }

    static size_t aggregateOf(const CycleLevel<Index>& level, size_t i) {
        return static_cast<size_t>(level.aggregate[i]) - 1;
    }

    // c = P' t: per column j of P, over its stored rows ascending.
    static void restrictByColumns(const CycleLevel<Index>& level, const double* t, double* c) {
        const ProlongationColumns<Index>& p = level.prolongation;
        for (size_t j = 0; j < static_cast<size_t>(level.coarseSize); ++j) {
            double s = 0.0;
            const Index last = p.columnStart[j + 1];
            for (Index e = p.columnStart[j]; e < last; ++e) {
                s += p.value[e] * t[p.rowIndex[e]];
            }
            c[j] = s;
        }
    }

    // x = x + P c, P c formed in `product` as A x is (level_products.hpp).
    static void prolongByColumns(const CycleLevel<Index>& level, const double* c, double* product,
                                 double* x) {
        const size_t n = static_cast<size_t>(level.a.n);
        std::fill(product, product + n, 0.0);
        const ProlongationColumns<Index>& p = level.prolongation;
        for (size_t j = 0; j < static_cast<size_t>(level.coarseSize); ++j) {
            const double cj = c[j];
            const Index last = p.columnStart[j + 1];
            for (Index e = p.columnStart[j]; e < last; ++e) {
                product[p.rowIndex[e]] += p.value[e] * cj;
            }
        }
        for (size_t i = 0; i < n; ++i) {
            x[i] = x[i] + product[i];
        }
    }

    // `sweeps` of the level's smoother, from x or from zero, each counted
    // as work before it runs: a level of many sweeps is stopped within
    // about one. A first Gauss-Seidel sweep starts from zero itself
    // (gauss_seidel.hpp); otherwise x is cleared first.
    void smooth(size_t k, const double* b, double* x, int32_t sweeps, bool fromZero) {
        const CycleLevel<Index>& level = levels_[k];
        if (fromZero && (sweeps == 0 || level.smoother == LevelSmoother::l1Jacobi)) {
            std::fill(x, x + level.a.n, 0.0);
            fromZero = false;
        }
        for (int32_t sweep = 0; sweep < sweeps; ++sweep) {
            countWork(interrupt_, workOf(level));
            if (level.smoother == LevelSmoother::l1Jacobi) {
                l1JacobiSweep(level.a, b, x, vectors_[k].jacobi);
                continue;
            }
            requireDiagonals(k, symmetricGaussSeidelSweep(rowsOf(level), planOf(k), b, x,
                                                          fromZero && sweep == 0));
        }
    }

    // rest = b - A x in the level's residual order.
    void residual(size_t k, const double* b, const double* x, double* rest) const {
        const CycleLevel<Index>& level = levels_[k];
        if (vectors_[k].residual == ResidualOrder::byRows) {
            residualByRows(rowsOf(level), b, x, rest);
        } else {
            subtractByColumnsDescending(level.a, b, x, rest);
        }
    }

    // The level's sweeps from x or from zero, then rest = b - A x in its
    // residual order. Where the last sweep is Gauss-Seidel (on A itself for
    // the order by columns), that sweep forms rest as it goes, and A is
    // read once less.
    void smoothWithResidual(size_t k, const double* b, double* x, double* rest, bool fromZero) {
        const CycleLevel<Index>& level = levels_[k];
        const ResidualOrder order = vectors_[k].residual;
        if (level.smoother != LevelSmoother::gaussSeidel || level.sweeps == 0 ||
            (order == ResidualOrder::byColumnsDescending && level.hasTransposed)) {
            smooth(k, b, x, level.sweeps, fromZero);
            residual(k, b, x, rest);
            return;
        }
        if (level.sweeps > 1) {
            smooth(k, b, x, level.sweeps - 1, fromZero);
            fromZero = false;
        }
        countWork(interrupt_, workOf(level));
        requireDiagonals(k, symmetricGaussSeidelSweepWithResidual(rowsOf(level), planOf(k), b, x,
                                                                  rest, order, fromZero));
    }

    // The plan of level k's sweeps, made before its first sweep (where a
    // diagonal that is zero or missing is reported, by the plan or by the
    // sweep, as a sweep without a plan would report it). It keeps the
    // diagonals where the
    // sweeps wait on their search and division more than on memory: on a
    // level of at most 2^18 unknowns (whose arrays stay in a core's cache
    // from one pass to the next) or of a numbering without locality (whose
    // rows vary in length); a larger level in a local numbering streams
    // its arrays, and 12 bytes more a row would only lengthen the stream.
    // The bits are the same either way.
    const SweepPlan<Index>& planOf(size_t k) {
        LevelVectors<Index>& vectors = vectors_[k];
        if (!vectors.planned) {
            const CycleLevel<Index>& level = levels_[k];
            const bool keepDiagonals = level.a.n <= (int32_t{1} << 18) ||
                                       vectors.residual == ResidualOrder::byColumnsDescending;
            requireDiagonals(k, planSweeps(rowsOf(level), keepDiagonals, vectors.plan));
            vectors.planned = true;
        }
        return vectors.plan;
    }

    static void requireDiagonals(size_t k, int32_t row) {
        if (row != allDiagonalsNonzero) {
            throw CycleBadDiagonal{static_cast<int32_t>(k), row};
        }
    }

    // The first of the coarse steps, shared by both kinds: c = cycle(r)
    // and v = A c, taken as r - (the residual the cycle left), in one pass
    // with r' r and two dot products of v (each summed as dot sums it:
    // c' v and c' r for CG, v' v and v' r for GCR); and the level's
    // vectors of the steps.
    struct FirstStep {
        size_t n;
        double *c, *v, *rest, *d, *w;
        double rr = 0.0, first = 0.0, second = 0.0;
    };
    FirstStep firstStep(size_t k, const double* r, bool conjugate) {
        LevelVectors<Index>& vectors = vectors_[k];
        FirstStep step{static_cast<size_t>(levels_[k].a.n),
                       vectors.c.data(),
                       vectors.v.data(),
                       vectors.rest.data(),
                       vectors.d.data(),
                       vectors.w.data()};
        const double* c = step.c;
        double* v = step.v;
        at(k, r, step.c, v);
        for (size_t i = 0; i < step.n; ++i) {
            const double vi = r[i] - v[i];
            v[i] = vi;
            step.rr += r[i] * r[i];
            step.first += (conjugate ? c[i] : vi) * vi;
            step.second += (conjugate ? c[i] : vi) * r[i];
        }
        return step;
    }

    // rest = r - step * v; returns rest' rest.
    static double residualAfter(const double* r, double step, const double* v, double* rest,
                                size_t n) {
        double squares = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double ri = r[i] - step * v[i];
            rest[i] = ri;
            squares += ri * ri;
        }
        return squares;
    }

    // x = cycle(r); x = x + cycle(r - A x), r - A x the residual the first
    // cycle left.
    void twoCycles(size_t k, const double* r, double* x) {
        LevelVectors<Index>& vectors = vectors_[k];
        const size_t n = static_cast<size_t>(levels_[k].a.n);
        double* rest = vectors.rest.data();
        double* second = vectors.d.data();
        at(k, r, x, rest);
        at(k, rest, second, nullptr);
        for (size_t i = 0; i < n; ++i) {
            x[i] = x[i] + second[i];
        }
    }

    // One or two flexible CG steps on A x = r from zero, each preconditioned
    // by the level's cycle.
    void conjugateSteps(size_t k, const double* r, double* x) {
        const FirstStep step = firstStep(k, r, true);
        const size_t n = step.n;
        const double rho1 = step.first;
        const double alpha1 = step.second;
        if (!(rho1 > 0)) {
            std::copy(step.c, step.c + n, x);  // nothing to minimise along c
            return;
        }
        const double step1 = alpha1 / rho1;
        // |rest| <= |r| / 4: the first step suffices.
        if (residualAfter(r, step1, step.v, step.rest, n) <= 0.0625 * step.rr) {
            scale(step1, step.c, x, n);
            return;
        }
        at(k, step.rest, step.d, step.w);
        double gamma = 0.0;
        double beta = 0.0;
        double alpha2 = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double wi = step.rest[i] - step.w[i];  // A d
            step.w[i] = wi;
            gamma += step.d[i] * step.v[i];
            beta += step.d[i] * wi;
            alpha2 += step.d[i] * step.rest[i];
        }
        const double rho2 = beta - gamma * gamma / rho1;
        if (!(rho2 > 0)) {
            scale(step1, step.c, x, n);
            return;
        }
        const double onC = alpha1 / rho1 - gamma * alpha2 / (rho1 * rho2);
        const double onD = alpha2 / rho2;
        for (size_t i = 0; i < n; ++i) {
            x[i] = onC * step.c[i] + onD * step.d[i];
        }
    }

    // The same for a level that is not symmetric: one or two steps that
    // minimise the residual's norm over the cycle's corrections.
    void residualSteps(size_t k, const double* r, double* x) {
        const FirstStep step = firstStep(k, r, false);
        const size_t n = step.n;
        const double vv = step.first;
        if (!(vv > 0)) {
            std::copy(step.c, step.c + n, x);
            return;
        }
        const double alpha1 = step.second / vv;
        scale(alpha1, step.c, x, n);
        if (residualAfter(r, alpha1, step.v, step.rest, n) <= 0.0625 * step.rr) {
            return;
        }
        at(k, step.rest, step.d, step.w);
        double vw = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double wi = step.rest[i] - step.w[i];  // A d
            step.w[i] = wi;
            vw += step.v[i] * wi;
        }
        const double projection = vw / vv;
        double ww = 0.0;
        double wRest = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double wi = step.w[i] - projection * step.v[i];
            step.w[i] = wi;
            step.d[i] = step.d[i] - projection * step.c[i];
            ww += wi * wi;
            wRest += wi * step.rest[i];
        }
        if (ww > 0) {
            const double onD = wRest / ww;
            for (size_t i = 0; i < n; ++i) {
                x[i] = x[i] + onD * step.d[i];
            }
        }
    }

    static void scale(double factor, const double* u, double* x, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            x[i] = factor * u[i];
        }
    }

    const std::vector<CycleLevel<Index>>& levels_;
    CycleShape shape_;
    InterruptCheck& interrupt_;
    std::vector<LevelVectors<Index>> vectors_;
};

}  // namespace

template <typename Index>
ResidualOrder residualOrderOf(const CompressedColumns<Index>& a, InterruptCheck& interrupt) {
    constexpr int64_t reach = 1024;
    constexpr int32_t columnStep = 16;
    return scatteredNumbering(countDiagonalDistance(a, reach, interrupt, columnStep))
               ? ResidualOrder::byColumnsDescending
               : ResidualOrder::byRows;
}

template <typename Index>
struct MultilevelCycle<Index>::Work {
    Cycle<Index> cycle;
};

template <typename Index>
MultilevelCycle<Index>::MultilevelCycle(const std::vector<CycleLevel<Index>>& levels,
                                        CycleShape shape, InterruptCheck& interrupt)
    : work_(new Work{Cycle<Index>(levels, shape, interrupt)}) {}

template <typename Index>
MultilevelCycle<Index>::~MultilevelCycle() = default;

template <typename Index>
void MultilevelCycle<Index>::apply(const double* r, double* z, double* rest) {
    work_->cycle.at(0, r, z, rest);
}

template <typename Index>
void multilevelCycle(const std::vector<CycleLevel<Index>>& levels, CycleShape shape,
                     const double* r, double* z, InterruptCheck& interrupt) {
    MultilevelCycle<Index> cycle(levels, shape, interrupt);
    cycle.apply(r, z, nullptr);
}

// The hosts' index types: int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB).
template ResidualOrder residualOrderOf(const CompressedColumns<int32_t>&, InterruptCheck&);
template ResidualOrder residualOrderOf(const CompressedColumns<size_t>&, InterruptCheck&);
template ResidualOrder residualOrderOf(const CompressedColumns<int64_t>&, InterruptCheck&);
template class MultilevelCycle<int32_t>;
template class MultilevelCycle<size_t>;
template class MultilevelCycle<int64_t>;
template void multilevelCycle(const std::vector<CycleLevel<int32_t>>&, CycleShape, const double*,
                              double*, InterruptCheck&);
template void multilevelCycle(const std::vector<CycleLevel<size_t>>&, CycleShape, const double*,
                              double*, InterruptCheck&);
template void multilevelCycle(const std::vector<CycleLevel<int64_t>>&, CycleShape, const double*,
                              double*, InterruptCheck&);

}  // namespace coarsen
