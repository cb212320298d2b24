// The smoothed prolongation against the plain loops kept in the tests, in
// the three index types, and the cases that show which entries are strong
// and which zeros are dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jacobi_prolongation.hpp"
#include "multilevel_cases.hpp"

namespace {

using namespace coarsen;
using namespace coarsen::testing;

struct Smoothed {
    TestRectangle<size_t> p;
    std::vector<double> lumpedDiagonal;
};

// P and D in the hosts' form: computed, then written at the counted size
// into arrays filled with a mark, so that a place left out shows.
template <typename Index>
Smoothed smooth(const TestColumns<Index>& a, const TestColumns<Index>& s,
                const std::vector<double>& aggregate, int32_t nc, double omega) {
    JacobiWorkspace workspace;
    const size_t entries =
        computeJacobiProlongation(a.view(), s.view(), aggregate.data(), nc, omega, workspace);
    TestRectangle<Index> p;
    p.rows = a.n;
    p.cols = nc;
    p.columnStart.assign(static_cast<size_t>(nc) + 1, static_cast<Index>(77));
    p.rowIndex.assign(entries, static_cast<Index>(77));
    p.value.assign(entries, -77.0);
    std::vector<double> lumped(static_cast<size_t>(a.n), -77.0);
    writeJacobiProlongation(
        workspace,
        CompressedColumnsOut<Index>{p.columnStart.data(), p.rowIndex.data(), p.value.data()},
        lumped.data());
    Smoothed result;
    result.p.rows = p.rows;
    result.p.cols = p.cols;
    result.p.columnStart.assign(p.columnStart.begin(), p.columnStart.end());
    result.p.rowIndex.assign(p.rowIndex.begin(), p.rowIndex.end());
    result.p.value = p.value;
    result.lumpedDiagonal = lumped;
    return result;
}

// A valid result (offsets from 0 to the count, rows strictly ascending),
// bit for bit the reference's P and D.
template <typename Index>
void expectReference(const TestColumns<Index>& a, const TestColumns<Index>& s,
                     const std::vector<double>& aggregate, int32_t nc, double omega,
                     const std::string& name) {
    const Smoothed result = smooth(a, s, aggregate, nc, omega);
    const TestRectangle<size_t>& p = result.p;
    ASSERT_EQ(p.columnStart[0], 0u) << name;
    ASSERT_EQ(p.columnStart[nc], p.rowIndex.size()) << name;
    for (int32_t column = 0; column < nc; ++column) {
        ASSERT_LE(p.columnStart[column], p.columnStart[column + 1]) << name;
        for (size_t e = p.columnStart[column]; e < p.columnStart[column + 1]; ++e) {
            ASSERT_LT(p.rowIndex[e], static_cast<size_t>(a.n)) << name;
            if (e > p.columnStart[column]) {
                ASSERT_LT(p.rowIndex[e - 1], p.rowIndex[e]) << name << ": column " << column;
            }
        }
    }
    std::vector<double> expectedDiagonal;
    const reference::DenseRectangle expected = reference::jacobiProlongation(
        denseOf(a), denseOf(s), aggregate, nc, omega, expectedDiagonal);
    const reference::DenseRectangle actual = denseOf(p);
    EXPECT_EQ(actual.stored, expected.stored) << name << ": the stored places differ";
    expectSameBits(actual.value, expected.value, name + ": P");
    expectSameBits(result.lumpedDiagonal, expectedDiagonal, name + ": D");
}

template <typename Index>
void randomCases() {
    for (int32_t n : {1, 2, 3, 5, 17, 60}) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            const int32_t nc = 1 + static_cast<int32_t>(seed * 5 % static_cast<uint32_t>(n + 1));
            const std::vector<double> aggregate = randomAggregates(n, nc, seed);
            for (double omega : {2.0 / 3.0, 1.0, 0.0, -0.3}) {
                const std::string name = "n = " + std::to_string(n) + ", seed " +
                                         std::to_string(seed) + ", omega " + std::to_string(omega);
                // S of its own pattern, some of its stored values zero.
                expectReference(randomGeneral<Index>(n, 3 * n, seed),
                                randomGeneral<Index>(n, 3 * n, seed + 50), aggregate, nc, omega,
                                name + ", general");
                const TestColumns<Index> a = randomSymmetric<Index>(n, 2 * n, seed);
                expectReference(a, a, aggregate, nc, omega, name + ", symmetric, S = A");
            }
        }
    }
}

TEST(JacobiProlongation, MatchesThePlainLoopsOnRandomMatrices) {
    randomCases<int32_t>();  // MATLAB's compatible API
    randomCases<int64_t>();  // Octave
    randomCases<size_t>();   // MATLAB
}

TEST(JacobiProlongation, MatchesThePlainLoopsOnAGridInPairs) {
    const TestColumns<size_t> a = columnsFromRows<size_t>(gridLaplacian2d(9, 7));
    std::vector<double> aggregate(63);
    for (int32_t i = 0; i < 63; ++i) {
        aggregate[i] = i / 2 + 1;
    }
    expectReference(a, a, aggregate, 32, 2.0 / 3.0, "grid in pairs");
}

TEST(JacobiProlongation, TakesTheStrongEntriesAndDropsZeros) {
    struct Case {
        const char* name;
        std::vector<Triple> a;
        std::vector<Triple> s;
        std::vector<double> aggregate;
        int32_t nc;
        double omega;
        std::vector<double> expectedValues;  // column-major stored values of P
        std::vector<size_t> expectedRows;
        std::vector<double> expectedDiagonal;
    };
    const std::vector<Case> cases = {
        // Row 1: D = (2 - 1) - (-1) = 2, X = 0.5 / 2 * -1 = -0.25 toward
        // aggregate 2; row 2 alike; each own entry 0.5.
        {"a strong pair of two aggregates",
         {{1, 1, 2}, {2, 1, -1}, {1, 2, -1}, {2, 2, 2}},
         {{2, 1, 1}, {1, 2, 1}},
         {1, 2},
         2,
         0.5,
         {0.5, 0.25, 0.25, 0.5},
         {0, 1, 0, 1},
         {2, 2}},
        // S's stored zero and its diagonal make nothing strong: P = 0.5 P0,
        // D = the row sums.
        {"a stored zero of S is weak, the diagonal never strong",
         {{1, 1, 2}, {2, 1, -1}, {1, 2, -1}, {2, 2, 2}},
         {{1, 1, 1}, {2, 1, 0}, {1, 2, 0}, {2, 2, 1}},
         {1, 2},
         2,
         0.5,
         {0.5, 0.5},
         {0, 1},
         {1, 1}},
        // Row 1's strong entries toward aggregate 2 cancel: F * P0 stores no
        // (1, 2), so P(1, 2) is absent.
        {"a zero sum of F * P0 is not stored",
         {{1, 1, 4}, {2, 1, 1}, {1, 2, 1}, {2, 2, 4}, {1, 3, -1}, {3, 3, 4}, {3, 1, -1}},
         {{2, 1, 1}, {1, 2, 1}, {3, 1, 1}, {1, 3, 1}},
         {1, 2, 2},
         2,
         0.5,
         {0.5, -0.125, 0.125, 0.5, 0.5},
         {0, 1, 2, 1, 2},
         {4, 4, 4}},
        // Row 1: D = 2 - 1 = 1, X = 0.5 * 1 = 0.5 in its own aggregate:
        // 0.5 - 0.5 = 0, not stored.
        {"an own entry that cancels is not stored",
         {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}, {2, 2, 1}},
         {{2, 1, 1}, {1, 2, 1}},
         {1, 1},
         1,
         0.5,
         {},
         {},
         {1, 1}},
        {"a node in no aggregate has an empty row",
         {{1, 1, 2}, {2, 1, -1}, {1, 2, -1}, {2, 2, 2}},
         {{2, 1, 1}, {1, 2, 1}},
         {0, 1},
         1,
         0.5,
         {0.25, 0.5},
         {0, 1},
         {2, 2}},
    };
    for (const Case& c : cases) {
        const int32_t n = static_cast<int32_t>(c.aggregate.size());
        const Smoothed result =
            smooth(columnsFromTriples<size_t>(n, c.a), columnsFromTriples<size_t>(n, c.s),
                   c.aggregate, c.nc, c.omega);
        expectSameBits(result.p.value, c.expectedValues, c.name);
        EXPECT_EQ(result.p.rowIndex, c.expectedRows) << c.name;
        expectSameBits(result.lumpedDiagonal, c.expectedDiagonal, c.name);
    }
}

}  // namespace
