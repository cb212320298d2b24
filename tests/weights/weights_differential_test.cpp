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

#include "block_placement.hpp"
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
// mirrorsPattern, when given: whether the pipeline took S's mirrored values
// for its transpose.
void expectSameAsReference(const Case& c, const std::string& name, bool* mirrorsPattern = nullptr) {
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
    if (mirrorsPattern != nullptr) {
        *mirrorsPattern = workspace.mirrorsPattern;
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
int pick(std::mt19937& random, int count) {
    return static_cast<int>(random() % static_cast<unsigned>(count));
}

double drawValue(std::mt19937& random) {
    const double values[] = {-1, -2, -0.5, -4, 0, -0.0, 1, 4, 1e-16, -1e-16, nan, inf, -inf, 3};
    return pick(random, 3) == 0 ? -std::ldexp(1.0 + pick(random, 1000), -pick(random, 12))
                                : values[pick(random, 14)];
}

Case randomCase(std::mt19937& random) {
    auto pick = [&](int count) { return coarsen::pick(random, count); };
    Case c;
    TestMatrix& m = c.matrix;
    m.n = pick(12);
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
            m.value.push_back(drawValue(random));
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

// randomCase on a symmetric pattern: its pattern and the pattern's
// transpose, every row strictly ascending, an empty row marked -1 or of
// zero length at random, and fresh values.
Case symmetricCase(std::mt19937& random) {
    Case c = randomCase(random);
    const TestMatrix drawn = c.matrix;
    std::vector<std::vector<int32_t>> columns(static_cast<size_t>(drawn.n));
    for (int32_t i = 1; i <= drawn.n; ++i) {
        const RowSpan span = rowSpan(drawn.view(), i);
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t j = drawn.colIndex[static_cast<size_t>(e)];
            columns[static_cast<size_t>(i - 1)].push_back(j);
            columns[static_cast<size_t>(j - 1)].push_back(i);
        }
    }
    TestMatrix& m = c.matrix;
    m = TestMatrix{};
    m.n = drawn.n;
    for (std::vector<int32_t>& row : columns) {
        std::sort(row.begin(), row.end());
        row.erase(std::unique(row.begin(), row.end()), row.end());
        m.rowStart.push_back(row.empty() && pick(random, 2) == 0 ? noRowStart : m.nnz());
        for (const int32_t j : row) {
            m.colIndex.push_back(j);
            m.value.push_back(drawValue(random));
        }
    }
    return c;
}

// The entry (i, j) of a row-start matrix, i != j, at index e: removed, or
// repeated beside its mirror's repetition.
void removeEntry(TestMatrix& m, int32_t e) {
    m.colIndex.erase(m.colIndex.begin() + e);
    m.value.erase(m.value.begin() + e);
    for (int32_t& start : m.rowStart) {
        if (start > e) --start;
    }
}

void repeatEntry(TestMatrix& m, int32_t e) {
    m.colIndex.insert(m.colIndex.begin() + e, m.colIndex[static_cast<size_t>(e)]);
    m.value.insert(m.value.begin() + e, m.value[static_cast<size_t>(e)]);
    for (int32_t& start : m.rowStart) {
        if (start > e) ++start;
    }
}

// The row holding entry e (1-based), by the row starts.
int32_t rowOf(const TestMatrix& m, int32_t e) {
    for (int32_t i = m.n; i >= 1; --i) {
        if (m.rowStart[static_cast<size_t>(i - 1)] != noRowStart &&
            m.rowStart[static_cast<size_t>(i - 1)] <= e) {
            return i;
        }
    }
    return 0;
}

// The index of entry (i, j), or -1.
int32_t entryAt(const TestMatrix& m, int32_t i, int32_t j) {
    const RowSpan span = rowSpan(m.view(), i);
    for (int32_t e = span.first; e <= span.last; ++e) {
        if (m.colIndex[static_cast<size_t>(e)] == j) return e;
    }
    return -1;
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

// Symmetric patterns take S's mirrored values for its transpose; the same
// patterns with one off-diagonal entry removed, or repeated with its
// mirror, do not, and must give the reference's bits through the kept
// transpose.
TEST(WeightsDifferential, SymmetricPatternsMirrorAndNearlySymmetricOnesDoNot) {
    std::mt19937 random(17);
    int broken = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        Case c = symmetricCase(random);
        const std::string name = "symmetric pattern " + std::to_string(trial);
        bool mirrored = false;
        expectSameAsReference(c, name, &mirrored);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(mirrored) << name;
        std::vector<int32_t> offDiagonal;
        for (int32_t e = 0; e < c.matrix.nnz(); ++e) {
            if (c.matrix.colIndex[static_cast<size_t>(e)] != rowOf(c.matrix, e)) {
                offDiagonal.push_back(e);
            }
        }
        if (offDiagonal.empty()) {
            continue;
        }
        const int32_t e = offDiagonal[random() % offDiagonal.size()];
        const bool repeat = random() % 2 == 0;
        if (repeat) {
            // The mirror first: it may lie before e and shift it.
            const int32_t i = rowOf(c.matrix, e);
            const int32_t j = c.matrix.colIndex[static_cast<size_t>(e)];
            repeatEntry(c.matrix, entryAt(c.matrix, j, i));
            repeatEntry(c.matrix, entryAt(c.matrix, i, j));
        } else {
            removeEntry(c.matrix, e);
        }
        const std::string brokenName =
            name + (repeat ? ", an entry repeated" : ", an entry removed");
        expectSameAsReference(c, brokenName, &mirrored);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        ASSERT_FALSE(mirrored) << brokenName;
        ++broken;
    }
    EXPECT_GT(broken, 1000);  // most patterns have an off-diagonal entry to break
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

// Matrices large enough to be sent by blocks, numbered at random: random
// graphs (their repeated edges repeat columns, so the kept transpose
// serves), a power-law graph whose hubs make one block far larger than the
// rest (a symmetric pattern, mirrored), and that graph with one entry of
// its last row removed (no longer symmetric: the kept transpose serves),
// with NaN, Inf and tolerance-sized values sprinkled in. The 2-D grid,
// banded, is sent straight.
TEST(WeightsDifferential, SentByBlocksGivesTheReferenceBits) {
    std::mt19937 random(5);
    std::vector<TestMatrix> matrices = {testing::randomGraphLaplacian(40000, 100000, 7),
                                        testing::randomGraphLaplacian(70000, 300000, 8),
                                        testing::powerLawGraph(50000, 3, 2)};
    for (double& v : matrices[2].value) v = -v;  // off-diagonal -1, as in a Laplacian
    matrices.push_back(matrices[2]);
    removeEntry(matrices[3], matrices[3].nnz() - 2);
    const bool mirrors[] = {false, false, true, false};
    for (const size_t g : {size_t{0}, size_t{2}, size_t{3}}) {
        const double specials[] = {nan, inf, -inf, 1e-16, 0.0};
        for (double& v : matrices[g].value) {
            if (std::uniform_int_distribution<int32_t>(0, 99)(random) == 0) {
                v = specials[std::uniform_int_distribution<int32_t>(0, 4)(random)];
            }
        }
    }
    for (size_t g = 0; g < matrices.size(); ++g) {
        const TestMatrix& m = matrices[g];
        EXPECT_TRUE(sendsFarApart(m.view(), blockShift(m.n, m.nnz()))) << "matrix " << g;
        // The entries S keeps are the off-diagonal ones: the transpose's
        // blocks are sized on them.
        const int32_t kept = static_cast<int32_t>(m.nnz() - m.n);
        EXPECT_TRUE(placesByBlocks(m.view(), kept)) << "matrix " << g;
        for (const double theta : {0.0, 0.25}) {
            Case c{m, std::vector<double>(static_cast<size_t>(m.n), 1.0), theta};
            const std::string name =
                "matrix " + std::to_string(g) + ", theta " + std::to_string(theta);
            bool mirrored = false;
            expectSameAsReference(c, name, &mirrored);
            EXPECT_EQ(mirrored, mirrors[g]) << name;
        }
    }
    const TestMatrix grid = testing::gridLaplacian2d(300, 300);
    EXPECT_FALSE(sendsFarApart(grid.view(), blockShift(grid.n, grid.nnz())));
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
