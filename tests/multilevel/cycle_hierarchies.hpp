// Small hierarchies for the cycle's tests, made as amgSetup makes them (the
// aggregates' Galerkin products down to a few unknowns, the coarsest level's
// factors), each both as the plain reference's dense levels and as the
// compressed columns the core and the gateway read.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "cycle_reference.hpp"
#include "multilevel_cases.hpp"
#include "multilevel_cycle.hpp"

namespace coarsen::testing {

/// What a hierarchy is made of.
struct HierarchyRecipe {
    const char* name;
    int32_t n;       ///< the finest order
    bool symmetric;  ///< else every level keeps its transpose
    bool l1Jacobi;   ///< else symmetric Gauss-Seidel
    int32_t sweeps;
    char coarsest;          ///< 'c' cholesky, 'd' dense, 'l' lu
    int32_t coarsestOrder;  ///< levels of at most this order are the coarsest
    uint32_t seed;
    bool prolongation = false;  ///< each level restricts and prolongs by a matrix P
};

/// A level's prolongation in the hosts' compressed columns (n x nc).
template <typename Index>
struct TestProlongation {
    std::vector<Index> columnStart;  ///< nc + 1 offsets
    std::vector<Index> rowIndex;
    std::vector<double> value;

    ProlongationColumns<Index> view() const {
        return {columnStart.data(), rowIndex.data(), value.data()};
    }
};

template <typename Index>
TestProlongation<Index> columnsOfProlongation(const reference::HierarchyLevel& level) {
    TestProlongation<Index> p;
    if (!level.hasProlongation) {
        return p;
    }
    const size_t n = static_cast<size_t>(level.a.n);
    p.columnStart.push_back(0);
    for (size_t j = 0; j < static_cast<size_t>(level.coarseSize); ++j) {
        for (size_t i = 0; i < n; ++i) {
            if (level.prolongationStored[j * n + i]) {
                p.rowIndex.push_back(static_cast<Index>(i));
                p.value.push_back(level.prolongation[j * n + i]);
            }
        }
        p.columnStart.push_back(static_cast<Index>(p.rowIndex.size()));
    }
    return p;
}

/// The level's prolongation: its aggregate's column near 1, and for about
/// half the rows a second column of a small awkward value, as a smoothed
/// prolongation has (the values need not be one, the cycle's bits do not
/// need them to be); the next level's operator P' A P in the reference's
/// order, its upper triangle mirrored where A is symmetric.
inline reference::DenseMatrix prolongedOperator(reference::HierarchyLevel& level, bool symmetric,
                                                std::mt19937& random) {
    const int32_t n = level.a.n;
    const int32_t nc = level.coarseSize;
    const size_t count = static_cast<size_t>(n) * nc;
    level.hasProlongation = true;
    level.prolongation.assign(count, 0.0);
    level.prolongationStored.assign(count, 0);
    auto put = [&](int32_t i, int32_t j, double value) {
        level.prolongation[static_cast<size_t>(j) * n + i] = value;
        level.prolongationStored[static_cast<size_t>(j) * n + i] = 1;
    };
    for (int32_t i = 0; i < n; ++i) {
        const int32_t own = static_cast<int32_t>(level.aggregate[i]) - 1;
        put(i, own, 1.0 + 0.1 * awkwardValue(random));
        const int32_t other = static_cast<int32_t>(random() % nc);
        if (other != own && random() % 2 == 0) {
            put(i, other, 0.2 * awkwardValue(random));
        }
    }
    auto p = [&](int32_t i, int32_t j) {
        return level.prolongation[static_cast<size_t>(j) * n + i];
    };
    const reference::DenseMatrix& a = level.a;
    std::vector<double> ap(count, 0.0);  // A P
    for (int32_t j = 0; j < nc; ++j) {
        for (int32_t k = 0; k < n; ++k) {
            for (int32_t i = 0; i < n; ++i) {
                ap[static_cast<size_t>(j) * n + i] += a.value[a.at(i, k)] * p(k, j);
            }
        }
    }
    reference::DenseMatrix coarse(nc);
    for (int32_t j = 0; j < nc; ++j) {
        for (int32_t i = 0; i < nc; ++i) {
            double s = 0.0;
            for (int32_t k = 0; k < n; ++k) {
                s += p(k, i) * ap[static_cast<size_t>(j) * n + k];
            }
            coarse.value[coarse.at(i, j)] = s;
            coarse.stored[coarse.at(i, j)] = s != 0.0;
        }
    }
    if (symmetric) {
        for (int32_t j = 0; j < nc; ++j) {
            for (int32_t i = j + 1; i < nc; ++i) {
                coarse.value[coarse.at(i, j)] = coarse.value[coarse.at(j, i)];
                coarse.stored[coarse.at(i, j)] = coarse.stored[coarse.at(j, i)];
            }
        }
    }
    return coarse;
}

template <typename Index>
TestColumns<Index> columnsOfDense(const reference::DenseMatrix& dense) {
    std::vector<Triple> triples;
    for (int32_t j = 0; j < dense.n; ++j) {
        for (int32_t i = 0; i < dense.n; ++i) {
            if (dense.stored[dense.at(i, j)]) {
                triples.push_back({i + 1, j + 1, dense.value[dense.at(i, j)]});
            }
        }
    }
    return columnsFromTriples<Index>(dense.n, std::move(triples));
}

inline reference::DenseMatrix transposeOf(const reference::DenseMatrix& a) {
    reference::DenseMatrix t(a.n);
    for (int32_t j = 0; j < a.n; ++j) {
        for (int32_t i = 0; i < a.n; ++i) {
            t.value[t.at(j, i)] = a.value[a.at(i, j)];
            t.stored[t.at(j, i)] = a.stored[a.at(i, j)];
        }
    }
    return t;
}

inline std::vector<double> randomOrder(int32_t n, std::mt19937& random) {
    std::vector<double> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 1.0);
    for (size_t k = order.size(); k > 1; --k) {
        std::swap(order[k - 1], order[random() % k]);
    }
    return order;
}

/// The coarsest level's factors: the Cholesky factor of A(q, q) for a
/// random q; for the dense solve the inverse (Gauss-Jordan); for the LU
/// solve triangles of awkward values with a dominant diagonal (the cycle's
/// bits do not need L U = A(p, q)) and random orders p and q.
inline void factorCoarsest(reference::HierarchyLevel& level, char kind, std::mt19937& random) {
    const int32_t n = level.a.n;
    const reference::DenseMatrix& a = level.a;
    level.coarsest = true;
    level.kind = kind;
    if (kind == 'd') {
        std::vector<double> m = a.value;
        std::vector<double> inverse(m.size(), 0.0);
        for (int32_t i = 0; i < n; ++i) {
            inverse[a.at(i, i)] = 1.0;
        }
        for (int32_t k = 0; k < n; ++k) {
            const double pivot = m[a.at(k, k)];
            for (int32_t j = 0; j < n; ++j) {
                m[a.at(k, j)] /= pivot;
                inverse[a.at(k, j)] /= pivot;
            }
            for (int32_t i = 0; i < n; ++i) {
                const double factor = m[a.at(i, k)];
                if (i == k || factor == 0.0) {
                    continue;
                }
                for (int32_t j = 0; j < n; ++j) {
                    m[a.at(i, j)] -= factor * m[a.at(k, j)];
                    inverse[a.at(i, j)] -= factor * inverse[a.at(k, j)];
                }
            }
        }
        level.inverse = inverse;
        return;
    }
    level.q = randomOrder(n, random);
    level.upper = reference::DenseMatrix(n);
    if (kind == 'c') {
        reference::DenseMatrix& r = level.upper;
        auto qq = [&](int32_t i, int32_t j) {
            return a.value[a.at(static_cast<int32_t>(level.q[i]) - 1,
                                static_cast<int32_t>(level.q[j]) - 1)];
        };
        for (int32_t j = 0; j < n; ++j) {
            for (int32_t i = 0; i <= j; ++i) {
                double s = qq(i, j);
                for (int32_t k = 0; k < i; ++k) {
                    s -= r.value[r.at(k, i)] * r.value[r.at(k, j)];
                }
                const double entry = i == j ? std::sqrt(s) : s / r.value[r.at(i, i)];
                if (entry != 0.0 || i == j) {
                    r.value[r.at(i, j)] = entry;
                    r.stored[r.at(i, j)] = 1;
                }
            }
        }
        level.lower = transposeOf(r);
        return;
    }
    level.p = randomOrder(n, random);
    level.lower = reference::DenseMatrix(n);
    for (int32_t j = 0; j < n; ++j) {
        for (int32_t i = 0; i < n; ++i) {
            if (i == j) {
                level.lower.value[level.lower.at(i, i)] = 3.0 + awkwardValue(random);
                level.upper.value[level.upper.at(i, i)] = 4.0 + awkwardValue(random);
                level.lower.stored[level.lower.at(i, i)] = 1;
                level.upper.stored[level.upper.at(i, i)] = 1;
            } else if (random() % 3 == 0) {
                reference::DenseMatrix& factor = i > j ? level.lower : level.upper;
                factor.value[factor.at(i, j)] = awkwardValue(random);
                factor.stored[factor.at(i, j)] = 1;
            }
        }
    }
}

/// A hierarchy in both forms; `levels()` views the compressed columns,
/// each level's residual order named as its plain level names it.
template <typename Index>
struct TestHierarchy {
    std::vector<reference::HierarchyLevel> plain;
    std::vector<TestColumns<Index>> a, transposed, upper, lower;
    std::vector<TestProlongation<Index>> prolongation;

    /// Every level's residuals in one order.
    void sumResidualsByColumns(bool byColumns) {
        for (reference::HierarchyLevel& level : plain) {
            level.residualByColumns = byColumns;
        }
    }

    std::vector<CycleLevel<Index>> levels() const {
        std::vector<CycleLevel<Index>> views;
        for (size_t k = 0; k < plain.size(); ++k) {
            const reference::HierarchyLevel& level = plain[k];
            CycleLevel<Index> view;
            view.a = a[k].view();
            view.hasTransposed = level.hasTransposed;
            view.transposed = transposed[k].view();
            view.smoother = level.l1Jacobi ? LevelSmoother::l1Jacobi : LevelSmoother::gaussSeidel;
            view.sweeps = level.sweeps;
            view.coarsest = level.coarsest;
            view.aggregate = level.aggregate.data();
            view.coarseSize = level.coarseSize;
            view.hasProlongation = level.hasProlongation;
            view.prolongation = prolongation[k].view();
            view.residual = level.residualByColumns ? LevelResidual::byColumnsDescending
                                                    : LevelResidual::byRows;
            if (level.coarsest) {
                DirectSolve<Index>& solve = view.solve;
                solve.kind = level.kind == 'c'   ? DirectSolveKind::cholesky
                             : level.kind == 'd' ? DirectSolveKind::dense
                                                 : DirectSolveKind::lu;
                solve.n = level.a.n;
                solve.upper = upper[k].view();
                solve.lower = lower[k].view();
                solve.inverse = level.inverse.data();
                solve.rowOrder = level.p.data();
                solve.columnOrder = level.q.data();
            }
            views.push_back(view);
        }
        return views;
    }
};

/// Aggregates of three unknowns each (the last may hold fewer), in a random
/// numbering, and their Galerkin products, until a level is of at most
/// coarsestOrder unknowns, from `first` (n x n, symmetric where the recipe
/// says so).
template <typename Index>
TestHierarchy<Index> makeHierarchy(const HierarchyRecipe& recipe, const TestColumns<Index>& first) {
    std::mt19937 random(recipe.seed);
    TestHierarchy<Index> h;
    reference::DenseMatrix current = denseOf(first);
    for (;;) {
        reference::HierarchyLevel level;
        const int32_t n = current.n;
        level.a = current;
        level.hasTransposed = !recipe.symmetric;
        if (level.hasTransposed) {
            level.transposed = transposeOf(current);
        }
        level.l1Jacobi = recipe.l1Jacobi;
        level.sweeps = recipe.sweeps;
        if (n <= recipe.coarsestOrder) {
            factorCoarsest(level, recipe.coarsest, random);
        } else {
            const std::vector<double> order = randomOrder(n, random);
            level.aggregate.assign(static_cast<size_t>(n), 0.0);
            for (int32_t k = 0; k < n; ++k) {
                level.aggregate[static_cast<size_t>(order[k]) - 1] = k / 3 + 1;
            }
            level.coarseSize = (n + 2) / 3;
            current = recipe.prolongation
                          ? prolongedOperator(level, recipe.symmetric, random)
                          : reference::galerkinProduct(current, level.aggregate, level.coarseSize);
        }
        h.a.push_back(columnsOfDense<Index>(level.a));
        h.transposed.push_back(columnsOfDense<Index>(level.transposed));
        h.upper.push_back(columnsOfDense<Index>(level.upper));
        h.lower.push_back(columnsOfDense<Index>(level.lower));
        h.prolongation.push_back(columnsOfProlongation<Index>(level));
        const bool last = level.coarsest;
        h.plain.push_back(std::move(level));
        if (last) {
            return h;
        }
    }
}

/// The same from a random matrix of the recipe's order, symmetric or not.
template <typename Index>
TestHierarchy<Index> makeHierarchy(const HierarchyRecipe& recipe) {
    return makeHierarchy<Index>(
        recipe, recipe.symmetric ? randomSymmetric<Index>(recipe.n, 3 * recipe.n, recipe.seed)
                                 : randomGeneral<Index>(recipe.n, 3 * recipe.n, recipe.seed));
}

/// The hierarchies of the tests: each smoother, symmetric and not, each
/// coarsest solve, several levels and one, aggregates and prolongations.
inline std::vector<HierarchyRecipe> hierarchyRecipes() {
    return {
        {"symmetric, Gauss-Seidel, Cholesky", 150, true, false, 1, 'c', 8, 1},
        {"symmetric, l1-Jacobi x2, dense", 120, true, true, 2, 'd', 8, 2},
        {"symmetric, no sweeps, dense", 60, true, false, 0, 'd', 8, 3},
        {"not symmetric, Gauss-Seidel, LU", 150, false, false, 1, 'l', 8, 4},
        {"not symmetric, l1-Jacobi, dense", 100, false, true, 1, 'd', 8, 5},
        {"one level, Cholesky", 12, true, false, 1, 'c', 20, 6},
        {"one level, LU", 12, false, false, 1, 'l', 20, 7},
        {"symmetric, Gauss-Seidel x2, dense", 130, true, false, 2, 'd', 8, 8},
        {"symmetric, prolongation, Gauss-Seidel, Cholesky", 150, true, false, 1, 'c', 8, 9, true},
        {"not symmetric, prolongation, l1-Jacobi, LU", 120, false, true, 1, 'l', 8, 10, true},
    };
}

inline std::vector<double> awkwardVector(int32_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<double> v(static_cast<size_t>(n));
    for (double& element : v) {
        element = awkwardValue(random);
    }
    return v;
}

}  // namespace coarsen::testing
