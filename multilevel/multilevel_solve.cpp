#include "multilevel_solve.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>

#include "level_products.hpp"
#include "narrow_levels.hpp"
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

// The solve's vectors and state. Three roles share up to three buffers,
// the result x among them: the current iterate, the best so far (most
// often the same) and the scratch that receives the cycle's z and then,
// once z has become the direction p, the next iterate. The old iterate's
// buffer becomes the next scratch unless it holds the best one; only then
// is a third buffer taken. So keeping the best iterate copies no vector,
// and a solve whose residual falls at every step touches no memory for it.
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
          s_(n_),
          zStorage_(n_),
          p_(n_),
          q_(n_),
          result_(x),
          current_(x),
          best_(x),
          scratch_(zStorage_.data()) {}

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
            cycle_.apply(r_.data(), scratch_, s_.data());
            double rho = 0.0;
            double pr = 0.0;
            newDirection(iteration == 0, rho, pr);
            if (!(rho != 0.0 && std::isfinite(rho))) {
                // A z(i) that is not finite makes p(i) and the product
                // p(i) * q(i) so, and with it rho: only then need z be
                // looked at, to tell the two stops apart.
                flag = allFinite(scratch_, n_) ? SolveFlag::breakdown : SolveFlag::cycleNotFinite;
                break;
            }
            rho_ = rho;
            const double alpha = pr / rho;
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
            freeScratch();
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
        if (current_ != result_) {
            std::copy(current_, current_ + n_, result_);
        }
        outcome.iterations = iteration;
        outcome.relativeResidual = trueNorm / normB;
        outcome.flag = flag;
    }

  private:
    // p = z and q = A z, after the first iteration p = z - c * p and
    // q = A z - c * q with c = (z' q) / rho, A z taken as r - s (s the
    // residual that z leaves, from the cycle); rho = p' q and pr = p' r,
    // each summed as dot sums it, in the same pass.
    void newDirection(bool first, double& rho, double& pr) {
        const double* z = scratch_;
        const double* s = s_.data();
        const double* r = r_.data();
        double* p = p_.data();
        double* q = q_.data();
        const double c = first ? 0.0 : dot(z, q, n_) / rho_;
        rho = 0.0;
        pr = 0.0;
        for (size_t i = 0; i < n_; ++i) {
            const double az = r[i] - s[i];
            const double pi = first ? z[i] : z[i] - c * p[i];
            const double qi = first ? az : az - c * q[i];
            p[i] = pi;
            q[i] = qi;
            rho += pi * qi;
            pr += pi * r[i];
        }
    }

    // The next iterate x + alpha * p, into the scratch, and
    // r = r - alpha * q; false (the current iterate kept) when the step is
    // below x's rounding.
    bool step(double alpha, double& updatedNorm) {
        double* next = scratch_;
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
        previous_ = current_;
        current_ = next;
        updatedNorm = std::sqrt(rSquared);
        return true;
    }

    // A scratch buffer that is neither the current nor the best iterate:
    // the previous iterate's, or else the third buffer, taken the first
    // time it is needed.
    void freeScratch() {
        if (previous_ != best_) {
            scratch_ = previous_;
            return;
        }
        if (third_.empty()) {
            third_.resize(n_);
        }
        for (double* buffer : {result_, zStorage_.data(), third_.data()}) {
            if (buffer != current_ && buffer != best_) {
                scratch_ = buffer;
                return;
            }
        }
    }

    const CompressedColumns<Index>& a_;
    size_t n_;
    MultilevelCycle<Index> cycle_;
    InterruptCheck& interrupt_;
    WorkingVector<double> r_, s_, zStorage_, p_, q_;  // s: the residual z leaves
    WorkingVector<double> third_;  // empty until the previous iterate is the best
    double* result_;               // the host's x
    double* current_;
    double* best_;
    double* scratch_;
    double* previous_ = nullptr;
    double rho_ = 0.0;  // p' q of the previous direction
};

// A plane rotation that zeroes c in (a, c), as multilevel_solve.hpp defines
// it.
struct Rotation {
    double cosine = 1.0;
    double sine = 0.0;

    void apply(double& p, double& q) const {
        const double first = cosine * p + sine * q;
        q = cosine * q - sine * p;
        p = first;
    }
};

Rotation rotationZeroing(double a, double c) {
    if (c == 0.0) {
        return {};
    }
    const double t = std::max(std::fabs(a), std::fabs(c));
    const double scaledA = a / t;
    const double scaledC = c / t;
    const double rho = t * std::sqrt(scaledA * scaledA + scaledC * scaledC);
    return {a / rho, c / rho};
}

// Flexible GMRES, restarted every `restart` steps: the directions v(j) and
// their cycles z(j) of one restart are kept, n each.
template <typename Index>
class FlexibleGMRES {
  public:
    static constexpr int32_t restart = 30;

    FlexibleGMRES(const std::vector<CycleLevel<Index>>& levels, CycleShape shape,
                  InterruptCheck& interrupt, int32_t maxIterations)
        : a_(levels[0].a),
          n_(static_cast<size_t>(a_.n)),
          steps_(static_cast<size_t>(std::max(1, std::min(restart, maxIterations)))),
          cycle_(levels, shape, interrupt),
          interrupt_(interrupt),
          r_(n_),
          v_(n_ * (steps_ + 1)),
          z_(n_ * steps_),
          h_((steps_ + 1) * steps_),
          g_(steps_ + 1),
          y_(steps_),
          rotations_(steps_) {}

    void solve(const double* b, double* x, double normB, const SolveSettings& settings,
               SolveOutcome& outcome) {
        const double target = settings.tolerance * normB;
        const int64_t work = static_cast<int64_t>(n_) + static_cast<int64_t>(a_.entryCount());
        std::vector<double>& norms = outcome.residualNorms;
        double residualNorm = residual(a_, b, x, r_.data());
        norms.assign(1, residualNorm);
        SolveFlag flag = SolveFlag::iterationLimit;
        int32_t iteration = 0;
        while (iteration < settings.maxIterations && residualNorm > target) {
            const size_t most = static_cast<size_t>(
                std::min<int64_t>(restart, int64_t{settings.maxIterations} - iteration));
            const double beta = residualNorm;
            double* first = direction(0);
            for (size_t i = 0; i < n_; ++i) {
                first[i] = r_[i] / beta;
            }
            std::fill(g_.begin(), g_.end(), 0.0);
            g_[0] = beta;
            size_t steps = 0;
            for (size_t j = 0; j < most; ++j) {
                countWork(interrupt_, work);
                double* z = preconditioned(j);
                double* w = direction(j + 1);
                cycle_.apply(direction(j), z, w);
                if (!allFinite(z, n_)) {
                    flag = SolveFlag::cycleNotFinite;
                    break;
                }
                orthogonalize(j, w);
                const double below = std::sqrt(dot(w, w, n_));
                entry(j + 1, j) = below;
                steps = j + 1;
                ++iteration;
                for (size_t i = 0; i < j; ++i) {
                    rotations_[i].apply(entry(i, j), entry(i + 1, j));
                }
                rotations_[j] = rotationZeroing(entry(j, j), below);
                rotations_[j].apply(entry(j, j), entry(j + 1, j));
                rotations_[j].apply(g_[j], g_[j + 1]);
                const double estimate = std::fabs(g_[j + 1]);
                norms.push_back(estimate);
                if (settings.report != nullptr) {
                    settings.report(iteration, estimate / normB);
                }
                if (below == 0.0 || estimate <= target) {
                    break;
                }
                for (size_t i = 0; i < n_; ++i) {
                    w[i] = w[i] / below;
                }
            }
            if (steps == 0) {
                break;
            }
            if (!solveTriangle(steps)) {
                flag = SolveFlag::breakdown;
                break;
            }
            addCorrection(steps, x);
            residualNorm = residual(a_, b, x, r_.data());
            if (flag == SolveFlag::cycleNotFinite) {
                break;
            }
        }
        if (residualNorm <= target) {
            flag = SolveFlag::converged;
        }
        outcome.iterations = iteration;
        outcome.relativeResidual = residualNorm / normB;
        outcome.flag = flag;
    }

  private:
    double* direction(size_t j) { return v_.data() + j * n_; }
    double* preconditioned(size_t j) { return z_.data() + j * n_; }
    double& entry(size_t i, size_t j) { return h_[j * (steps_ + 1) + i]; }

    // w = A z(j), taken as v(j) - w (w the residual that z(j) leaves, from
    // the cycle), fused with the first product of the modified Gram-Schmidt
    // of w against v(0..j); each update of w fused with the next product,
    // which reads w(i) as soon as it is updated.
    void orthogonalize(size_t j, double* w) {
        const double* vj = direction(j);
        const double* v0 = direction(0);
        double product = 0.0;
        for (size_t k = 0; k < n_; ++k) {
            const double az = vj[k] - w[k];
            w[k] = az;
            product += v0[k] * az;
        }
        for (size_t i = 0; i <= j; ++i) {
            entry(i, j) = product;
            const double* v = direction(i);
            const double* next = i < j ? direction(i + 1) : nullptr;
            double s = 0.0;
            for (size_t k = 0; k < n_; ++k) {
                const double updated = w[k] - product * v[k];
                w[k] = updated;
                if (next != nullptr) {
                    s += next[k] * updated;
                }
            }
            product = s;
        }
    }

    // y = R \ g over the first `steps` rows; false when y is not finite.
    bool solveTriangle(size_t steps) {
        bool finite = true;
        for (size_t k = steps; k-- > 0;) {
            double t = g_[k];
            for (size_t l = k + 1; l < steps; ++l) {
                t = t - entry(k, l) * y_[l];
            }
            y_[k] = t / entry(k, k);
            finite = finite && std::isfinite(y_[k]);
        }
        return finite;
    }

    // x = x + Z y.
    void addCorrection(size_t steps, double* x) {
        for (size_t i = 0; i < n_; ++i) {
            double sum = 0.0;
            for (size_t k = 0; k < steps; ++k) {
                sum = sum + preconditioned(k)[i] * y_[k];
            }
            x[i] = x[i] + sum;
        }
    }

    const CompressedColumns<Index>& a_;
    size_t n_;
    size_t steps_;  // the most steps of a restart
    MultilevelCycle<Index> cycle_;
    InterruptCheck& interrupt_;
    WorkingVector<double> r_, v_, z_;
    std::vector<double> h_, g_, y_;
    std::vector<Rotation> rotations_;
};

// The method that the first level's symmetry asks for, on `levels`.
template <typename Index>
void solveOn(const std::vector<CycleLevel<Index>>& levels, CycleShape shape, const double* b,
             double* x, double normB, const SolveSettings& settings, SolveOutcome& outcome,
             InterruptCheck& interrupt) {
    if (levels[0].hasTransposed) {
        FlexibleGMRES<Index> method(levels, shape, interrupt, settings.maxIterations);
        method.solve(b, x, normB, settings, outcome);
    } else {
        FlexibleConjugateGradients<Index> method(levels, shape, interrupt, x);
        method.solve(b, normB, settings, outcome);
    }
}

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
    outcome.narrowIndices = false;
    if constexpr (sizeof(Index) > sizeof(int32_t)) {
        // Every cycle reads every level's arrays again: on 32-bit offsets
        // and rows each pass streams a quarter fewer bytes, which repays
        // the copy's one pass within the first iteration.
        if (fitsNarrowIndices(levels)) {
            const NarrowLevels narrow(levels);
            outcome.narrowIndices = true;
            solveOn(narrow.levels(), shape, b, x, normB, settings, outcome, interrupt);
        } else {
            solveOn(levels, shape, b, x, normB, settings, outcome, interrupt);
        }
    } else {
        solveOn(levels, shape, b, x, normB, settings, outcome, interrupt);
    }
    if (outcome.flag == SolveFlag::converged && outcome.relativeResidual > settings.tolerance) {
        outcome.flag = SolveFlag::iterationLimit;  // the rounding of the division
    }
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
