// The module's pipeline against the plain step-by-step reference, bit for
// bit, over seeded random matrices that hold the cases where a faster
// formulation could drift: ties for the row minimum, both empty-row forms,
// diagonals, repeated columns, NaN and Inf values, values at the drop
// tolerance, theta NaN, Inf and negative, column factors 0 and negative.
// Inputs that break a check must give the same error as the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "drop_tolerance.hpp"
#include "plimsor_reference.hpp"
#include "row_variety.hpp"
#include "same_bits.hpp"
#include "test_graphs.hpp"
#include "transpose_kept.hpp"
#include "weight_pipeline.hpp"

namespace coarsen {
namespace {

using testing::sameBits;
using testing::TestMatrix;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

struct Case {
    TestMatrix matrix;
    std::vector<double> columnScale;
    double theta = 0.0;
};

const char* reasonOf(WeightFault fault) {
    switch (fault) {
        case WeightFault::badRowStart:
            return "badRowStart";
        case WeightFault::badColumn:
            return "badColumn";
        case WeightFault::unsortedRow:
            return "unsortedRow";
        case WeightFault::none:
            break;
    }
    return "";
}

// Runs both and compares everything; `name` says which case failed.
void expectSameAsReference(const Case& c, const std::string& name) {
    const TestMatrix& m = c.matrix;
    const reference::ReferenceWeights expected =
        reference::referenceWeights(m.n, m.nnz(), m.rowStart.data(), m.colIndex.data(),
                                    m.value.data(), c.columnScale.data(), c.theta);
    const WeightInput input{m.view(), c.columnScale.data(), c.theta};
    WeightWorkspace workspace;
    const WeightPlan plan = prepareWeights(input, workspace);
    ASSERT_EQ(reasonOf(plan.check.fault), expected.error) << name;
    if (!expected.error.empty()) {
        return;
    }
    ASSERT_EQ(plan.outNnz, static_cast<int64_t>(expected.outColIndex.size())) << name;
    std::vector<int32_t> rowStart(static_cast<size_t>(m.n));
    std::vector<int32_t> colIndex(static_cast<size_t>(plan.outNnz));
    std::vector<double> value(static_cast<size_t>(plan.outNnz));
    fillWeights(input, workspace, rowStart.data(), colIndex.data(), value.data());
    ASSERT_EQ(rowStart, expected.outRowStart) << name;
    ASSERT_EQ(colIndex, expected.outColIndex) << name;
    for (size_t k = 0; k < value.size(); ++k) {
        ASSERT_TRUE(sameBits(value[k], expected.outValue[k]))
            << name << ", value " << k << ": expected " << expected.outValue[k] << ", got "
            << value[k];
    }
}

// A random matrix: rows in ascending column order with repeats, diagonal
// entries, rows marked -1 and zero-length rows, values drawn from a small
// set so that ties are common, with NaN, +-Inf, +-0 and the drop tolerance
// among them.
Case randomCase(std::mt19937& random) {
    auto pick = [&](int count) {
        return static_cast<int>(random() % static_cast<unsigned>(count));
    };
    Case c;
    TestMatrix& m = c.matrix;
    m.n = pick(12);
    const double values[] = {-1, -2, -0.5, -4, 0, -0.0, 1, 4, 1e-16, -1e-16, nan, inf, -inf, 3};
    for (int32_t i = 1; i <= m.n; ++i) {
        const int length = pick(6);
        const bool marked = length == 0 && pick(2) == 0;
        m.rowStart.push_back(marked ? noRowStart : m.nnz());
        std::vector<int32_t> columns;
        for (int k = 0; k < length; ++k) {
            columns.push_back(pick(4) == 0 ? i : 1 + pick(m.n));  // diagonals are frequent
        }
        std::sort(columns.begin(), columns.end());
        for (const int32_t column : columns) {
            m.colIndex.push_back(column);
            m.value.push_back(pick(3) == 0 ? -std::ldexp(1.0 + pick(1000), -pick(12))
                                           : values[pick(14)]);
        }
    }
    const double scales[] = {1, 1, 1, 0, -1, 2, 0.5, -0.0, 3};
    for (int32_t j = 0; j < m.n + pick(3); ++j) {
        c.columnScale.push_back(scales[pick(9)]);
    }
    c.columnScale.push_back(1.0);  // never empty, so data() is a valid pointer
    const double thetas[] = {0.25, 0.5, 0.6, 1, 2, 0, -0.5, nan, inf, -inf};
    c.theta = pick(4) == 0 ? std::ldexp(1.0 + pick(100), -pick(8)) : thetas[pick(10)];
    return c;
}

// Breaks one check: a falling row, a column outside 1..n, or a row start.
void corrupt(Case& c, std::mt19937& random) {
    TestMatrix& m = c.matrix;
    if (m.n == 0) {
        return;
    }
    switch (random() % 4) {
        case 0:
            if (m.nnz() >= 2) {
                const size_t k = random() % static_cast<size_t>(m.nnz() - 1);
                std::swap(m.colIndex[k], m.colIndex[k + 1]);  // falls when k, k+1 share a row
            }
            break;
        case 1:
            if (m.nnz() >= 1) {
                m.colIndex[random() % static_cast<size_t>(m.nnz())] = random() % 2 ? 0 : m.n + 1;
            }
            break;
        case 2:
            m.rowStart[random() % static_cast<size_t>(m.n)] = m.nnz() + 1;
            break;
        default:
            m.rowStart[random() % static_cast<size_t>(m.n)] = static_cast<int32_t>(random() % 3);
            break;
    }
}

TEST(WeightsDifferential, RandomMatricesGiveTheReferenceBits) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 4000; ++trial) {
        Case c = randomCase(random);
        expectSameAsReference(c, "random matrix " + std::to_string(trial));
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

// One factor for every column, which the pipeline applies without reading
// a factor per entry, and the same with one column's factor changed (the
// first, the last, or one past n, which must not matter).
TEST(WeightsDifferential, UniformColumnFactorsGiveTheReferenceBits) {
    std::mt19937 random(13);
    const double factors[] = {1, 2, -0.5, 0, -0.0, nan, inf};
    for (int trial = 0; trial < 2000; ++trial) {
        Case c = randomCase(random);
        const double factor = factors[random() % 7];
        std::fill(c.columnScale.begin(), c.columnScale.end(), factor);
        const int32_t n = c.matrix.n;
        const int32_t changed[] = {-1, 0, n - 1, n};
        const int32_t column = changed[random() % 4];
        if (column >= 0 && static_cast<size_t>(column) < c.columnScale.size()) {
            c.columnScale[static_cast<size_t>(column)] = factor == 1 ? -0.0 : 1.0;
        }
        expectSameAsReference(c, "uniform factors " + std::to_string(trial));
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

TEST(WeightsDifferential, BrokenInputsGiveTheReferenceError) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 2000; ++trial) {
        Case c = randomCase(random);
        corrupt(c, random);
        expectSameAsReference(c, "broken matrix " + std::to_string(trial));
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

TEST(WeightsDifferential, GraphLaplaciansGiveTheReferenceBits) {
    const double thetas[] = {0.25, 0.5, 0.9, nan};
    const std::vector<TestMatrix> matrices = {
        testing::gridLaplacian2d(9, 7), testing::gridLaplacian3d(4, 3, 5),
        testing::randomGraphLaplacian(60, 200, 3), testing::powerLawGraph(80, 3, 5)};
    for (size_t g = 0; g < matrices.size(); ++g) {
        for (const double theta : thetas) {
            Case c{matrices[g], std::vector<double>(static_cast<size_t>(matrices[g].n), 1.0),
                   theta};
            c.columnScale[0] = 0.5;
            expectSameAsReference(
                c, "graph " + std::to_string(g) + ", theta " + std::to_string(theta));
        }
    }
}

// Matrices large enough for the transpose to be placed by blocks: numbered
// at random (random graphs, and a power-law graph whose hubs make one block
// far larger than the rest), with repeated entries, and with NaN, Inf and
// tolerance-sized values sprinkled in. The 2-D grid, banded, takes the
// direct placement.
TEST(WeightsDifferential, TransposePlacedByBlocksGivesTheReferenceBits) {
    std::mt19937 random(5);
    std::vector<TestMatrix> matrices = {testing::randomGraphLaplacian(40000, 100000, 7),
                                        testing::randomGraphLaplacian(70000, 300000, 8),
                                        testing::powerLawGraph(50000, 3, 2)};
    for (double& v : matrices[2].value) v = -v;  // off-diagonal -1, as in a Laplacian
    for (const size_t g : {size_t{0}, size_t{2}}) {
        const double specials[] = {nan, inf, -inf, 1e-16, 0.0};
        for (double& v : matrices[g].value) {
            if (std::uniform_int_distribution<int32_t>(0, 99)(random) == 0) {
                v = specials[std::uniform_int_distribution<int32_t>(0, 4)(random)];
            }
        }
    }
    for (size_t g = 0; g < matrices.size(); ++g) {
        const TestMatrix& m = matrices[g];
        // The entries S keeps are the off-diagonal ones, positive once
        // negated: the placement is chosen on them.
        TestMatrix offDiagonal = m;
        for (double& v : offDiagonal.value) v = -v;
        const int32_t kept = static_cast<int32_t>(
            std::count_if(offDiagonal.value.begin(), offDiagonal.value.end(), isKept));
        EXPECT_TRUE(placesByBlocks(offDiagonal.view(), kept)) << "matrix " << g;
        for (const double theta : {0.0, 0.25}) {
            Case c{m, std::vector<double>(static_cast<size_t>(m.n), 1.0), theta};
            expectSameAsReference(
                c, "matrix " + std::to_string(g) + ", theta " + std::to_string(theta));
        }
    }
    TestMatrix grid = testing::gridLaplacian2d(300, 300);
    for (double& v : grid.value) v = -v;
    EXPECT_FALSE(placesByBlocks(grid.view(), 4 * grid.n));
}

// The passes take their branching forms on rows that repeat one pattern (a
// grid) and their branch-free forms on rows that vary (an unstructured mesh,
// in grid order so that the transpose is placed directly, and numbered at
// random); the small random matrices above vary too. Both forms must give
// the reference's bits.
TEST(WeightsDifferential, BranchingAndBranchFreeFormsGiveTheReferenceBits) {
    const std::vector<std::pair<TestMatrix, bool>> matrices = {
        {testing::gridLaplacian2d(300, 300), false},
        {testing::triangulatedGridLaplacian(300, 2, false), true},
        {testing::triangulatedGridLaplacian(300, 2, true), true}};
    for (size_t g = 0; g < matrices.size(); ++g) {
        const TestMatrix& m = matrices[g].first;
        ASSERT_EQ(rowsVaryInPattern(m.view()), matrices[g].second) << "matrix " << g;
        for (const double theta : {0.25, 1.5}) {
            Case c{m, std::vector<double>(static_cast<size_t>(m.n), 1.0), theta};
            expectSameAsReference(
                c, "matrix " + std::to_string(g) + ", theta " + std::to_string(theta));
        }
    }
}

}  // namespace
}  // namespace coarsen
