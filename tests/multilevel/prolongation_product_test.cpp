// The coarse operator of a sparse prolongation against the plain loops kept
// in the tests, in the three index types and both parts, and the cases that
// show its summation order, its dropped zeros and its mirror.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "multilevel_cases.hpp"
#include "prolongation_product.hpp"

namespace {

using namespace coarsen;
using namespace coarsen::testing;

// Ac in the hosts' form: computed, then written at the size it returned.
template <typename Index>
TestColumns<Index> product(const TestColumns<Index>& a, const TestRectangle<Index>& p,
                           ProductPart part) {
    ProlongationWorkspace workspace;
    InterruptCheck interrupt;
    const size_t entries =
        computeProlongationProduct(a.view(), p.view(), part, workspace, interrupt);
    TestColumns<Index> ac;
    ac.n = p.cols;
    // Filled with a mark, so that a place the write leaves out shows.
    ac.columnStart.assign(static_cast<size_t>(p.cols) + 1, static_cast<Index>(77));
    ac.rowIndex.assign(entries, static_cast<Index>(77));
    ac.value.assign(entries, -77.0);
    writeProlongationProduct(
        workspace,
        CompressedColumnsOut<Index>{ac.columnStart.data(), ac.rowIndex.data(), ac.value.data()});
    return ac;
}

// The result is a valid matrix of the counted size (offsets from 0 to the
// count, rows strictly ascending) and equals the reference bit for bit.
template <typename Index>
void expectReference(const TestColumns<Index>& a, const TestRectangle<Index>& p, ProductPart part,
                     const std::string& name) {
    const TestColumns<Index> ac = product(a, p, part);
    const int32_t nc = p.cols;
    ASSERT_EQ(ac.columnStart[0], static_cast<Index>(0)) << name;
    ASSERT_EQ(static_cast<size_t>(ac.columnStart[nc]), ac.rowIndex.size()) << name;
    for (int32_t column = 0; column < nc; ++column) {
        ASSERT_LE(ac.columnStart[column], ac.columnStart[column + 1]) << name;
        for (Index e = ac.columnStart[column]; e < ac.columnStart[column + 1]; ++e) {
            ASSERT_LT(static_cast<int32_t>(ac.rowIndex[e]), nc) << name;
            if (e > ac.columnStart[column]) {
                ASSERT_LT(ac.rowIndex[e - 1], ac.rowIndex[e]) << name << ": column " << column;
            }
        }
    }
    const reference::DenseMatrix expected =
        reference::prolongationProduct(denseOf(a), denseOf(p), part == ProductPart::upperMirrored);
    const reference::DenseMatrix actual = denseOf(ac);
    EXPECT_EQ(actual.stored, expected.stored) << name << ": the stored places differ";
    expectSameBits(actual.value, expected.value, name);
}

template <typename Index>
void randomCases() {
    for (int32_t n : {1, 2, 3, 5, 17, 60}) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            const int32_t nc = 1 + static_cast<int32_t>(seed * 5 % static_cast<uint32_t>(n + 1));
            const std::string name = "n = " + std::to_string(n) + ", seed " + std::to_string(seed);
            const TestRectangle<Index> p = randomProlongation<Index>(n, nc, seed);
            for (ProductPart part : {ProductPart::whole, ProductPart::upperMirrored}) {
                const std::string partName =
                    part == ProductPart::whole ? ", whole" : ", upper mirrored";
                expectReference(randomGeneral<Index>(n, 3 * n, seed), p, part,
                                name + ", general" + partName);
                expectReference(randomSymmetric<Index>(n, 2 * n, seed), p, part,
                                name + ", symmetric" + partName);
            }
        }
    }
}

TEST(ProlongationProduct, MatchesThePlainLoopsOnRandomMatrices) {
    randomCases<int32_t>();  // MATLAB's compatible API
    randomCases<int64_t>();  // Octave
    randomCases<size_t>();   // MATLAB
}

// A 9 x 7 grid with pairs along its rows, P smoothed by one damped Jacobi
// step of A (the solver's prolongation): rows spanning several aggregates.
TEST(ProlongationProduct, MatchesThePlainLoopsOnASmoothedGridProlongation) {
    const TestColumns<size_t> a = columnsFromRows<size_t>(gridLaplacian2d(9, 7));
    const TestRectangle<size_t> p = smoothedPairs(a, 2.0 / 3.0);
    expectReference(a, p, ProductPart::whole, "smoothed grid, whole");
    expectReference(a, p, ProductPart::upperMirrored, "smoothed grid, upper mirrored");
}

TEST(ProlongationProduct, SumsInItsOrderDropsZerosAndMirrors) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        int32_t n;
        std::vector<Triple> a;
        int32_t nc;
        std::vector<Triple> p;
        ProductPart part;
        std::vector<double> expectedValues;  // column-major stored values of Ac
        std::vector<size_t> expectedRows;
        std::vector<size_t> expectedStarts;
    };
    const std::vector<Case> cases = {
        // W = A * 1 = [1e16; 1; -1e16] is touched in the order 3, 1, 2 (A's
        // column 1, then column 3); summed over rows ascending it is 0, in
        // that order it would be 1.
        {"the second sum over rows ascending, its zero dropped",
         3,
         {{3, 1, -1e16}, {1, 3, 1e16}, {2, 3, 1.0}},
         1,
         {{1, 1, 1.0}, {2, 1, 1.0}, {3, 1, 1.0}},
         ProductPart::whole,
         {},
         {},
         {0, 0}},
        // W(1) = 1e16 + 1 - 1e16 summed over P's rows ascending: 0, dropped.
        {"the first sum over P's rows ascending",
         3,
         {{1, 1, 1e16}, {1, 2, 1.0}, {1, 3, -1e16}},
         1,
         {{1, 1, 1.0}, {2, 1, 1.0}, {3, 1, 1.0}},
         ProductPart::whole,
         {},
         {},
         {0, 0}},
        // A * P(:, 1) = 0 is not stored, so the infinite P(1, 2) meets no
        // zero of W: Ac(2, 1) is not NaN but absent.
        {"a zero of A * P takes no part",
         2,
         {{1, 1, 1}, {2, 1, 1}, {1, 2, -1}, {2, 2, -1}},
         2,
         {{1, 1, 1}, {2, 1, 1}, {1, 2, inf}},
         ProductPart::whole,
         {inf, inf},
         {0, 1},
         {0, 0, 2}},
        // A not symmetric: the mirror copies the upper triangle's bits.
        {"the upper triangle mirrored",
         2,
         {{1, 1, 2}, {2, 1, 5}, {1, 2, 3}, {2, 2, 7}},
         2,
         {{1, 1, 1}, {2, 2, 1}},
         ProductPart::upperMirrored,
         {2, 3, 3, 7},
         {0, 1, 0, 1},
         {0, 2, 4}},
        {"the same, whole",
         2,
         {{1, 1, 2}, {2, 1, 5}, {1, 2, 3}, {2, 2, 7}},
         2,
         {{1, 1, 1}, {2, 2, 1}},
         ProductPart::whole,
         {2, 5, 3, 7},
         {0, 1, 0, 1},
         {0, 2, 4}},
        {"an empty column of P: an empty row and column",
         2,
         {{1, 1, 2}, {2, 2, 3}},
         3,
         {{1, 1, 1}, {2, 3, 1}},
         ProductPart::upperMirrored,
         {2, 3},
         {0, 2},
         {0, 1, 1, 2}},
        {"no columns", 1, {{1, 1, 2}}, 0, {}, ProductPart::upperMirrored, {}, {}, {0}},
        {"no rows", 0, {}, 2, {}, ProductPart::whole, {}, {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const TestColumns<size_t> ac =
            product(columnsFromTriples<size_t>(c.n, c.a),
                    rectangleFromTriples<size_t>(c.n, c.nc, c.p), c.part);
        expectSameBits(ac.value, c.expectedValues, c.name);
        EXPECT_EQ(ac.rowIndex, c.expectedRows) << c.name;
        EXPECT_EQ(ac.columnStart, c.expectedStarts) << c.name;
    }
}

}  // namespace
