// The coarse operator against the plain sum kept in the tests, in both index
// types, and the cases that show its summation order and its dropped zeros.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "galerkin_product.hpp"
#include "multilevel_cases.hpp"

namespace {

using namespace coarsen;
using namespace coarsen::testing;

// Ac in the hosts' form, computed into the workspace, then written at the
// counted size.
template <typename Index>
struct CoarseResult {
    // Kept apart from the matrix so that the count returned by the first step can be compared with
    // the last column offset written by the second.
    size_t counted = 0;
    TestColumns<Index> matrix;
};

template <typename Index>
CoarseResult<Index> galerkin(const TestColumns<Index>& a, const std::vector<double>& aggregate,
                             int32_t nc) {
    // Carries the finished product from the computing call to the writing call, which is given no
    // other input. Both calls must therefore use this same object, in this order.
    GalerkinWorkspace workspace;
    CoarseResult<Index> result;
    result.counted = computeGalerkinProduct(a.view(), aggregate.data(), nc, workspace);
    result.matrix.n = nc;
    // One offset more than there are columns, so nc = 0 still gives one element. The cast comes
    // before the addition, which is then done in size_t.
    result.matrix.columnStart.assign(static_cast<size_t>(nc) + 1, 0);
    // Sized by the count alone, as a gateway would size its result: the writing step has room for
    // exactly that many entries, and for none when the count is 0.
    result.matrix.rowIndex.assign(result.counted, 0);
    result.matrix.value.assign(result.counted, 0.0);
    writeGalerkinProduct(workspace, CompressedColumnsOut<Index>{result.matrix.columnStart.data(),
                                                                result.matrix.rowIndex.data(),
                                                                result.matrix.value.data()});
    return result;
}

// The result equals the reference entry for entry, bit for bit, with rows
// strictly ascending in every column and the entries matching the count.
template <typename Index>
void expectReference(const TestColumns<Index>& a, const std::vector<double>& aggregate, int32_t nc,
                     const std::string& name) {
    const CoarseResult<Index> result = galerkin(a, aggregate, nc);
    const reference::DenseMatrix expected = reference::galerkinProduct(denseOf(a), aggregate, nc);
    const TestColumns<Index>& ac = result.matrix;
    // Stops here on a mismatch, because the loops below use the column offsets to index rowIndex
    // and value, both of which have counted elements.
    ASSERT_EQ(static_cast<size_t>(ac.columnStart[nc]), result.counted) << name;
    size_t expectedEntries = 0;
    for (int32_t column = 0; column < nc; ++column) {
        for (int32_t row = 0; row < nc; ++row) {
            // stored holds 1 for a stored place and 0 otherwise, so the sum is the number of
            // entries the reference keeps.
            expectedEntries += expected.stored[expected.at(row, column)];
        }
        for (Index e = ac.columnStart[column]; e < ac.columnStart[column + 1]; ++e) {
            const int32_t row = static_cast<int32_t>(ac.rowIndex[e]);
            // Must hold before the row is used to look up a place in the dense reference.
            ASSERT_TRUE(row >= 0 && row < nc) << name;
            // Strict ascent also rules out the same row twice in a column. The final count relies
            // on this.
            if (e > ac.columnStart[column]) {
                EXPECT_LT(ac.rowIndex[e - 1], ac.rowIndex[e]) << name << ": column " << column;
            }
            EXPECT_TRUE(expected.stored[expected.at(row, column)])
                << name << ": Ac(" << row + 1 << ", " << column + 1 << ") stored, not expected";
            EXPECT_TRUE(sameBitsOrBothNaN(ac.value[e], expected.value[expected.at(row, column)]))
                << name << ": Ac(" << row + 1 << ", " << column + 1 << ") = " << ac.value[e]
                << ", expected " << expected.value[expected.at(row, column)];
        }
    }
    // Closes the comparison. Every entry found was expected and none occurs twice, so equal counts
    // mean that no expected entry is missing.
    EXPECT_EQ(result.counted, expectedEntries) << name;
}

template <typename Index>
void randomCases() {
    for (int32_t n : {1, 2, 3, 5, 17, 60}) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            // Lies between 1 and n + 1, so there can be more aggregates than nodes. For n = 2,
            // seed 1 gives 1 + 7 % 3 = 2 and seed 2 gives 1 + 14 % 3 = 3, where at least one
            // aggregate has to stay empty.
            const int32_t nc = 1 + static_cast<int32_t>(seed * 7 % static_cast<uint32_t>(n + 1));
            const std::string name = "n = " + std::to_string(n) + ", seed " + std::to_string(seed);
            expectReference(randomGeneral<Index>(n, 3 * n, seed), randomAggregates(n, nc, seed), nc,
                            name + ", general");
            // The shifted seed keeps the symmetric case from reusing the seed of the general
            // case's aggregates.
            expectReference(randomSymmetric<Index>(n, 2 * n, seed),
                            randomAggregates(n, nc, seed + 100), nc, name + ", symmetric");
        }
    }
}

TEST(GalerkinProduct, MatchesThePlainSumOnRandomMatrices) {
    randomCases<int32_t>();  // MATLAB's compatible API
    randomCases<int64_t>();  // Octave
    randomCases<size_t>();   // MATLAB
}

TEST(GalerkinProduct, MatchesThePlainSumOnAGridWithPairs) {
    const TestColumns<size_t> a = columnsFromRows<size_t>(gridLaplacian2d(9, 7));
    std::vector<double> aggregate(63);
    for (int32_t i = 0; i < 63; ++i) {
        aggregate[i] = i / 2 + 1;  // pairs along the rows, across row ends too
    }
    // Here nc is 32 and not 31: the last node, 62, keeps its number 62 / 2 + 1 = 32 and forms an
    // aggregate by itself.
    expectReference(a, aggregate, 32, "grid in pairs");
}

// One aggregate over A = [1e16 -1e16; 1 0]: storage order sums
// (1e16 + 1) + -1e16 = 0, which is not stored; row order would give 1.
TEST(GalerkinProduct, SumsInStorageOrderAndDropsZeroSums) {
    struct Case {
        const char* name;
        // Rows and columns count from 1 here, while expectedRows below counts from 0, as the
        // compressed form does.
        std::vector<Triple> entries;
        std::vector<double> aggregate;
        int32_t nc;
        std::vector<double> expectedValues;  // column-major stored values of Ac
        std::vector<size_t> expectedRows;
    };
    // Neighbouring doubles near 1e16 lie 2 apart, so 1e16 + 1 rounds back to 1e16 and the 1 is
    // lost; added last, after the large terms have cancelled, it survives. With aggregates {0, 1}
    // only A(2, 2) = 7 has both its row and its column in an aggregate. With {1, 3} and nc = 3
    // nothing falls into aggregate 2, so the stored rows are 0 and 2. Infinity plus minus infinity
    // is NaN, which is not equal to zero and so is not dropped.
    const std::vector<Case> cases = {
        {"order decides, the zero sum dropped",
         {{1, 1, 1e16}, {2, 1, 1.0}, {1, 2, -1e16}},
         {1, 1},
         1,
         {},
         {}},
        {"the same sum with the zero entry last",
         {{1, 1, 1e16}, {1, 2, -1e16}, {2, 2, 1.0}},
         {1, 1},
         1,
         {1.0},
         {0}},
        {"a cancelling Laplacian of one aggregate",
         {{1, 1, 1}, {2, 1, -1}, {1, 2, -1}, {2, 2, 1}},
         {1, 1},
         1,
         {},
         {}},
        {"nodes in no aggregate left out",
         {{1, 1, 2}, {2, 1, 5}, {2, 2, 7}, {1, 2, 3}},
         {0, 1},
         1,
         {7.0},
         {0}},
        {"an empty aggregate gives an empty row and column",
         {{1, 1, 2}, {2, 2, 3}},
         {1, 3},
         3,
         {2.0, 3.0},
         {0, 2}},
        {"a NaN sum is stored",
         {{1, 1, std::numeric_limits<double>::infinity()},
          {2, 2, -std::numeric_limits<double>::infinity()}},
         {1, 1},
         1,
         {std::numeric_limits<double>::quiet_NaN()},
         {0}},
        {"every node in no aggregate", {{1, 1, 2}}, {0}, 2, {}, {}},
        {"no aggregates", {{1, 1, 2}}, {0}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        // The order of A is taken from the aggregate, which has one number per node; a case needs
        // no separate n.
        const int32_t n = static_cast<int32_t>(c.aggregate.size());
        const CoarseResult<size_t> result =
            galerkin(columnsFromTriples<size_t>(n, c.entries), c.aggregate, c.nc);
        expectSameBits(result.matrix.value, c.expectedValues, c.name);
        EXPECT_EQ(result.matrix.rowIndex, c.expectedRows) << c.name;
    }
}

TEST(GalerkinProduct, FindsTheFirstAggregateNumberOutsideTheWholeNumbersToNc) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> aggregate;
        int32_t nc;
        int32_t expected;
    };
    // The expected value is the position of the first bad number, counted from 0, or -1 when there
    // is none. {1, 3, 1} with nc = 2 gives 1, the place that the gateway's message calls
    // aggregate(2). Negative zero compares equal to 0 and is accepted. With nc = 0 only zeros are
    // allowed, so {1} fails at position 0, while an empty list has nothing to refuse.
    const std::vector<Case> cases = {
        {{0, 1, 2, 2}, 2, -1}, {{}, 0, -1},      {{1, 3, 1}, 2, 1},  {{1, -1}, 2, 1},
        {{0.5, 1}, 2, 0},      {{1, nan}, 2, 1}, {{1, -0.0}, 1, -1}, {{1}, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            findBadAggregate(c.aggregate.data(), static_cast<int32_t>(c.aggregate.size()), c.nc),
            c.expected)
            << ::testing::PrintToString(c.aggregate) << ", nc = " << c.nc;
    }
}

}  // namespace
