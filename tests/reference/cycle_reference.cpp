/*
 * Applies a V, W or K cycle of a given hierarchy to a right-hand side, in plain loops. A level
 * smooths from zero, restricts the residual, gets a correction from the next level, adds it and
 * smooths again; the recursion ends at a coarsest level, which is solved directly. The shape
 * decides how the next level is asked: once, twice, or through one or two projection steps that
 * call back into the same recursion. The levels are only read, while the step counters are shared
 * by the whole recursion. Rounding depends on the order of operations, so reordering a sum can
 * change the result's last bits.
 */
#include "cycle_reference.hpp"

#include <cstddef>

namespace coarsen::reference {

using Vector = std::vector<double>;

// A x: over columns j, then rows i, y(i) = y(i) + A(i, j) * x(j).
Vector times(const DenseMatrix& a, const Vector& x) {
    Vector y(static_cast<size_t>(a.n), 0.0);
    for (int32_t j = 0; j < a.n; ++j) {
        for (int32_t i = 0; i < a.n; ++i) {
            // The stored flag decides, not the value: a stored zero still contributes 0 * x(j),
            // which is NaN when x(j) is infinite, while an element that is not stored contributes
            // nothing.
            if (a.stored[a.at(i, j)]) {
                y[i] = y[i] + a.value[a.at(i, j)] * x[j];
            }
        }
    }
    return y;
}

// r - A x row by row, row i of A read as column i of `rows`: t(i) = r(i),
// then t(i) = t(i) - A(i, j) * x(j) over the stored j ascending.
Vector residualByRows(const DenseMatrix& rows, const Vector& r, const Vector& x) {
    Vector t = r;
    for (int32_t i = 0; i < rows.n; ++i) {
        for (int32_t j = 0; j < rows.n; ++j) {
            // The indices are swapped on purpose, (j, i) for element A(i, j). If A itself is
            // passed instead of its transpose, this gives r - A x only when A is symmetric.
            if (rows.stored[rows.at(j, i)]) {
                t[i] = t[i] - rows.value[rows.at(j, i)] * x[j];
            }
        }
    }
    return t;
}

// r - A x: t = r, then over columns j descending, then rows i ascending,
// t(i) = t(i) - A(i, j) * x(j).
Vector residualByColumns(const DenseMatrix& a, const Vector& r, const Vector& x) {
    Vector t = r;
    for (int32_t j = a.n - 1; j >= 0; --j) {
        for (int32_t i = 0; i < a.n; ++i) {
            if (a.stored[a.at(i, j)]) {
                t[i] = t[i] - a.value[a.at(i, j)] * x[j];
            }
        }
    }
    return t;
}

// The length comes from u alone, so v must be at least as long; the vector helpers below likewise
// trust their operands to match.
double dot(const Vector& u, const Vector& v) {
    double s = 0.0;
    for (size_t i = 0; i < u.size(); ++i) {
        s = s + u[i] * v[i];
    }
    return s;
}

namespace {

Vector plus(const Vector& u, double a, const Vector& v) {  // u + a * v
    Vector y(u.size());
    for (size_t i = 0; i < u.size(); ++i) {
        y[i] = u[i] + a * v[i];
    }
    return y;
}

Vector minus(const Vector& u, double a, const Vector& v) {  // u - a * v
    Vector y(u.size());
    for (size_t i = 0; i < u.size(); ++i) {
        y[i] = u[i] - a * v[i];
    }
    return y;
}

Vector scaled(double a, const Vector& v) {
    Vector y(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        y[i] = a * v[i];
    }
    return y;
}

// Solves the coarsest level by its kind: a product with the stored inverse, or two triangular
// solves between a gather and a scatter. Any kind other than 'd' and 'c' is treated as LU. The
// diagonals are divided by without a check, so they must be nonzero.
Vector coarsestSolve(const HierarchyLevel& level, const Vector& r) {
    const int32_t n = level.a.n;
    Vector x(static_cast<size_t>(n), 0.0);
    if (level.kind == 'd') {
        for (int32_t j = 0; j < n; ++j) {
            for (int32_t i = 0; i < n; ++i) {
                // The cast comes before the product, so j * n is formed in size_t and cannot
                // overflow int32_t.
                x[i] = x[i] + level.inverse[static_cast<size_t>(j) * n + i] * r[j];
            }
        }
        return x;
    }
    const DenseMatrix& u = level.upper;
    const DenseMatrix& l = level.lower;
    Vector y(static_cast<size_t>(n));
    // Cholesky factors A(q, q), so one order serves both sides; LU factors A(p, q), so rows are
    // gathered by p and the solution is scattered by q. With q = [2 3 1], Cholesky starts from y =
    // [r2 r3 r1], and at the end y1 goes to x2.
    const Vector& gather = level.kind == 'c' ? level.q : level.p;
    for (int32_t k = 0; k < n; ++k) {
        y[k] = r[static_cast<size_t>(gather[k]) - 1];
    }
    if (level.kind == 'c') {
        // R' \ y, row j of R' being column j of R; then R \ y by the rows
        // of R, which are the columns of Rt.
        for (int32_t j = 0; j < n; ++j) {
            // Every y(i) with i < j is already final here, so the solve can run in place.
            double s = y[j];
            for (int32_t i = 0; i < j; ++i) {
                if (u.stored[u.at(i, j)]) {
                    s = s - u.value[u.at(i, j)] * y[i];
                }
            }
            y[j] = s / u.value[u.at(j, j)];
        }
        for (int32_t j = n - 1; j >= 0; --j) {
            double s = y[j];
            for (int32_t i = j + 1; i < n; ++i) {
                if (l.stored[l.at(i, j)]) {
                    s = s - l.value[l.at(i, j)] * y[i];
                }
            }
            y[j] = s / l.value[l.at(j, j)];
        }
    } else {
        // Column-wise forward solve: once y(j) is final, its multiples are taken out of the rows
        // below. L's diagonal is divided by, so it need not be one.
        for (int32_t j = 0; j < n; ++j) {
            y[j] = y[j] / l.value[l.at(j, j)];
            for (int32_t i = j + 1; i < n; ++i) {
                if (l.stored[l.at(i, j)]) {
                    y[i] = y[i] - l.value[l.at(i, j)] * y[j];
                }
            }
        }
        for (int32_t j = n - 1; j >= 0; --j) {
            y[j] = y[j] / u.value[u.at(j, j)];
            for (int32_t i = 0; i < j; ++i) {
                if (u.stored[u.at(i, j)]) {
                    y[i] = y[i] - u.value[u.at(i, j)] * y[j];
                }
            }
        }
    }
    for (int32_t k = 0; k < n; ++k) {
        x[static_cast<size_t>(level.q[k]) - 1] = y[k];
    }
    return x;
}

struct Cycle {
    const std::vector<HierarchyLevel>& levels;
    char shape;
    StepCounts& counts;

    Vector smooth(const HierarchyLevel& level, const Vector& b, const Vector& x) const {
        if (level.l1Jacobi) {
            return l1Jacobi(level.a, b, x, level.sweeps);
        }
        return symmetricGaussSeidel(level.hasTransposed ? level.transposed : level.a, b, x,
                                    level.sweeps);
    }

    static Vector residual(const HierarchyLevel& level, const Vector& r, const Vector& x) {
        if (level.residualByColumns) {
            return residualByColumns(level.a, r, x);
        }
        return residualByRows(level.hasTransposed ? level.transposed : level.a, r, x);
    }

    // The cycle's x, and r - A x of that x in `rest`.
    Vector at(size_t k, const Vector& r, Vector& rest) {
        // The residual costs one more product here, but it lets the callers get A x as r - rest
        // without forming that product themselves.
        const HierarchyLevel& level = levels[k];
        Vector x = at(k, r);
        rest = residual(level, r, x);
        return x;
    }

    // One cycle on level k from a zero guess. A level not marked coarsest must have a successor,
    // because levels[k + 1] is read without a bounds check.
    Vector at(size_t k, const Vector& r) {
        const HierarchyLevel& level = levels[k];
        if (level.coarsest) {
            return coarsestSolve(level, r);
        }
        // Gauss-Seidel has its own routine for the zero guess, whereas Jacobi is handed an
        // explicit zero vector.
        Vector x = level.l1Jacobi
                       ? smooth(level, r, Vector(r.size(), 0.0))
                       : symmetricGaussSeidelFromZero(
                             level.hasTransposed ? level.transposed : level.a, r, level.sweeps);
        const Vector rest = residual(level, r, x);
        Vector coarseR(static_cast<size_t>(level.coarseSize), 0.0);
        if (level.hasProlongation) {
            // P' rest: per column j of P, over its rows i ascending.
            for (size_t j = 0; j < coarseR.size(); ++j) {
                for (size_t i = 0; i < r.size(); ++i) {
                    if (level.prolongationStored[j * r.size() + i]) {
                        coarseR[j] = coarseR[j] + level.prolongation[j * r.size() + i] * rest[i];
                    }
                }
            }
        } else {
            for (size_t i = 0; i < r.size(); ++i) {
                // Aggregates act as a P of ones, with 1-based numbers. For aggregate = [1 1 2] and
                // rest = [3 4 5], coarseR becomes [7 5].
                const size_t c = static_cast<size_t>(level.aggregate[i]) - 1;
                coarseR[c] = coarseR[c] + rest[i];
            }
        }
        Vector coarseX;
        // A coarsest level is solved directly, so whatever the shape it is asked once, and no step
        // counter moves.
        if (shape == 'V' || levels[k + 1].coarsest) {
            coarseX = at(k + 1, coarseR);
        } else if (shape == 'W') {
            // The first call must finish before the second starts, since it fills `left`, the
            // second call's right-hand side. The two corrections are then added.
            Vector left;
            coarseX = at(k + 1, coarseR, left);
            coarseX = plus(coarseX, 1.0, at(k + 1, left));
        } else if (!level.hasTransposed) {
            // Taken by any shape other than 'V' and 'W' when this level, not the next one, keeps
            // no transpose. The conjugate steps rely on a symmetric matrix.
            coarseX = conjugateSteps(k + 1, coarseR);
        } else {
            // A kept transpose selects the steps that minimise the residual norm, which do not
            // need symmetry.
            coarseX = residualSteps(k + 1, coarseR);
        }
        if (level.hasProlongation) {
            // y = P coarseX over P's columns, then rows, as A x; then x + y.
            Vector y(r.size(), 0.0);
            for (size_t j = 0; j < coarseX.size(); ++j) {
                for (size_t i = 0; i < r.size(); ++i) {
                    if (level.prolongationStored[j * r.size() + i]) {
                        y[i] = y[i] + level.prolongation[j * r.size() + i] * coarseX[j];
                    }
                }
            }
            x = plus(x, 1.0, y);
        } else {
            for (size_t i = 0; i < r.size(); ++i) {
                // Each node receives its aggregate's correction unchanged: with aggregate = [1 1
                // 2], coarseX = [10 20] adds 10, 10 and 20.
                x[i] = x[i] + coarseX[static_cast<size_t>(level.aggregate[i]) - 1];
            }
        }
        return smooth(level, r, x);
    }

    // At most two conjugate gradient steps on level k, with the cycle as preconditioner. Each A
    // product is recovered from the residual the cycle hands back.
    Vector conjugateSteps(size_t k, const Vector& r) {
        Vector left;
        const Vector c = at(k, r, left);
        const Vector v = minus(r, 1.0, left);  // A c
        const double rho1 = dot(c, v);
        const double alpha1 = dot(c, r);
        // Written as a negated comparison so that a NaN also leaves here, before anything is
        // divided by rho1.
        if (!(rho1 > 0)) {
            ++counts.conjugateNoDirection;
            return c;
        }
        const Vector rest = minus(r, alpha1 / rho1, v);
        // Squared norms are compared, so 0.0625 means a quarter of the norm: with r'r = 16 and
        // rest'rest = 1 the bound is exactly 1 and the second cycle is skipped.
        if (dot(rest, rest) <= 0.0625 * dot(r, r)) {
            ++counts.conjugateOneStep;
            return scaled(alpha1 / rho1, c);
        }
        const Vector d = at(k, rest, left);
        const Vector w = minus(rest, 1.0, left);  // A d
        const double gamma = dot(d, v);
        const double beta = dot(d, w);
        const double alpha2 = dot(d, rest);
        // This is the energy d'A d once d's part along c is removed. If it is not positive, or is
        // NaN, the first step stands alone.
        const double rho2 = beta - gamma * gamma / rho1;
        if (!(rho2 > 0)) {
            return scaled(alpha1 / rho1, c);
        }
        ++counts.conjugateTwoSteps;
        // Expands alpha1/rho1 * c + alpha2/rho2 * (d - gamma/rho1 * c), which is why c's factor
        // carries the second term.
        return plus(scaled(alpha1 / rho1 - gamma * alpha2 / (rho1 * rho2), c), alpha2 / rho2, d);
    }

    // At most two steps that minimise the norm of r - A x, first along c and then along d. Lengths
    // are measured on v = A c and w = A d, so A may be unsymmetric.
    Vector residualSteps(size_t k, const Vector& r) {
        Vector left;
        const Vector c = at(k, r, left);
        const Vector v = minus(r, 1.0, left);  // A c
        const double vv = dot(v, v);
        if (!(vv > 0)) {
            ++counts.residualNoDirection;
            return c;
        }
        const double alpha1 = dot(v, r) / vv;
        const Vector rest = minus(r, alpha1, v);
        Vector x = scaled(alpha1, c);
        if (dot(rest, rest) <= 0.0625 * dot(r, r)) {
            ++counts.residualOneStep;
            return x;
        }
        ++counts.residualTwoSteps;
        Vector d = at(k, rest, left);
        Vector w = minus(rest, 1.0, left);  // A d
        // Removing the same multiple of v from w and of c from d makes w orthogonal to v while w =
        // A d still holds.
        const double projection = dot(v, w) / vv;
        w = minus(w, projection, v);
        d = minus(d, projection, c);
        const double ww = dot(w, w);
        // If w vanishes after the projection, d offers nothing new and x keeps the first step; the
        // counter above has already recorded two steps.
        if (ww > 0) {
            x = plus(x, dot(w, rest) / ww, d);
        }
        return x;
    }
};

}  // namespace

std::vector<double> multilevelCycle(const std::vector<HierarchyLevel>& levels, char shape,
                                    const std::vector<double>& r, StepCounts& counts) {
    Cycle cycle{levels, shape, counts};
    return cycle.at(0, r);
}

std::vector<double> multilevelCycle(const std::vector<HierarchyLevel>& levels, char shape,
                                    const std::vector<double>& r, StepCounts& counts,
                                    std::vector<double>& rest) {
    Cycle cycle{levels, shape, counts};
    return cycle.at(0, r, rest);
}

}  // namespace coarsen::reference
