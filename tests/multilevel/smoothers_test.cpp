// Symmetric Gauss-Seidel and l1-Jacobi sweeps against the plain loops kept
// in the tests, bit for bit, in the hosts' index types; and the sweep that
// runs on a plan and forms the residual as it goes against the sweep and
// the plain residual apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cycle_reference.hpp"
#include "gauss_seidel.hpp"
#include "l1_jacobi.hpp"
#include "multilevel_cases.hpp"

namespace {

using namespace coarsen;
using namespace coarsen::testing;

std::vector<double> randomVector(int32_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<double> v(static_cast<size_t>(n));
    for (double& element : v) {
        element = awkwardValue(random);
    }
    return v;
}

template <typename Index>
std::vector<double> gaussSeidel(const TestColumns<Index>& a, const std::vector<double>& b,
                                std::vector<double> x, int32_t sweeps) {
    for (int32_t sweep = 0; sweep < sweeps; ++sweep) {
        EXPECT_EQ(symmetricGaussSeidelSweep(a.view(), b.data(), x.data()), allDiagonalsNonzero);
    }
    return x;
}

// Sweeps on the matrix's plan (with the diagonals kept and without), from
// `start` and from zero (start then holding values the sweeps must not
// read): the last of `sweeps` alone, and forming the residual as it goes in
// each order. x as the plain loops leave it, and b - A x as they sum it, by
// rows reading each column as its row as the sweep does (so of A' for a
// matrix that is not symmetric), by columns of A itself.
template <typename Index>
void expectPlannedSweeps(const TestColumns<Index>& a, const std::vector<double>& b,
                         const std::vector<double>& start, int32_t sweeps,
                         const std::string& what) {
    const reference::DenseMatrix dense = denseOf(a);
    for (bool keepDiagonals : {true, false}) {
        SweepPlan<Index> plan;
        ASSERT_EQ(planSweeps(a.view(), keepDiagonals, plan), allDiagonalsNonzero) << what;
        EXPECT_EQ(plan.bandwidth, bandwidthOf(a.view())) << what;
        for (bool fromZero : {false, true}) {
            const std::string how = what + (keepDiagonals ? "" : ", diagonals not kept") +
                                    (fromZero ? ", from zero" : "");
            const std::vector<double> expected =
                fromZero ? reference::symmetricGaussSeidelFromZero(dense, b, sweeps)
                         : reference::symmetricGaussSeidel(dense, b, start, sweeps);
            std::vector<double> x = start;
            for (int32_t sweep = 1; sweep < sweeps; ++sweep) {
                symmetricGaussSeidelSweep(a.view(), plan, b.data(), x.data(),
                                          fromZero && sweep == 1);
            }
            const bool lastFromZero = fromZero && sweeps == 1;
            std::vector<double> y = x;
            symmetricGaussSeidelSweep(a.view(), plan, b.data(), y.data(), lastFromZero);
            expectSameBits(y, expected, how);
            for (ResidualOrder order :
                 {ResidualOrder::byRows, ResidualOrder::byColumnsDescending}) {
                const bool byRows = order == ResidualOrder::byRows;
                const std::string name = how + (byRows ? ", by rows" : ", by columns");
                y = x;
                std::vector<double> rest(static_cast<size_t>(a.n));
                symmetricGaussSeidelSweepWithResidual(a.view(), plan, b.data(), y.data(),
                                                      rest.data(), order, lastFromZero);
                expectSameBits(y, expected, name + ", x");
                expectSameBits(rest,
                               byRows ? reference::residualByRows(dense, b, y)
                                      : reference::residualByColumns(dense, b, y),
                               name + ", residual");
            }
        }
    }
}

template <typename Index>
std::vector<double> jacobi(const TestColumns<Index>& a, const std::vector<double>& b,
                           std::vector<double> x, int32_t sweeps) {
    L1JacobiWorkspace workspace;
    for (int32_t sweep = 0; sweep < sweeps; ++sweep) {
        l1JacobiSweep(a.view(), b.data(), x.data(), workspace);
    }
    return x;
}

template <typename Index>
void expectBothSmoothers(const TestColumns<Index>& a, uint32_t seed, const std::string& name) {
    const std::vector<double> b = randomVector(a.n, seed);
    const std::vector<double> x = randomVector(a.n, seed + 1);
    const reference::DenseMatrix dense = denseOf(a);
    for (int32_t sweeps : {1, 3}) {
        const std::string what = name + ", " + std::to_string(sweeps) + " sweep(s)";
        expectSameBits(gaussSeidel(a, b, x, sweeps),
                       reference::symmetricGaussSeidel(dense, b, x, sweeps),
                       what + ", Gauss-Seidel");
        expectSameBits(jacobi(a, b, x, sweeps), reference::l1Jacobi(dense, b, x, sweeps),
                       what + ", l1-Jacobi");
        expectPlannedSweeps(a, b, x, sweeps, what + ", Gauss-Seidel");
    }
}

template <typename Index>
void randomCases() {
    for (int32_t n : {1, 2, 3, 5, 40}) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            const std::string name = "n = " + std::to_string(n) + ", seed " + std::to_string(seed);
            expectBothSmoothers(randomSymmetric<Index>(n, 2 * n, seed), seed, name + ", symmetric");
            // Not symmetric: Gauss-Seidel reads the columns as rows (the
            // sweeps of A.'), l1-Jacobi the rows of A.
            expectBothSmoothers(randomGeneral<Index>(n, 3 * n, seed), seed, name + ", general");
        }
    }
    expectBothSmoothers(columnsFromRows<Index>(gridLaplacian2d(6, 5)), 9, "grid");
}

TEST(Smoothers, MatchThePlainLoopsBitForBit) {
    randomCases<int32_t>();  // MATLAB's compatible API
    randomCases<int64_t>();  // Octave
    randomCases<size_t>();   // MATLAB
}

TEST(SymmetricGaussSeidel, ReportsTheFirstRowWithoutAUsableDiagonal) {
    struct Case {
        const char* name;
        std::vector<Triple> entries;
        int32_t n;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"missing in row 2", {{1, 1, 2}, {2, 1, 1}, {1, 2, 1}, {3, 3, 1}}, 3, 1},
        {"stored zero in row 3", {{1, 1, 2}, {2, 2, 1}, {3, 3, 0}}, 3, 2},
        {"an empty column", {{1, 1, 2}}, 2, 1},
        {"no rows", {}, 0, allDiagonalsNonzero},
    };
    for (const Case& c : cases) {
        const TestColumns<size_t> a = columnsFromTriples<size_t>(c.n, c.entries);
        std::vector<double> b(static_cast<size_t>(c.n), 1.0);
        std::vector<double> x(static_cast<size_t>(c.n), 0.0);
        EXPECT_EQ(symmetricGaussSeidelSweep(a.view(), b.data(), x.data()), c.expected) << c.name;
        // A plan that keeps the diagonals finds the row; one that does not
        // leaves it to the sweep.
        SweepPlan<size_t> plan;
        EXPECT_EQ(planSweeps(a.view(), true, plan), c.expected) << c.name << ", plan";
        EXPECT_EQ(planSweeps(a.view(), false, plan), allDiagonalsNonzero) << c.name;
        std::fill(x.begin(), x.end(), 0.0);
        EXPECT_EQ(symmetricGaussSeidelSweep(a.view(), plan, b.data(), x.data(), false), c.expected)
            << c.name << ", planned sweep";
        for (double element : x) {
            EXPECT_TRUE(std::isfinite(element)) << c.name << ": no division by the zero";
        }
    }
}

TEST(L1Jacobi, ARowWithoutNonzerosDividesByZeroAsTheFormulaDoes) {
    // Row 2 holds only a stored zero: d = 0, so x(2) = 0 + (1 - 0) / 0 = Inf.
    const TestColumns<size_t> a = columnsFromTriples<size_t>(2, {{1, 1, 2.0}, {2, 2, 0.0}});
    const std::vector<double> b = {1.0, 1.0};
    const std::vector<double> x = jacobi(a, b, {0.0, 0.0}, 1);
    expectSameBits(x, {0.5, std::numeric_limits<double>::infinity()}, "zero row");
}

}  // namespace
