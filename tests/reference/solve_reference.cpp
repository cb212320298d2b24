/*
 * Solves A x = b by Krylov iterations in which one multilevel cycle acts as the preconditioner.
 * solve() answers a zero right-hand side itself, otherwise picks GMRES or conjugate gradients by
 * levels[0].hasTransposed, and rechecks a success before returning it. Both methods derive A z
 * from the residual the cycle leaves, which saves a matrix product, and claim convergence only
 * from a freshly computed b - A x. residualNorms holds the starting norm plus one entry per
 * iteration. Flags: 0 converged, 1 iterations used up, 2 cycle result not finite, 3 step
 * negligible, 4 breakdown.
 */
#include "solve_reference.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace coarsen::reference {

namespace {

using Vector = std::vector<double>;

double norm(const Vector& v) { return std::sqrt(dot(v, v)); }

bool allFinite(const Vector& v) {
    bool finite = true;
    for (double value : v) {
        finite = finite && std::isfinite(value);
    }
    return finite;
}

Vector residualOf(const DenseMatrix& a, const Vector& b, const Vector& x) {
    const Vector product = times(a, x);
    Vector r(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        r[i] = b[i] - product[i];
    }
    return r;
}

// Both methods leave b = 0 and the rounding check of a flag 0 to solve().
SolveResult flexibleConjugateGradients(const std::vector<HierarchyLevel>& levels, char shape,
                                       const std::vector<double>& b, const std::vector<double>& x0,
                                       double normB, double tolerance, int32_t maxIterations) {
    const DenseMatrix& a = levels[0].a;
    const size_t n = b.size();
    const double eps = std::numeric_limits<double>::epsilon();
    SolveResult result;
    const double target = tolerance * normB;
    Vector x = x0;
    Vector r = residualOf(a, b, x);
    result.residualNorms = {norm(r)};
    Vector best = x;
    double bestNorm = result.residualNorms[0];
    Vector p, q;
    double rho = 0.0;
    int flag = 1;
    int32_t iteration = 0;
    StepCounts counts;
    for (;;) {
        // This norm belongs to the updated r, which rounding lets drift from b - A x, so it only
        // proposes a stop. If the fresh residual misses the target, iteration continues from that
        // fresh r, while residualNorms keeps the earlier value.
        if (result.residualNorms[static_cast<size_t>(iteration)] <= target) {
            r = residualOf(a, b, x);
            if (norm(r) <= target) {
                flag = 0;
                break;
            }
        }
        // Tested after convergence, so an x reached in the last permitted iteration can still give
        // flag 0.
        if (iteration == maxIterations) {
            break;
        }
        Vector left;
        Vector z = multilevelCycle(levels, shape, r, counts, left);
        ++result.cycles;
        if (!allFinite(z)) {
            flag = 2;
            break;
        }
        Vector az(n);  // A z, as r less the residual the cycle left
        for (size_t i = 0; i < n; ++i) {
            az[i] = r[i] - left[i];
        }
        if (p.empty()) {
            q = az;
        } else {
            // q and rho still belong to the previous direction. Subtracting c p makes z orthogonal
            // to the old q, and the same combination applied to q keeps it equal to A p without a
            // product.
            const double c = dot(z, q) / rho;
            for (size_t i = 0; i < n; ++i) {
                z[i] = z[i] - c * p[i];
                q[i] = az[i] - c * q[i];
            }
        }
        p = z;
        rho = dot(p, q);
        // rho divides alpha here and c in the next iteration; isfinite also catches NaN, which
        // passes the comparison with zero.
        if (!(rho != 0.0 && std::isfinite(rho))) {
            flag = 4;
            break;
        }
        const double alpha = dot(p, r) / rho;
        Vector step(n);
        for (size_t i = 0; i < n; ++i) {
            step[i] = alpha * p[i];
        }
        // Squares are compared, so this means |step| <= eps |x|. Equality counts, which also stops
        // a zero step at x = 0.
        if (dot(step, step) <= eps * eps * dot(x, x)) {
            flag = 3;
            break;
        }
        for (size_t i = 0; i < n; ++i) {
            x[i] = x[i] + step[i];
            r[i] = r[i] - alpha * q[i];
        }
        ++iteration;
        result.residualNorms.push_back(norm(r));
        if (result.residualNorms.back() < bestNorm) {
            best = x;
            bestNorm = result.residualNorms.back();
        }
    }
    // Both candidates are measured by fresh residuals, because best was chosen on updated norms
    // that may have drifted.
    if (flag != 0 && norm(residualOf(a, b, best)) < norm(residualOf(a, b, x))) {
        x = best;
        result.bestReturned = true;
    }
    result.relativeResidual = norm(residualOf(a, b, x)) / normB;
    result.x = x;
    result.flag = flag;
    result.iterations = iteration;
    return result;
}

SolveResult flexibleGMRES(const std::vector<HierarchyLevel>& levels, char shape,
                          const std::vector<double>& b, const std::vector<double>& x0, double normB,
                          double tolerance, int32_t maxIterations) {
    const DenseMatrix& a = levels[0].a;
    const size_t n = b.size();
    const int32_t restart = 30;
    SolveResult result;
    const double target = tolerance * normB;
    Vector x = x0;
    Vector r = residualOf(a, b, x);
    double residualNorm = norm(r);
    result.residualNorms = {residualNorm};
    int flag = 1;
    int32_t iteration = 0;
    StepCounts counts;
    while (iteration < maxIterations && residualNorm > target) {
        // The last round is cut to what remains: maxIterations = 70 gives rounds of at most 30, 30
        // and 10.
        const int32_t most = std::min(restart, maxIterations - iteration);
        const double beta = residualNorm;
        // v holds the orthonormal basis and z the cycle's result for each basis vector; x is later
        // built from z, so the cycle need not be a fixed linear operator.
        std::vector<Vector> v(1, Vector(n)), z;
        for (size_t i = 0; i < n; ++i) {
            v[0][i] = r[i] / beta;
        }
        // h[j] is column j of the Hessenberg matrix, rotated as it is made.
        std::vector<Vector> h;
        Vector g(static_cast<size_t>(most) + 1, 0.0);
        g[0] = beta;
        std::vector<double> cosines, sines;
        auto rotate = [](double c, double s, double& p, double& q) {
            const double first = c * p + s * q;
            q = c * q - s * p;
            p = first;
        };
        int32_t steps = 0;
        for (int32_t j = 0; j < most; ++j) {
            Vector left;
            Vector zj = multilevelCycle(levels, shape, v[j], counts, left);
            ++result.cycles;
            if (!allFinite(zj)) {
                flag = 2;
                break;
            }
            z.push_back(zj);
            Vector w(n);  // A z(j), as v(j) less the residual the cycle left
            for (size_t k = 0; k < n; ++k) {
                w[k] = v[j][k] - left[k];
            }
            Vector column(static_cast<size_t>(j) + 2, 0.0);
            // Modified Gram-Schmidt: each coefficient is taken from w as already reduced by the
            // earlier basis vectors, so the order of i affects rounding.
            for (int32_t i = 0; i <= j; ++i) {
                column[i] = dot(v[i], w);
                for (size_t k = 0; k < n; ++k) {
                    w[k] = w[k] - column[i] * v[i][k];
                }
            }
            const double below = norm(w);
            column[j + 1] = below;
            steps = j + 1;
            ++iteration;
            // The earlier rotations must reach the new column in the order they were made, before
            // its own rotation is computed.
            for (int32_t i = 0; i < j; ++i) {
                rotate(cosines[i], sines[i], column[i], column[i + 1]);
            }
            double c = 1.0, s = 0.0;
            if (below != 0.0) {
                const double t = std::max(std::fabs(column[j]), std::fabs(below));
                // Scaling by t keeps the squares from overflowing or vanishing. For entries 3 and
                // 4, t = 4 and rho = 5, so c = 0.6, s = 0.8 and the pair becomes (5, 0).
                const double rho =
                    t * std::sqrt((column[j] / t) * (column[j] / t) + (below / t) * (below / t));
                c = column[j] / rho;
                s = below / rho;
            }
            cosines.push_back(c);
            sines.push_back(s);
            rotate(c, s, column[j], column[j + 1]);
            rotate(c, s, g[j], g[j + 1]);
            h.push_back(column);
            // After the rotation |g[j + 1]| is the least-squares residual norm, known without
            // forming x: with s = 0.8 in the first step it is 0.8 beta.
            result.residualNorms.push_back(std::fabs(g[j + 1]));
            // A zero below means the basis cannot grow; leaving here also avoids dividing by it.
            if (below == 0.0 || result.residualNorms.back() <= target) {
                break;
            }
            Vector next(n);
            for (size_t k = 0; k < n; ++k) {
                next[k] = w[k] / below;
            }
            v.push_back(next);
        }
        if (steps == 0) {
            break;
        }
        Vector y(static_cast<size_t>(steps));
        // Back substitution from the last unknown up; h is stored by columns, so h[l][k] is row k
        // of column l.
        for (int32_t k = steps - 1; k >= 0; --k) {
            double t = g[k];
            for (int32_t l = k + 1; l < steps; ++l) {
                t = t - h[l][k] * y[l];
            }
            y[k] = t / h[k][k];
        }
        if (!allFinite(y)) {
            flag = 4;
            break;
        }
        for (size_t i = 0; i < n; ++i) {
            double sum = 0.0;
            for (int32_t k = 0; k < steps; ++k) {
                sum = sum + z[k][i] * y[k];
            }
            x[i] = x[i] + sum;
        }
        // The fresh residual decides whether another round runs, so a target met only by the
        // estimate leads to a restart.
        r = residualOf(a, b, x);
        residualNorm = norm(r);
        if (flag == 2) {
            break;
        }
    }
    // Applied last, so steps completed before a failed cycle still count as success if they
    // reached the target.
    if (residualNorm <= target) {
        flag = 0;
    }
    result.relativeResidual = residualNorm / normB;
    result.x = x;
    result.flag = flag;
    result.iterations = iteration;
    return result;
}

}  // namespace

SolveResult solve(const std::vector<HierarchyLevel>& levels, char shape,
                  const std::vector<double>& b, const std::vector<double>& x0, double tolerance,
                  int32_t maxIterations) {
    const double normB = norm(b);
    // Dividing by normB needs it nonzero; x0 is ignored here and the answer is x = 0.
    if (normB == 0.0) {
        SolveResult result;
        result.x.assign(b.size(), 0.0);
        result.flag = 0;
        result.residualNorms = {0.0};
        return result;
    }
    SolveResult result =
        levels[0].hasTransposed
            ? flexibleGMRES(levels, shape, b, x0, normB, tolerance, maxIterations)
            : flexibleConjugateGradients(levels, shape, b, x0, normB, tolerance, maxIterations);
    // A norm within tolerance * normB can still exceed tolerance once divided by normB.
    if (result.flag == 0 && result.relativeResidual > tolerance) {
        result.flag = 1;  // the rounding of the division
    }
    return result;
}

}  // namespace coarsen::reference
