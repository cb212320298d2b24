#include "multilevel_solve.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "level_products.hpp"
#include "working_memory.hpp"

namespace coarsen {

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();

// r = b - A x; returns |r|.
template <typename Index>
double residual(const CompressedColumns<Index>& a, const double* b, const double* x, double* r) {
    const size_t n = static_cast<size_t>(a.n);
    multiply(a, x, r);
    for (size_t i = 0; i < n; ++i) {
        r[i] = b[i] - r[i];
    }
    return std::sqrt(dot(r, r, n));
}

bool allFinite(const double* z, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(z[i])) {
            return false;
        }
    }
    return true;
}

// The solve's vectors and state. The iterates live in three buffers, the
// result x among them: the current one, the best so far (often the same)
// and a third that the next iterate is written into, so that keeping the
// best iterate never copies a vector.
template <typename Index>
class FlexibleConjugateGradients {
  public:
    FlexibleConjugateGradients(const std::vector<CycleLevel<Index>>& levels, CycleShape shape,
                               InterruptCheck& interrupt, double* x)
        : a_(levels[0].a),
          n_(static_cast<size_t>(a_.n)),
          cycle_(levels, shape, interrupt),
          interrupt_(interrupt),
          r_(n_),
          z_(n_),
          p_(n_),
          q_(n_),
          spare_{WorkingVector<double>(n_), WorkingVector<double>(n_)},
          iterates_{x, spare_[0].data(), spare_[1].data()},
          current_(x),
          best_(x) {}

    void solve(const double* b, double normB, const SolveSettings& settings,
               SolveOutcome& outcome) {
        const double target = settings.tolerance * normB;
        const int64_t work = static_cast<int64_t>(n_) + static_cast<int64_t>(a_.entryCount());
        std::vector<double>& norms = outcome.residualNorms;
        norms.assign(1, residual(a_, b, current_, r_.data()));
        double bestNorm = norms[0];
        double trueNorm = 0.0;  // |b - A x| of the current iterate, once flag 0
        SolveFlag flag = SolveFlag::iterationLimit;
        int32_t iteration = 0;
        for (;;) {
            if (norms[static_cast<size_t>(iteration)] <= target) {
                trueNorm = residual(a_, b, current_, r_.data());
                if (trueNorm <= target) {
                    flag = SolveFlag::converged;
                    break;
                }
            }
            if (iteration == settings.maxIterations) {
                break;
            }
            countWork(interrupt_, work);
            cycle_.apply(r_.data(), z_.data());
            if (!newDirection(iteration == 0)) {
                flag = SolveFlag::cycleNotFinite;
                break;
            }
            const double rho = dot(p_.data(), q_.data(), n_);
            if (!(rho != 0.0 && std::isfinite(rho))) {
                flag = SolveFlag::breakdown;
                break;
            }
            rho_ = rho;
            const double alpha = dot(p_.data(), r_.data(), n_) / rho;
            double updatedNorm = 0.0;
            if (!step(alpha, updatedNorm)) {
                flag = SolveFlag::stagnated;
                break;
            }
            ++iteration;
            norms.push_back(updatedNorm);
            if (updatedNorm < bestNorm) {
                best_ = current_;
                bestNorm = updatedNorm;
            }
            if (settings.report != nullptr) {
                settings.report(iteration, updatedNorm / normB);
            }
        }
        if (flag != SolveFlag::converged) {
            trueNorm = residual(a_, b, current_, r_.data());
            if (best_ != current_) {
                const double bestTrueNorm = residual(a_, b, best_, r_.data());
                if (bestTrueNorm < trueNorm) {
                    current_ = best_;
                    trueNorm = bestTrueNorm;
                }
            }
        }
        if (current_ != iterates_[0]) {
            std::copy(current_, current_ + n_, iterates_[0]);
        }
        outcome.iterations = iteration;
        outcome.relativeResidual = trueNorm / normB;
        if (flag == SolveFlag::converged && outcome.relativeResidual > settings.tolerance) {
            flag = SolveFlag::iterationLimit;
        }
        outcome.flag = flag;
    }

  private:
    // p = z, after the first iteration z - ((z' q) / rho) * p, and q = A p
    // (each p(j) formed as the product reaches column j). False when z is
    // not finite everywhere.
    bool newDirection(bool first) {
        const double* z = z_.data();
        double* p = p_.data();
        double* q = q_.data();
        double c = 0.0;
        if (first) {
            if (!allFinite(z, n_)) {
                return false;
            }
        } else {
            // z' q is finite only if every z(i) is (an infinite or NaN one
            // makes the sum infinite or NaN); only an overflowing sum needs
            // the elementwise look.
            const double zq = dot(z, q, n_);
            if (!std::isfinite(zq) && !allFinite(z, n_)) {
                return false;
            }
            c = zq / rho_;
        }
        std::fill(q, q + n_, 0.0);
        for (size_t j = 0; j < n_; ++j) {
            const double pj = first ? z[j] : z[j] - c * p[j];
            p[j] = pj;
            const Index last = a_.columnStart[j + 1];
            for (Index e = a_.columnStart[j]; e < last; ++e) {
                q[a_.rowIndex[e]] += a_.value[e] * pj;
            }
        }
        return true;
    }

    // The next iterate x + alpha * p, into a buffer that is neither the
    // current nor the best iterate, and r = r - alpha * q; false (the
    // current iterate kept) when the step is below x's rounding.
    bool step(double alpha, double& updatedNorm) {
        double* next = iterates_[0];
        for (double* candidate : iterates_) {
            if (candidate != current_ && candidate != best_) {
                next = candidate;
                break;
            }
        }
        const double* x = current_;
        const double* p = p_.data();
        const double* q = q_.data();
        double* r = r_.data();
        double stepSquared = 0.0;
        double xSquared = 0.0;
        double rSquared = 0.0;
        for (size_t i = 0; i < n_; ++i) {
            const double change = alpha * p[i];
            stepSquared += change * change;
            xSquared += x[i] * x[i];
            next[i] = x[i] + change;
            const double ri = r[i] - alpha * q[i];
            r[i] = ri;
            rSquared += ri * ri;
        }
        if (stepSquared <= eps * eps * xSquared) {
            return false;
        }
        current_ = next;
        updatedNorm = std::sqrt(rSquared);
        return true;
    }

    const CompressedColumns<Index>& a_;
    size_t n_;
    MultilevelCycle<Index> cycle_;
    InterruptCheck& interrupt_;
    WorkingVector<double> r_, z_, p_, q_;
    WorkingVector<double> spare_[2];
    double* iterates_[3];
    double* current_;
    double* best_;
    double rho_ = 0.0;  // p' q of the previous direction
};

}  // namespace

template <typename Index>
void multilevelSolve(const std::vector<CycleLevel<Index>>& levels, CycleShape shape,
                     const double* b, double* x, const SolveSettings& settings,
                     SolveOutcome& outcome, InterruptCheck& interrupt) {
    const size_t n = static_cast<size_t>(levels[0].a.n);
    const double normB = std::sqrt(dot(b, b, n));
    if (normB == 0.0) {
        std::fill(x, x + n, 0.0);
        outcome.flag = SolveFlag::converged;
        outcome.iterations = 0;
        outcome.relativeResidual = 0.0;
        outcome.residualNorms.assign(1, 0.0);
        return;
    }
    FlexibleConjugateGradients<Index> method(levels, shape, interrupt, x);
    method.solve(b, normB, settings, outcome);
}

// The hosts' index types: int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB).
template void multilevelSolve(const std::vector<CycleLevel<int32_t>>&, CycleShape, const double*,
                              double*, const SolveSettings&, SolveOutcome&, InterruptCheck&);
template void multilevelSolve(const std::vector<CycleLevel<size_t>>&, CycleShape, const double*,
                              double*, const SolveSettings&, SolveOutcome&, InterruptCheck&);
template void multilevelSolve(const std::vector<CycleLevel<int64_t>>&, CycleShape, const double*,
                              double*, const SolveSettings&, SolveOutcome&, InterruptCheck&);

}  // namespace coarsen
