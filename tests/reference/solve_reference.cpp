#include "solve_reference.hpp"

#include <cmath>
#include <cstddef>
#include <limits>

namespace coarsen::reference {

namespace {

using Vector = std::vector<double>;

double norm(const Vector& v) { return std::sqrt(dot(v, v)); }

Vector residualOf(const DenseMatrix& a, const Vector& b, const Vector& x) {
    const Vector product = times(a, x);
    Vector r(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        r[i] = b[i] - product[i];
    }
    return r;
}

}  // namespace

SolveResult flexibleConjugateGradients(const std::vector<HierarchyLevel>& levels, char shape,
                                       const std::vector<double>& b, const std::vector<double>& x0,
                                       double tolerance, int32_t maxIterations) {
    const DenseMatrix& a = levels[0].a;
    const size_t n = b.size();
    const double eps = std::numeric_limits<double>::epsilon();
    SolveResult result;
    const double normB = norm(b);
    if (normB == 0.0) {
        result.x.assign(n, 0.0);
        result.flag = 0;
        result.residualNorms = {0.0};
        return result;
    }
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
        if (result.residualNorms[static_cast<size_t>(iteration)] <= target) {
            r = residualOf(a, b, x);
            if (norm(r) <= target) {
                flag = 0;
                break;
            }
        }
        if (iteration == maxIterations) {
            break;
        }
        Vector z = multilevelCycle(levels, shape, r, counts);
        ++result.cycles;
        bool finite = true;
        for (double value : z) {
            finite = finite && std::isfinite(value);
        }
        if (!finite) {
            flag = 2;
            break;
        }
        if (!p.empty()) {
            const double c = dot(z, q) / rho;
            for (size_t i = 0; i < n; ++i) {
                z[i] = z[i] - c * p[i];
            }
        }
        p = z;
        q = times(a, p);
        rho = dot(p, q);
        if (!(rho != 0.0 && std::isfinite(rho))) {
            flag = 4;
            break;
        }
        const double alpha = dot(p, r) / rho;
        Vector step(n);
        for (size_t i = 0; i < n; ++i) {
            step[i] = alpha * p[i];
        }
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
    if (flag != 0 && norm(residualOf(a, b, best)) < norm(residualOf(a, b, x))) {
        x = best;
        result.bestReturned = true;
    }
    result.relativeResidual = norm(residualOf(a, b, x)) / normB;
    if (flag == 0 && result.relativeResidual > tolerance) {
        flag = 1;
    }
    result.x = x;
    result.flag = flag;
    result.iterations = iteration;
    return result;
}

}  // namespace coarsen::reference
