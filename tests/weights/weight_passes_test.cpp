// The passes of the weight matrix one by one, on the cases that tell a
// correct pass from a plausible wrong one. Arrays hold exactly their
// elements, so the sanitised build shows any access beyond them.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mirror_values.hpp"
#include "relative_threshold.hpp"
#include "row_variety.hpp"
#include "same_bits.hpp"
#include "scale_row.hpp"
#include "symmetric_average.hpp"
#include "test_graphs.hpp"
#include "transpose_kept.hpp"
#include "weight_pipeline.hpp"

namespace coarsen {
namespace {

using testing::TestMatrix;

// NaN compares unequal to itself, so a vector that holds one can't be checked with EXPECT_EQ.
// Expectations that may hold NaN go through expectSameBits instead.
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Fails with the case, the index and both values unless the bits agree.
void expectSameBits(const std::vector<double>& actual, const std::vector<double>& expected,
                    const char* name) {
    // ASSERT_EQ returns from this helper only, and the calling test runs on. The return is needed
    // all the same, because the loop below indexes both vectors by the length of the first.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t k = 0; k < actual.size(); ++k) {
        // A bit comparison tells +0 from -0, which EXPECT_EQ on doubles would not. The check
        // doesn't stop the loop, so one run reports all differing elements.
        EXPECT_TRUE(testing::sameBitsOrBothNaN(actual[k], expected[k]))
            << name << ", element " << k << ": expected " << expected[k] << ", got " << actual[k];
    }
}

// Copies a container of any type with iterators into a std::vector, so that the module's arrays
// can be compared with the expected vectors and printed by the test library.
template <typename Array>
std::vector<typename Array::value_type> plain(const Array& array) {
    return {array.begin(), array.end()};
}

// rowStart holds one 0-based start per row and no closing end, while columns count from 1. A start
// of -1 marks a row without entries, and a row ends before the next start that isn't -1. So {-1,
// 0, 0, 2} with three entries means: row 1 marked, row 2 of zero length, row 3 with entries 0 and
// 1, row 4 with entry 2.
TestMatrix makeMatrix(std::vector<int32_t> rowStart, std::vector<int32_t> colIndex,
                      std::vector<double> value) {
    TestMatrix matrix;
    // The row count must be read before rowStart is moved from on the next line.
    matrix.n = static_cast<int32_t>(rowStart.size());
    matrix.rowStart = std::move(rowStart);
    matrix.colIndex = std::move(colIndex);
    matrix.value = std::move(value);
    return matrix;
}

// ---- scaling, row minimum and threshold ---------------------------------

// The minimum and the thresholded values both scale by the entry's column:
// scaled values 1000, -20, 300; by the row's factor they would be 10, -20, 30.
TEST(ScaleRow, UsesTheFactorOfTheEntrysColumnNotItsRow) {
    const std::vector<int32_t> colIndex = {3, 1, 2};
    const std::vector<double> columnScale = {10, 100, 1000};
    const std::vector<double> value = {1, -2, 3};
    const ColumnFactors factors{columnScale.data()};
    // A span names its first and last entry, both inclusive, so {0, 2} covers three entries.
    const ScaledRow row = scaledRowMinimum({0, 2}, colIndex.data(), value.data(), factors, 3);
    EXPECT_EQ(row.minimum, -20.0);
    std::vector<double> working(3, 0.0);
    // With theta at -Inf no ratio falls below it, so the plain quotients remain: 1000 / -20 = -50,
    // -20 / -20 = 1 and 300 / -20 = -15. The null pointer goes with the second template argument
    // false, the form that doesn't count kept entries.
    thresholdRow<false, false>({0, 2}, colIndex.data(), value.data(), factors, row.minimum, -inf,
                               working.data(), nullptr);
    EXPECT_EQ(working, (std::vector<double>{-50, 1, -15}));
}

TEST(ScaleRow, FlagsColumnsOutsideTheRangeAndFallsWithinTheRow) {
    struct Case {
        const char* name;
        std::vector<int32_t> colIndex;
        bool outsideRange;
        bool descending;
    };
    // n is 3 here, so columns 0, 4 and -5 are outside. The two flags are independent: column 4
    // after 1 is outside without a fall, and 3 then 2 is a fall inside the range. Column 0 in
    // first place counts as a fall too, although no entry stands before it. Equal neighbours are
    // no fall.
    const std::vector<Case> cases = {
        {"ascending with repeats", {1, 2, 2, 3}, false, false},
        {"a fall", {1, 3, 2}, false, true},
        {"column 0, below column 1 too", {0, 1}, true, true},
        {"column n + 1", {1, 4}, true, false},
        {"a negative column, a fall too", {2, -5}, true, true},
        {"no entries", {}, false, false},
    };
    const std::vector<double> columnScale = {1, 1, 1};
    for (const Case& c : cases) {
        const int32_t length = static_cast<int32_t>(c.colIndex.size());
        const std::vector<double> value(c.colIndex.size(), 1.0);
        // A row without entries gets the span {0, -1}, whose last index lies before its first.
        const ScaledRow row = scaledRowMinimum({0, length - 1}, c.colIndex.data(), value.data(),
                                               ColumnFactors{columnScale.data()}, 3);
        EXPECT_EQ(row.outsideRange, c.outsideRange) << c.name;
        EXPECT_EQ(row.descending, c.descending) << c.name;
    }
}

// One row, its threshold and the results. With {4, -1, -2} the minimum is -2 and the ratios are
// -2, 0.5 and 1; theta 0.6 then sets the first two to 0 and leaves {0, 0, 1}.
struct ThresholdCase {
    const char* name;
    std::vector<double> row;  // values at columns 1, 2, ...
    // A ratio strictly below theta becomes 0, and an equal one stays. A NaN on either side makes
    // that comparison false, so the ratio stays as it is.
    double theta;
    // The least negative-side value of the row, or +0 when no value is below zero. NaN entries
    // don't take part.
    double rowMin;
    std::vector<double> expected;
};

// One factor for all columns only when every factor has the same bits: +0
// and -0 differ, a NaN shares the bits of the same NaN.
TEST(ScaleRow, FactorsShareBitsOnlyWhenEveryFactorHasTheFirstsBits) {
    struct FactorCase {
        const char* name;
        std::vector<double> factors;
        int32_t n;
        bool shared;
    };
    // Numeric comparison would get two of these wrong: +0 == -0 holds although the bits differ,
    // and NaN == NaN fails although the bits agree. Only the first n factors count, and n = 0
    // gives false even though no factor differs.
    const std::vector<FactorCase> cases = {
        {"all ones", {1, 1, 1}, 3, true},
        {"one column", {2}, 1, true},
        {"no columns", {1}, 0, false},
        {"the last factor differs", {1, 1, 2}, 3, false},
        {"only factors past n differ", {1, 1, 2}, 2, true},
        {"+0 and -0", {0.0, -0.0}, 2, false},
        {"the same NaN", {nan, nan}, 2, true},
    };
    for (const FactorCase& c : cases) {
        EXPECT_EQ(factorsShareBits(c.factors.data(), c.n), c.shared) << c.name;
    }
}

// One row scaled by factors 1, then thresholded: the row minimum, the
// ratios, and the kept entries counted in their columns.
TEST(RowMinimumAndThreshold, OneRowAtATime) {
    // Rows without a negative value are divided by +0, so 3 gives +Inf, and both 0 and -0 give
    // NaN. In the last case the ratios are 1, NaN, 0.25, -0.75 and 0.5, of which theta 0.3 clears
    // the third and fourth.
    const std::vector<ThresholdCase> cases = {
        {"theta 0.6", {4, -1, -2}, 0.6, -2, {0, 0, 1}},
        {"ratio equal to theta stays", {4, -1, -2}, 0.5, -2, {0, 0.5, 1}},
        {"theta NaN sets nothing to 0", {4, -1, -2}, nan, -2, {-2, 0.5, 1}},
        {"every entry equal to the minimum gives 1", {-2, -2, -1}, 1, -2, {1, 1, 0}},
        {"NaN never the minimum and stays NaN", {nan, -4, -2}, 0.6, -4, {nan, 1, 0}},
        {"no negative value: +Inf and NaN", {3, 0}, 0.6, 0, {inf, nan}},
        {"negative theta keeps a negative ratio", {1, -2}, -0.5, -2, {-0.5, 1}},
        {"negative zero is not below zero", {-0.0, 2}, 0.6, 0, {nan, inf}},
        {"theta +Inf sets all but +Inf to 0", {3, 0}, inf, 0, {inf, nan}},
        {"theta -Inf keeps every ratio", {4, -1, -2}, -inf, -2, {-2, 0.5, 1}},
        {"no entries: minimum +0", {}, 0.5, 0, {}},
        {"two pairs and one more, a NaN in a pair's second place",
         {-4, nan, -1, 3, -2},
         0.3,
         -4,
         {1, nan, 0, 0, 0.5}},
    };
    for (const ThresholdCase& c : cases) {
        const int32_t length = static_cast<int32_t>(c.row.size());
        std::vector<int32_t> colIndex;
        // Columns run 1, 2, ... in step with the entries, so element k of the per-column counts
        // belongs to entry k alone.
        for (int32_t k = 1; k <= length; ++k) {
            colIndex.push_back(k);
        }
        // The extra factor gives the row without entries an array of one element instead of an
        // empty one.
        const std::vector<double> columnScale(c.row.size() + 1, 1.0);
        const ColumnFactors factors{columnScale.data()};
        const RowSpan span{0, length - 1};
        const ScaledRow scaled =
            scaledRowMinimum(span, colIndex.data(), c.row.data(), factors, length);
        // The sign of a zero minimum matters: dividing 3 by -0 would give -Inf where the cases
        // expect +Inf. Comparing bits catches that.
        expectSameBits({scaled.minimum}, {c.rowMin}, c.name);
        // A single factor of 1.0 must lead to the same minimum as a table of ones.
        EXPECT_EQ(scaledRowMinimum(span, colIndex.data(), c.row.data(), UniformFactor{1.0}, length)
                      .minimum,
                  scaled.minimum)
            << c.name;
        // Every form of the threshold: branching or branch-free (for rows
        // that vary), counting the kept entries or not, with factors per
        // column or one for all.
        using Form = void (*)(RowSpan, const int32_t*, const double*, ColumnFactors, double, double,
                              double*, int32_t*);
        using UniformForm = void (*)(RowSpan, const int32_t*, const double*, UniformFactor, double,
                                     double, double*, int32_t*);
        // The pointer type selects the factor type, so the same four pairs of flags name different
        // functions in the two arrays. Both arrays list the counting forms first, and the loop
        // below relies on that order.
        const Form forms[] = {thresholdRow<false, true>, thresholdRow<true, true>,
                              thresholdRow<false, false>, thresholdRow<true, false>};
        const UniformForm uniformForms[] = {thresholdRow<false, true>, thresholdRow<true, true>,
                                            thresholdRow<false, false>, thresholdRow<true, false>};
        // Forms 0 to 3 take factors per column and 4 to 7 the uniform factor. Form 5, for example,
        // is uniformForms[1], which counts.
        for (int form = 0; form < 8; ++form) {
            const bool counts = form % 4 < 2;
            const std::string name = std::string(c.name) + ", form " + std::to_string(form);
            // No case expects 77, so an element that a form fails to write shows up as a mismatch.
            std::vector<double> thresholded(c.row.size(), 77.0);
            // The forms that don't count get a real array too, so the check below can show that
            // they leave it at 0. It is made anew for each form, so no counts carry over.
            std::vector<int32_t> keptPerColumn(c.row.size(), 0);
            if (form < 4) {
                forms[form](span, colIndex.data(), c.row.data(), factors, scaled.minimum, c.theta,
                            thresholded.data(), keptPerColumn.data());
            } else {
                uniformForms[form - 4](span, colIndex.data(), c.row.data(), UniformFactor{1.0},
                                       scaled.minimum, c.theta, thresholded.data(),
                                       keptPerColumn.data());
            }
            expectSameBits(thresholded, c.expected, name.c_str());
            for (size_t k = 0; k < c.expected.size(); ++k) {
                // The condition groups as (counts && value > 1e-16) ? 1 : 0. NaN fails the
                // comparison and isn't counted, while +Inf is.
                EXPECT_EQ(keptPerColumn[k], counts && c.expected[k] > 1e-16 ? 1 : 0)
                    << name << ", column " << k + 1;
            }
        }
    }
}

// Rows that vary in length or in where their diagonal sits take the
// branch-free forms; rows that repeat one pattern keep the branching ones.
TEST(RowVariety, UnstructuredRowsVaryGridRowsDoNot) {
    struct VarietyCase {
        const char* name;
        TestMatrix matrix;
        bool vary;
    };
    // The last case settles the answer for a matrix with no rows to compare: it doesn't vary.
    const std::vector<VarietyCase> cases = {
        {"2-D grid", testing::gridLaplacian2d(300, 300), false},
        {"3-D grid", testing::gridLaplacian3d(40, 40, 40), false},
        {"triangulated grid", testing::triangulatedGridLaplacian(100, 1, false), true},
        {"random graph", testing::randomGraphLaplacian(5000, 15000, 1), true},
        {"no rows", makeMatrix({}, {}, {}), false},
    };
    for (const VarietyCase& c : cases) {
        EXPECT_EQ(rowsVaryInPattern(c.matrix.view()), c.vary) << c.name;
    }
}

// The pipeline's fused pass, seen through the working values it leaves:
// every row's minimum divides only its own entries, whichever form its
// neighbours' empty rows take.
TEST(WeightPipeline, MarkedAndZeroLengthRowsKeepTheirNeighboursApart) {
    // Row 1 marked -1, row 2 a zero-length row, rows 3 and 4 with entries.
    const TestMatrix matrix = makeMatrix({-1, 0, 0, 2}, {1, 2, 4}, {-4, 2, -1});
    const std::vector<double> columnScale(4, 1.0);
    // With theta 0.25, row 3 has minimum -4 and ratios 1 and -0.5, the second set to 0. Row 4
    // divides -1 by itself and gives 1. If row 3's minimum leaked into row 4, the ratio would be
    // 0.25, which equals theta and would stay visible in the result.
    const WeightInput input{matrix.view(), columnScale.data(), 0.25};
    WeightWorkspace workspace;
    const WeightPlan plan = prepareWeights(input, workspace);
    // The workspace is read only after a run without a fault, hence the assertion that ends the
    // test here.
    ASSERT_EQ(plan.check.fault, WeightFault::none);
    expectSameBits(plain(workspace.workingValues), {1, 0, 1}, "ratios");
    // Two entries are kept, row 3 at column 1 and row 4 at column 4. Transposed, they lie in rows
    // 1 and 4 with columns 3 and 4.
    EXPECT_EQ(plain(workspace.transposed.colIndex), (std::vector<int32_t>{3, 4}));
}

// The first fault in row order names its row and entry; a column outside
// 1..n anywhere goes before a fall in an earlier row.
TEST(WeightPipeline, NamesTheFirstRowThatFallsAndAllowsRepeats) {
    // Rows count from 1 and entries from 0. The row is compared only for unsortedRow and the entry
    // for both faults; without a fault the two numbers are unused.
    struct Case {
        const char* name;
        TestMatrix matrix;
        WeightFault fault;
        int32_t row;
        int32_t entry;
    };
    // A marked row doesn't end the row before it: with starts {0, -1, -1}, row 1 owns both
    // entries, so columns 2, 1 are a fall at entry 1. In {2, 1, 1, 3} with n = 2, row 1 falls at
    // entry 1, yet column 3 at entry 3 is the one reported.
    const std::vector<Case> cases = {
        {"ascending with repeats", makeMatrix({0, -1, 3}, {1, 2, 2, 1, 3}, {1, 1, 1, 1, 1}),
         WeightFault::none, 0, 0},
        {"fall inside row 3", makeMatrix({0, -1, 2}, {1, 2, 3, 1}, {1, 1, 1, 1}),
         WeightFault::unsortedRow, 3, 3},
        {"fall across rows is allowed", makeMatrix({0, 1}, {2, 1}, {1, 1}), WeightFault::none, 0,
         0},
        {"fall at the start of a run after -1 rows", makeMatrix({0, -1, -1}, {2, 1}, {1, 1}),
         WeightFault::unsortedRow, 1, 1},
        {"a later column outside 1..n goes first", makeMatrix({0, 2}, {2, 1, 1, 3}, {1, 1, 1, 1}),
         WeightFault::badColumn, 0, 3},
        {"the first of two bad columns", makeMatrix({0, 1}, {0, 9}, {1, 1}), WeightFault::badColumn,
         0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<double> columnScale(static_cast<size_t>(c.matrix.n), 1.0);
        const WeightInput input{c.matrix.view(), columnScale.data(), 0.25};
        WeightWorkspace workspace;
        const WeightCheck check = prepareWeights(input, workspace).check;
        EXPECT_EQ(check.fault, c.fault) << c.name;
        if (c.fault == WeightFault::unsortedRow) {
            EXPECT_EQ(check.row, c.row) << c.name;
        }
        if (c.fault != WeightFault::none) {
            EXPECT_EQ(check.entry, c.entry) << c.name;
        }
    }
}

// ---- kept transpose ------------------------------------------------------

// keptPerColumn[j-1] = the kept entries of column j, as the fused pass
// counts them.
WorkingVector<int32_t> keptPerColumn(const TestMatrix& matrix) {
    // Column totals don't depend on rows, so one walk over all entries is enough. The strict
    // comparison leaves out 1e-16 itself and NaN.
    WorkingVector<int32_t> counts(static_cast<size_t>(matrix.n), 0);
    for (int32_t k = 0; k < matrix.nnz(); ++k) {
        if (matrix.value[static_cast<size_t>(k)] > 1e-16) {
            ++counts[static_cast<size_t>(matrix.colIndex[static_cast<size_t>(k)] - 1)];
        }
    }
    return counts;
}

// The counts come from the loop above and not from countKeptPerColumn, so the transpose is tested
// apart from the module's own counter. They must belong to the same matrix and tolerance that
// transposeKept works with.
KeptTranspose keptTransposeOf(const TestMatrix& matrix, bool rowsVary = false) {
    return transposeKept(matrix.view(), keptPerColumn(matrix), rowsVary);
}

struct TransposeCase {
    const char* name;
    TestMatrix source;
    // A transposed row without kept entries is marked -1 and is not given a zero-length start,
    // even if its column had entries in the source.
    std::vector<int32_t> rowStart;
    std::vector<int32_t> colIndex;
    std::vector<double> value;
};

TEST(TransposeKept, KeepsOnlyValuesAboveTheToleranceInSourceRowOrder) {
    // In the first case column 1 is kept in rows 2 and 3, column 2 nowhere and column 3 in row 1.
    // That gives the columns {2, 3, 1} and the starts {0, -1, 2}. Source order within a row
    // matters for repeats: 3, 4, 5 in column 2 stay in that order, with columns 1, 1, 2.
    const std::vector<TransposeCase> cases = {
        {"three rows",
         makeMatrix({0, 3, 5}, {1, 2, 3, 1, 2, 1, 3}, {0, 0, 1, 1, 0, 1, 0}),
         {0, -1, 2},
         {2, 3, 1},
         {1, 1, 1}},
        {"one column from three rows",
         makeMatrix({0, 1, 2}, {1, 1, 1}, {5, 6, 7}),
         {0, -1, -1},
         {1, 2, 3},
         {5, 6, 7}},
        {"1e-16 and NaN left out, +Inf kept",
         makeMatrix({0, 2}, {1, 2, 1}, {1e-16, nan, inf}),
         {0, -1},
         {2},
         {inf}},
        {"just above the tolerance kept",
         makeMatrix({0}, {1}, {1.0000000000000001e-16}),
         {0},
         {1},
         {1.0000000000000001e-16}},
        {"nothing kept", makeMatrix({0, -1, 1}, {1, 3}, {-1, 0}), {-1, -1, -1}, {}, {}},
        {"repeated column keeps its row order",
         makeMatrix({0, 2}, {2, 2, 2}, {3, 4, 5}),
         {-1, 0},
         {1, 1, 2},
         {3, 4, 5}},
        {"a row marked -1 and a zero-length row",
         makeMatrix({-1, 0, 0, 1}, {4, 4}, {2, 3}),
         {-1, -1, -1, 0},
         {3, 4},
         {2, 3}},
        {"no rows", makeMatrix({}, {}, {}), {}, {}, {}},
    };
    for (const TransposeCase& c : cases) {
        // The form for rows that vary (a spare slot) gives the same arrays.
        const KeptTranspose spare = keptTransposeOf(c.source, true);
        EXPECT_EQ(plain(spare.rowStart), c.rowStart) << c.name << ", spare slot";
        EXPECT_EQ(plain(spare.colIndex), c.colIndex) << c.name << ", spare slot";
        expectSameBits(plain(spare.value), c.value, c.name);
        // The module's counter is checked against the test's own loop on the same matrices.
        EXPECT_EQ(plain(countKeptPerColumn(c.source.view())), plain(keptPerColumn(c.source)))
            << c.name;
        const KeptTranspose transposed = keptTransposeOf(c.source);
        EXPECT_EQ(transposed.n, c.source.n) << c.name;
        EXPECT_EQ(plain(transposed.rowStart), c.rowStart) << c.name;
        EXPECT_EQ(plain(transposed.colIndex), c.colIndex) << c.name;
        expectSameBits(plain(transposed.value), c.value, c.name);
        // The row-end table agrees with the look-ahead rule.
        RowStartMatrix lookAhead = transposed.view();
        // The view is a local copy, so clearing its table leaves transposed.rowLast intact.
        // Without the table, rowSpan has to find a row's end from the later starts.
        lookAhead.rowLastTable = nullptr;
        for (int32_t j = 1; j <= transposed.n; ++j) {
            // rowSpan takes a row number from 1, while the table is indexed from 0. Rows marked -1
            // are compared too, so both ways must agree on the end of an empty row.
            EXPECT_EQ(transposed.rowLast[j - 1], rowSpan(lookAhead, j).last)
                << c.name << ", row " << j;
        }
    }
}

// ---- mirrored values ---------------------------------------------------

// The staged form of the mirror pass, its rows staged one by one as the
// module's fused pass stages them.
bool mirrorByBlocks(const TestMatrix& s, int32_t shift, MirroredValues& mirrored) {
    // startStaging has to come first, because each stageRow call is handed the value array of the
    // same `mirrored`. Rows are staged in ascending order, and placeStaged takes the staging over
    // by move, so it can't be used again. Its result tells whether the pattern mirrors.
    MirrorStaging staging = startStaging(s.view(), shift, mirrored);
    for (int32_t i = 1; i <= s.n; ++i) {
        stageRow(staging, i, rowSpan(s.view(), i), s.colIndex.data(), s.value.data(),
                 mirrored.value.data());
    }
    return placeStaged(s.view(), std::move(staging), mirrored);
}

struct MirrorCase {
    const char* name;
    TestMatrix s;
    bool looksSymmetric;            // every entry has its mirror (a repeat is a mirror too)
    bool mirrors;                   // the pattern is its transpose's, rows strictly ascending
    std::vector<double> value;      // mirrored values, when it mirrors
    std::vector<int32_t> wEntries;  // W's row lengths, when it mirrors
};

// Both forms of the pass, the staged one with blocks of 1, 2 and 4 rows
// (so that a row's mirror lies in another block) and of more rows than the
// matrix has.
TEST(MirrorValues, MirrorsOnlyASymmetricPatternWithStrictlyAscendingRows) {
    // In the first case the entry at row 1, column 2 receives the 2 from row 2, column 1, which
    // receives the 0 in return; NaN and 1e-16 trade places likewise. The ring 1 to 2, 2 to 3, 3 to
    // 1 has one entry in each row and column, so matching counts alone don't prove symmetry.
    const std::vector<MirrorCase> cases = {
        {"each value at its mirror, a diagonal at itself",
         makeMatrix({0, 2, 4}, {1, 2, 1, 3, 2, 3}, {1, 0, 2, nan, 1e-16, inf}),
         true,
         true,
         {1, 2, 0, 1e-16, nan, inf},
         {2, 1, 1}},
        {"a row marked -1 and a zero-length row hold no column",
         makeMatrix({-1, 0, 0, 1, 2}, {3, 4, 5}, {1, -1, 0}),
         true,
         true,
         {1, -1, 0},
         {0, 0, 1, 0, 0}},
        {"no rows", makeMatrix({}, {}, {}), true, true, {}, {}},
        {"a mirror missing from a later row",
         makeMatrix({0, 2}, {1, 2, 2}, {1, 1, 1}),
         false,
         false,
         {},
         {}},
        {"a mirror missing from an earlier row",
         makeMatrix({0, 1}, {1, 1, 2}, {1, 1, 1}),
         false,
         false,
         {},
         {}},
        {"a mirror in a row marked -1", makeMatrix({0, -1}, {2}, {1}), false, false, {}, {}},
        {"a mirror in a zero-length row, the last",
         makeMatrix({0, 1}, {2}, {1}),
         false,
         false,
         {},
         {}},
        {"a mirror in a zero-length row before a row with entries",
         makeMatrix({0, 1, 1}, {2, 3}, {1, 1}),
         false,
         false,
         {},
         {}},
        {"one entry in every row and column, mirrors elsewhere",
         makeMatrix({0, 1, 2}, {2, 3, 1}, {1, 1, 1}),
         false,
         false,
         {},
         {}},
        {"a repeated column whose mirror repeats too",
         makeMatrix({0, 2}, {2, 2, 1, 1}, {1, 1, 1, 1}),
         true,
         false,
         {},
         {}},
    };
    for (const MirrorCase& c : cases) {
        // The two expectations part only for the repeated column: this check accepts it, while the
        // mirror passes refuse it because its rows aren't strictly ascending.
        EXPECT_EQ(patternLooksSymmetric(c.s.view()), c.looksSymmetric) << c.name;
        for (const int32_t shift : {-1, 0, 1, 2, 10}) {
            const std::string name =
                std::string(c.name) +
                (shift < 0 ? ", direct" : ", blocks of 2^" + std::to_string(shift));
            // A new object for each form keeps values left by one pass from making the next look
            // right.
            MirroredValues mirrored;
            const bool mirrors = shift < 0 ? mirrorValuesDirectly(c.s.view(), mirrored)
                                           : mirrorByBlocks(c.s, shift, mirrored);
            ASSERT_EQ(mirrors, c.mirrors) << name;
            // After a refusal the contents of `mirrored` are not examined, and the cases give no
            // expected arrays for it.
            if (!mirrors) {
                continue;
            }
            expectSameBits(plain(mirrored.value), c.value, name.c_str());
            std::vector<int32_t> wEntries;
            int64_t total = 0;
            // W holds an entry where the value or its mirror exceeds the tolerance. Row 2 of the
            // first case has 2 mirrored by 0, which counts, and NaN mirrored by 1e-16, which
            // doesn't, so its length is 1. The total must equal the sum of these lengths.
            for (const MirrorRow& row : mirrored.rows) {
                wEntries.push_back(row.wEntries);
                total += row.wEntries;
            }
            EXPECT_EQ(wEntries, c.wEntries) << name;
            EXPECT_EQ(mirrored.wEntries, total) << name;
        }
    }
}

// ---- symmetric average ---------------------------------------------------

struct AverageCase {
    const char* name;
    TestMatrix s;
    // A row stays -1 when S marks it -1 and its transposed row is empty. A row of S that has
    // entries but loses them all gets a zero-length start instead, as in {0, 0}.
    std::vector<int32_t> rowStart;
    std::vector<int32_t> colIndex;
    std::vector<double> value;
    bool mirrors;  // the pattern is its transpose's: mirrorValues serves too
};

struct Average {
    int64_t count;
    std::vector<int32_t> rowStart;
    std::vector<int32_t> colIndex;
    std::vector<double> value;
};

// Runs the whole sequence: transpose, count, allocate, fill. The count must come before the fill,
// because averageWithTranspose writes into arrays that the caller has sized.
Average average(const TestMatrix& s) {
    const KeptTranspose transposed = keptTransposeOf(s);
    Average result;
    result.count = countSymmetricEntries(s.view(), transposed);
    // 77 is no start that the cases expect, so a row start left unwritten is noticed.
    result.rowStart.assign(static_cast<size_t>(s.n), 77);
    result.colIndex.assign(static_cast<size_t>(result.count), 0);
    result.value.assign(static_cast<size_t>(result.count), 0.0);
    averageWithTranspose(s.view(), transposed, result.colIndex.data(), result.value.data(),
                         result.rowStart.data(), s.n);
    return result;
}

TEST(SymmetricAverage, MergesEachRowWithItsTransposedRow) {
    // In the first case row 1 of S has 0, 0, 1 and its transposed row has 1 at columns 2 and 3.
    // Column 1 drops out, column 2 gives 0/2 + 1/2 = 0.5 and column 3 gives 1. A NaN of S isn't
    // kept in the transpose, so the result can be uneven: row 1, column 2 is NaN while row 2,
    // column 1 is 0.5.
    const std::vector<AverageCase> cases = {
        {"equal columns with an S value of 0, S alone, transpose alone",
         makeMatrix({0, 3, 5}, {1, 2, 3, 1, 2, 1, 3}, {0, 0, 1, 1, 0, 1, 0}),
         {0, 2, 3},
         {2, 3, 1, 1},
         {0.5, 1, 0.5, 1},
         true},
        {"row marked -1 whose transposed row holds an entry",
         makeMatrix({0, -1}, {2}, {1}),
         {0, 1},
         {2, 1},
         {0.5, 0.5},
         false},
        {"a NaN of S meets no transposed entry",
         makeMatrix({0, 2}, {1, 2, 1}, {1, nan, 1}),
         {0, 2},
         {1, 2, 1},
         {1, nan, 0.5},
         true},
        {"dropped entries leave zero-length rows",
         makeMatrix({0, 1}, {1, 2}, {1e-16, -3}),
         {0, 0},
         {},
         {},
         true},
        {"both rows marked -1 stay -1", makeMatrix({-1, 0}, {2}, {2}), {-1, 0}, {2}, {2}, true},
        {"a kept diagonal entry keeps its value",
         makeMatrix({-1, 0, -1}, {2}, {1}),
         {-1, 0, -1},
         {2},
         {1},
         true},
        {"halves formed before the sum (no overflow)",
         makeMatrix({0, 1}, {2, 1}, {1e308, 1.5e308}),
         {0, 1},
         {2, 1},
         {1.25e308, 1.25e308},
         true},
        {"Inf of S averaged with its mirror",
         makeMatrix({0, 1}, {2, 1}, {inf, 2}),
         {0, 1},
         {2, 1},
         {inf, inf},
         true},
    };
    for (const AverageCase& c : cases) {
        const Average result = average(c.s);
        EXPECT_EQ(result.count, static_cast<int64_t>(c.colIndex.size())) << c.name;
        EXPECT_EQ(result.rowStart, c.rowStart) << c.name;
        EXPECT_EQ(result.colIndex, c.colIndex) << c.name;
        expectSameBits(result.value, c.value, c.name);
        // A symmetric pattern: the walk beside the mirrored values gives the
        // same arrays.
        MirroredValues mirrored;
        // Besides checking the flag, this call fills `mirrored` for the walk below.
        ASSERT_EQ(mirrorValuesDirectly(c.s.view(), mirrored), c.mirrors) << c.name;
        if (c.mirrors) {
            // The mirror pass already yields the entry count, so this path needs no separate
            // counting step.
            EXPECT_EQ(mirrored.wEntries, static_cast<int64_t>(c.colIndex.size())) << c.name;
            // Both forms run on each matrix whatever its rows look like, since the choice may
            // affect speed but not the arrays.
            for (const bool rowsVary : {false, true}) {
                const std::string name =
                    std::string(c.name) + (rowsVary ? ", mirrored, branch-free" : ", mirrored");
                std::vector<int32_t> rowStart(static_cast<size_t>(c.s.n), 77);
                std::vector<int32_t> colIndex(c.colIndex.size(), 0);
                std::vector<double> value(c.value.size(), 0.0);
                averageWithMirror(c.s.view(), mirrored, rowsVary, colIndex.data(), value.data(),
                                  rowStart.data());
                EXPECT_EQ(rowStart, c.rowStart) << name;
                EXPECT_EQ(colIndex, c.colIndex) << name;
                expectSameBits(value, c.value, name.c_str());
            }
        }
    }
}

TEST(SymmetricAverage, NoRowsCountZero) {
    const TestMatrix s = makeMatrix({}, {}, {});
    // average() still runs the transpose and the fill, so those are exercised with n = 0 as well.
    EXPECT_EQ(average(s).count, 0);
}

// Random matrices, rows in any order (also descending), repeated columns,
// both empty-row forms: the fill must write exactly the count, which a
// guarded buffer shows, and a fill into a larger buffer stops at the count.
TEST(SymmetricAverage, FillWritesExactlyTheCountForAnyRowOrder) {
    // A fixed seed, with remainders taken straight from the generator, gives the same matrices on
    // every platform; the standard's distributions wouldn't promise that.
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 2000; ++trial) {
        const int32_t n = 1 + static_cast<int32_t>(random() % 7);
        TestMatrix s;
        s.n = n;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t length = static_cast<int32_t>(random() % 5);
            // About half of the empty rows are marked -1, and the others become zero-length rows.
            // The second number is drawn only when the length is 0.
            const bool marked = length == 0 && random() % 2 == 0;
            // The start is the number of entries so far, so it must be taken before this row's
            // entries are added.
            s.rowStart.push_back(marked ? -1 : s.nnz());
            for (int32_t k = 0; k < length; ++k) {
                s.colIndex.push_back(1 + static_cast<int32_t>(random() % n));
                // Only 1 and 2 pass the tolerance. The other values can still meet a kept entry in
                // the transposed row, which is where a count and a fill could disagree.
                const double choices[] = {0, 1, 2, -1, 1e-16, nan};
                s.value.push_back(choices[random() % 6]);
            }
        }
        const KeptTranspose transposed = keptTransposeOf(s);
        const int64_t count = countSymmetricEntries(s.view(), transposed);
        const int32_t guard = 123456789;
        // Four spare elements follow the counted ones. Columns are at most 7 here, so the guard
        // value can't be mistaken for a written column.
        std::vector<int32_t> colIndex(static_cast<size_t>(count) + 4, guard);
        std::vector<double> value(static_cast<size_t>(count) + 4, 0.0);
        std::vector<int32_t> rowStart(static_cast<size_t>(n), guard);
        averageWithTranspose(s.view(), transposed, colIndex.data(), value.data(), rowStart.data(),
                             n);
        // The first loop shows that no counted entry was skipped and the second that nothing was
        // written after them. The averages themselves aren't checked here.
        for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
            ASSERT_NE(colIndex[k], guard) << "trial " << trial << ": entry " << k << " not written";
        }
        for (size_t k = static_cast<size_t>(count); k < colIndex.size(); ++k) {
            ASSERT_EQ(colIndex[k], guard) << "trial " << trial << ": wrote past the count at " << k;
        }
        for (int32_t i = 0; i < n; ++i) {
            // A start of -1 counts as written; only the untouched guard fails.
            ASSERT_NE(rowStart[i], guard) << "trial " << trial << ": row start " << i + 1;
        }
    }
}

}  // namespace
}  // namespace coarsen
