/*
 * Coarse-matrix products, a smoothed prolongation and point smoothers, worked out with dense loops
 * by free functions that share no state. Matrices carry a stored flag beside each value, and an
 * element whose flag is unset stays out of the sums. Loop order fixes the order of additions and
 * so the rounding, which makes it part of the result. The prolongation that jacobiProlongation
 * returns has the form prolongationProduct takes as P, while galerkinProduct works straight from
 * the aggregate numbers. Both Gauss-Seidel functions update x in place through relax; l1Jacobi
 * computes each sweep from the previous x alone.
 */
#include "multilevel_reference.hpp"

#include <cmath>

namespace coarsen::reference {

DenseMatrix galerkinProduct(const DenseMatrix& a, const std::vector<double>& aggregate,
                            int32_t nc) {
    DenseMatrix coarse(nc);
    for (int32_t j = 0; j < a.n; ++j) {
        for (int32_t i = 0; i < a.n; ++i) {
            const int32_t row = static_cast<int32_t>(aggregate[i]);
            const int32_t column = static_cast<int32_t>(aggregate[j]);
            // An aggregate of 0 has to be skipped before the row - 1 and column - 1 below. With
            // aggregate {1, 1, 2}, A(0, 2) lands in coarse (0, 1).
            if (!a.stored[a.at(i, j)] || row == 0 || column == 0) {
                continue;
            }
            const size_t place = coarse.at(row - 1, column - 1);
            if (coarse.stored[place]) {
                coarse.value[place] += a.value[a.at(i, j)];
            } else {
                coarse.value[place] = a.value[a.at(i, j)];
                coarse.stored[place] = 1;
            }
        }
    }
    // Zeros are dropped only once all terms are in, because a partial sum may pass through zero
    // and grow again: 2 - 2 + 3 must stay stored as 3.
    for (size_t place = 0; place < coarse.value.size(); ++place) {
        if (coarse.stored[place] && coarse.value[place] == 0.0) {
            coarse.stored[place] = 0;
            // A sum of -0.0 also compares equal to 0.0; this write leaves +0.0 in the unstored
            // element.
            coarse.value[place] = 0.0;
        }
    }
    return coarse;
}

DenseMatrix prolongationProduct(const DenseMatrix& a, const DenseRectangle& p, bool upperMirrored) {
    const int32_t n = a.n;
    DenseMatrix coarse(p.cols);
    for (int32_t J = 0; J < p.cols; ++J) {
        // w is column J of A * P. kept marks the rows that received a term, so a row without one
        // differs from a row whose terms cancelled.
        std::vector<double> w(static_cast<size_t>(n), 0.0);
        std::vector<char> kept(static_cast<size_t>(n), 0);
        for (int32_t j = 0; j < n; ++j) {
            for (int32_t i = 0; i < n; ++i) {
                if (!p.stored[p.at(j, J)] || !a.stored[a.at(i, j)]) {
                    continue;
                }
                const double term = a.value[a.at(i, j)] * p.value[p.at(j, J)];
                w[i] = kept[i] ? w[i] + term : term;
                kept[i] = 1;
            }
        }
        for (int32_t I = 0; I < p.cols; ++I) {
            if (upperMirrored && I > J) {
                break;
            }
            bool stored = false;
            double sum = 0.0;
            for (int32_t i = 0; i < n; ++i) {
                // A w(i) that cancelled to zero counts as absent, so it cannot start a sum.
                if (!kept[i] || w[i] == 0.0 || !p.stored[p.at(i, I)]) {
                    continue;
                }
                const double term = p.value[p.at(i, I)] * w[i];
                sum = stored ? sum + term : term;
                stored = true;
            }
            if (stored && sum != 0.0) {
                coarse.value[coarse.at(I, J)] = sum;
                coarse.stored[coarse.at(I, J)] = 1;
                if (upperMirrored) {
                    coarse.value[coarse.at(J, I)] = sum;
                    coarse.stored[coarse.at(J, I)] = 1;
                }
            }
        }
    }
    return coarse;
}

DenseRectangle jacobiProlongation(const DenseMatrix& a, const DenseMatrix& s,
                                  const std::vector<double>& aggregate, int32_t nc, double omega,
                                  std::vector<double>& lumpedDiagonal) {
    const int32_t n = a.n;
    // The pattern of F: an off-diagonal element counts only if it is stored and nonzero in both a
    // and s. The values always come from a; s only selects.
    auto strong = [&](int32_t i, int32_t j) {
        return i != j && a.stored[a.at(i, j)] && a.value[a.at(i, j)] != 0.0 &&
               s.stored[s.at(i, j)] && s.value[s.at(i, j)] != 0.0;
    };
    DenseRectangle p(n, nc);
    lumpedDiagonal.assign(static_cast<size_t>(n), 0.0);
    const double own = 1.0 - omega;
    for (int32_t i = 0; i < n; ++i) {
        double sumA = 0.0;
        double sumF = 0.0;
        for (int32_t j = 0; j < n; ++j) {
            if (a.stored[a.at(i, j)]) {
                sumA = sumA + a.value[a.at(i, j)];
            }
            if (strong(i, j)) {
                sumF = sumF + a.value[a.at(i, j)];
            }
        }
        // The diagonal and the entries outside F remain in this difference. For a row 4, -1 (in
        // F), -0.5 (not in F), sumA is 2.5, sumF is -1 and the result is 3.5.
        lumpedDiagonal[i] = sumA - sumF;
        const double d = omega / lumpedDiagonal[i];
        // Starting at K = 1 means a node with aggregate 0 matches no column, neither as a
        // neighbour nor as row i itself.
        for (int32_t K = 1; K <= nc; ++K) {
            bool hasF = false;
            double fp = 0.0;
            for (int32_t j = 0; j < n; ++j) {
                if (strong(i, j) && static_cast<int32_t>(aggregate[j]) == K) {
                    fp = hasF ? fp + a.value[a.at(i, j)] : a.value[a.at(i, j)];
                    hasF = true;
                }
            }
            const double x = hasF && fp != 0.0 ? d * fp : 0.0;
            const bool hasX = x != 0.0;
            const bool hasY = static_cast<int32_t>(aggregate[i]) == K && own != 0.0;
            if (!hasX && !hasY) {
                continue;
            }
            // With omega = 0.7, D = 3.5 and fp = -1, x is about -0.2: the entry is about 0.5 in
            // node i's own aggregate and 0.2 in a neighbouring one.
            const double entry = hasX && hasY ? own - x : (hasX ? -x : own);
            if (entry != 0.0) {
                p.value[p.at(i, K - 1)] = entry;
                p.stored[p.at(i, K - 1)] = 1;
            }
        }
    }
    return p;
}

namespace {

// With `ahead` false (a forward pass from zero), the entries j > i are left
// out.
void relax(const DenseMatrix& a, const std::vector<double>& b, std::vector<double>& x, int32_t i,
           bool forward, bool ahead = true) {
    // x is read and written in place, so rows done earlier in the pass already contribute their
    // new values. The elements come from column i, which equals row i only when a is symmetric.
    double r = b[i];
    auto subtract = [&](int32_t j) {
        if (a.stored[a.at(j, i)]) {
            r = r - a.value[a.at(j, i)] * x[j];
        }
    };
    if (forward) {
        for (int32_t j = i + 1; ahead && j < a.n; ++j) {
            subtract(j);
        }
        for (int32_t j = 0; j < i; ++j) {
            subtract(j);
        }
    } else {
        // Going back visits the columns in exactly the reverse of the forward order, so the
        // subtractions round in that order.
        for (int32_t j = i - 1; j >= 0; --j) {
            subtract(j);
        }
        for (int32_t j = a.n - 1; j > i; --j) {
            subtract(j);
        }
    }
    // Multiplying by the reciprocal rounds twice and can differ in the last bit from r / A(i, i),
    // so the two forms are not interchangeable in a bitwise comparison.
    x[i] = r * (1.0 / a.value[a.at(i, i)]);
}

}  // namespace

std::vector<double> symmetricGaussSeidel(const DenseMatrix& a, const std::vector<double>& b,
                                         std::vector<double> x, int32_t sweeps) {
    for (int32_t sweep = 0; sweep < sweeps; ++sweep) {
        for (int32_t i = 0; i < a.n; ++i) {
            relax(a, b, x, i, true);
        }
        for (int32_t i = a.n - 1; i >= 0; --i) {
            relax(a, b, x, i, false);
        }
    }
    return x;
}

std::vector<double> symmetricGaussSeidelFromZero(const DenseMatrix& a, const std::vector<double>& b,
                                                 int32_t sweeps) {
    std::vector<double> x(b.size(), 0.0);
    // Without this return, a request for no sweeps would still run the two passes below.
    if (sweeps == 0) {
        return x;
    }
    for (int32_t i = 0; i < a.n; ++i) {
        relax(a, b, x, i, true, false);
    }
    // The back pass needs the entries on both sides, since the forward pass has filled all of x.
    // Together they make up the first sweep, hence sweeps - 1 below.
    for (int32_t i = a.n - 1; i >= 0; --i) {
        relax(a, b, x, i, false);
    }
    return symmetricGaussSeidel(a, b, x, sweeps - 1);
}

std::vector<double> l1Jacobi(const DenseMatrix& a, const std::vector<double>& b,
                             std::vector<double> x, int32_t sweeps) {
    for (int32_t sweep = 0; sweep < sweeps; ++sweep) {
        // Rows write to next and read x, so the result of a sweep does not depend on the order of
        // the rows.
        std::vector<double> next = x;
        for (int32_t i = 0; i < a.n; ++i) {
            double product = 0.0;
            double d = 0.0;
            for (int32_t j = 0; j < a.n; ++j) {
                if (a.stored[a.at(i, j)]) {
                    product = product + a.value[a.at(i, j)] * x[j];
                    // The diagonal is part of d as well. For a row 4, -1, -1 with b = 3 and x = 0,
                    // d is 6 and the new x(i) is 0.5.
                    d = d + std::fabs(a.value[a.at(i, j)]);
                }
            }
            next[i] = x[i] + (b[i] - product) / d;
        }
        x = next;
    }
    return x;
}

}  // namespace coarsen::reference
