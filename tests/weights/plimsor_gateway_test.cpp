// Plimsor through the stand-in host: results and their shapes, results not
// asked for, every argument error, and failures of the host's arrays (the
// sweeps over every allocation are in tests/reliability).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "gateway_expectations.hpp"
#include "mapping_flags.hpp"
#include "standin_host.hpp"
#include "working_memory.hpp"

namespace {

using standin::call;
using standin::CallOutcome;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

using Arguments = standin::OwnedArguments;

// The seven arguments of a matrix in row-start form.
struct Matrix {
    // The fields stand in the order of the module's arguments, so a braced list in a case reads
    // like a call.
    std::vector<int32_t> rowStart;
    std::vector<int32_t> colIndex;
    std::vector<double> value;
    // Both counts are doubles because the module takes them as double scalars, which also lets a
    // case pass a fraction such as 2.7.
    double n;
    double nnz;
    std::vector<double> columnScale;
    double theta;

    // Makes new host arrays at each call, and the caller has to see them destroyed: the tests hand
    // them to an Arguments object or to an ErrorCase. The order gives the positions exampleWith
    // counts by, from 0 for rowStart to 6 for theta.
    std::vector<mxArray*> arguments() const {
        return {standin::makeInt32s(rowStart), standin::makeInt32s(colIndex),
                standin::makeDoubles(value),   standin::makeScalar(n),
                standin::makeScalar(nnz),      standin::makeDoubles(columnScale),
                standin::makeScalar(theta)};
    }
};

// The 3 x 3 matrix of the module's help example.
Matrix example(double theta) {
    // The starts 0, 3, 5 split the seven entries into row 1 (4, -1, -2 in columns 1 to 3), row 2
    // (-1, 4 in columns 1 and 2) and row 3 (-2, 4 in columns 1 and 3).
    return {{0, 3, 5}, {1, 2, 3, 1, 2, 1, 3}, {4, -1, -2, -1, 4, -2, 4}, 3, 7, {1, 1, 1}, theta};
}

// The input is in matrix; the three vectors after it are the expected results, although they share
// their names with input fields.
struct ValidCase {
    const char* name;
    Matrix matrix;
    std::vector<int32_t> rowStart;
    std::vector<int32_t> colIndex;
    std::vector<double> value;
};

TEST(PlimsorGateway, ReturnsTheWeightMatrixAsThreeRows) {
    // Scaling column 3 by 0 removes -2 from row 1, so -1 becomes that row's largest coupling. The
    // expected weight between nodes 1 and 2 rises from 0.5 to 1, while the one between 1 and 3,
    // now present from row 3 alone, falls from 1 to 0.5.
    Matrix scaled = example(0.6);
    scaled.columnScale = {1, 1, 0};
    // The extra column 99 lies above n = 3 and would be rejected if it were read, and a NaN that
    // was read could not give the plain results expected here.
    Matrix longer = example(0.6);
    longer.colIndex.push_back(99);  // tails beyond nnz and n are not read
    longer.value.push_back(nan);
    longer.columnScale.push_back(nan);
    // The expected weights agree with a mean over both directions. In row 1 the value -1 is half
    // of -2, a ratio of 0.5, and in row 2 it is the whole, a ratio of 1. Theta 0.6 drops the
    // first, giving (0 + 1) / 2 = 0.5; theta 0.5 keeps it, giving (0.5 + 1) / 2 = 0.75. Two kinds
    // of empty result differ: an input without entries yields starts of -1, while rows that lose
    // all their entries yield 0.
    const std::vector<ValidCase> cases = {
        {"theta 0.6", example(0.6), {0, 2, 3}, {2, 3, 1, 1}, {0.5, 1, 0.5, 1}},
        {"theta 0.5 keeps a ratio equal to it",
         example(0.5),
         {0, 2, 3},
         {2, 3, 1, 1},
         {0.75, 1, 0.75, 1}},
        {"column 3 scaled by 0", scaled, {0, 2, 3}, {2, 3, 1, 1}, {1, 0.5, 1, 0.5}},
        {"longer arrays", longer, {0, 2, 3}, {2, 3, 1, 1}, {0.5, 1, 0.5, 1}},
        {"theta NaN sets nothing to 0",
         {{0, 1}, {1, 1, 2}, {-1, 2, -1}, 2, 3, {1, 1}, nan},
         {0, 1},
         {1, 2},
         {1, 1}},
        {"no rows", {{}, {}, {}, 0, 0, {}, 0.5}, {}, {}, {}},
        {"no entries", {{-1, -1, -1}, {}, {}, 3, 0, {1, 1, 1}, 0.5}, {-1, -1, -1}, {}, {}},
        {"every entry dropped", {{0, 1}, {1, 1, 2}, {-1, 2, -1}, 2, 3, {1, 1}, 2}, {0, 0}, {}, {}},
        {"counts truncated toward zero",
         {{0, 1}, {2, 1}, {-1, -1}, 2.7, 2.2, {1, 1}, 0.5},
         {0, 1},
         {2, 1},
         {1, 1}},
    };
    for (const ValidCase& c : cases) {
        Arguments arguments{c.matrix.arguments()};
        const CallOutcome outcome = call(mexFunction, 3, arguments.list());
        // A failed call must stop the test here, since the checks below index the results.
        ASSERT_FALSE(outcome.failed) << c.name << ": " << outcome.message;
        ASSERT_EQ(outcome.results.size(), 3u) << c.name;
        // The lengths come from the expected vectors, so an empty result must be 1 x 0, not 0 x 0.
        EXPECT_EQ(standin::dimensionsOf(outcome.results[0]),
                  (std::vector<size_t>{1, c.rowStart.size()}))
            << c.name;
        EXPECT_EQ(standin::dimensionsOf(outcome.results[1]),
                  (std::vector<size_t>{1, c.colIndex.size()}))
            << c.name;
        EXPECT_EQ(standin::dimensionsOf(outcome.results[2]),
                  (std::vector<size_t>{1, c.value.size()}))
            << c.name;
        EXPECT_EQ(mxGetClassID(outcome.results[0]), mxINT32_CLASS) << c.name;
        EXPECT_EQ(mxGetClassID(outcome.results[1]), mxINT32_CLASS) << c.name;
        EXPECT_EQ(mxGetClassID(outcome.results[2]), mxDOUBLE_CLASS) << c.name;
        EXPECT_EQ(standin::int32sOf(outcome.results[0]), c.rowStart) << c.name;
        EXPECT_EQ(standin::int32sOf(outcome.results[1]), c.colIndex) << c.name;
        // Exact comparison is sound because 0.5, 0.75 and 1 have exact binary forms.
        EXPECT_EQ(standin::doublesOf(outcome.results[2]), c.value) << c.name;
        EXPECT_FALSE(outcome.changedArguments) << c.name;
        EXPECT_FALSE(outcome.wroteOutsideSlots) << c.name;
        EXPECT_EQ(outcome.strayArrays, 0) << c.name;
        standin::destroyAll(outcome.results);
    }
}

TEST(PlimsorGateway, CreatesOnlyTheResultsAskedFor) {
    for (int nlhs = 0; nlhs <= 3; ++nlhs) {
        Arguments arguments{example(0.6).arguments()};
        const CallOutcome outcome = call(mexFunction, nlhs, arguments.list());
        ASSERT_FALSE(outcome.failed) << nlhs << ": " << outcome.message;
        // The first result is made even when none is asked for, so nlhs of 0, 1, 2, 3 gives 1, 1,
        // 2, 3 results.
        ASSERT_EQ(outcome.results.size(), static_cast<size_t>(nlhs > 1 ? nlhs : 1)) << nlhs;
        EXPECT_EQ(standin::int32sOf(outcome.results[0]), (std::vector<int32_t>{0, 2, 3})) << nlhs;
        if (nlhs >= 2) {
            EXPECT_EQ(standin::int32sOf(outcome.results[1]), (std::vector<int32_t>{2, 3, 1, 1}));
        }
        EXPECT_FALSE(outcome.wroteOutsideSlots) << nlhs;
        EXPECT_EQ(outcome.strayArrays, 0) << nlhs;
        standin::destroyAll(outcome.results);
    }
}

#if defined(__linux__) && defined(MADV_HUGEPAGE)
// Results of several huge pages each (the Laplacian of a cycle of 2^20
// nodes: W holds two entries a row): the module offers the whole huge
// pages inside each of them to the kernel before it fills them.
TEST(PlimsorGateway, OffersLargeResultsAsHugePages) {
    if (!coarsen::testing::kernelHasHugePages()) {
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    }
    // With n = 1048576 the results take 4, 8 and 16 MiB. Even the smallest then holds a whole huge
    // page of 2 MiB, however it is aligned.
    const int32_t n = 1 << 20;
    Matrix cycle{{}, {}, {}, n, 3.0 * n, std::vector<double>(n, 1.0), 0.25};
    for (int32_t i = 1; i <= n; ++i) {
        cycle.rowStart.push_back(3 * (i - 1));
        const int32_t before = i == 1 ? n : i - 1;
        const int32_t after = i == n ? 1 : i + 1;
        std::vector<std::pair<int32_t, double>> row = {{before, -1}, {i, 2}, {after, -1}};
        // The wrap-around breaks the order in the first and last rows: row 1 is listed as n, 1, 2
        // and must become 1, 2, n, because the module rejects a row whose columns fall.
        std::sort(row.begin(), row.end());
        for (const auto& [column, value] : row) {
            cycle.colIndex.push_back(column);
            cycle.value.push_back(value);
        }
    }
    Arguments arguments{cycle.arguments()};
    const CallOutcome outcome = call(mexFunction, 3, arguments.list());
    ASSERT_FALSE(outcome.failed) << outcome.message;
    const size_t bytes[] = {sizeof(int32_t) * n, sizeof(int32_t) * 2 * n, sizeof(double) * 2 * n};
    for (int r = 0; r < 3; ++r) {
        const coarsen::AddressRange pages = coarsen::wholeHugePagesInside(
            reinterpret_cast<uintptr_t>(mxGetData(outcome.results[r])), bytes[r]);
        // An empty range would make the next check look at an address outside the result.
        ASSERT_LT(pages.begin, pages.end) << "result " << r + 1;
        // The first whole huge page stands for the result. The flags have to be read while the
        // result is alive, before destroyAll can give its memory back.
        EXPECT_NE(coarsen::testing::mappingFlags(pages.begin).find(" hg"), std::string::npos)
            << "result " << r + 1;
    }
    EXPECT_EQ(standin::int32sOf(outcome.results[0])[1], 2);  // two entries a row
    standin::destroyAll(outcome.results);
}
#endif

using ErrorCase = coarsen::testing::GatewayErrorCase;

// The example's arguments with argument `position` replaced.
std::vector<mxArray*> exampleWith(size_t position, mxArray* replacement) {
    // Takes over the replacement and destroys the array it displaces, so the returned list is the
    // sole owner of its seven arrays. Positions count from 0, unlike the element numbers in the
    // module's messages.
    std::vector<mxArray*> arguments = example(0.6).arguments();
    standin::destroyAll({arguments[position]});
    arguments[position] = replacement;
    return arguments;
}

// Gives a braced list the type Matrix, so that a case can write its whole input in place.
std::vector<mxArray*> matrixArguments(Matrix matrix) { return matrix.arguments(); }

TEST(PlimsorGateway, RejectsBadInputWithItsError) {
    auto scalar = standin::makeScalar;
    // Three elements are too few for value, where nnz is 7, yet the case below expects badClass:
    // the class is judged before the size.
    auto complexArray = [] { return standin::makeArray(mxDOUBLE_CLASS, {1, 3}, mxCOMPLEX); };
    auto sparseArray = [] { return standin::makeArray(mxDOUBLE_CLASS, {1, 3}, mxREAL, true); };
    std::vector<mxArray*> six = example(0.6).arguments();
    // The array is destroyed before its pointer is dropped from the list, as nothing else refers
    // to it.
    standin::destroyAll({six.back()});
    six.pop_back();
    std::vector<mxArray*> eight = example(0.6).arguments();
    eight.push_back(scalar(1));

    // The lists six and eight are copied as pointers, and the cases' copies are the ones
    // destroyed. Several cases fix which error wins or where a limit lies. A start of 3 after -1
    // is refused because the first row with entries must start at 0. In the last case row 1 falls
    // (2, 1, 3), but the column 9 at the far end is reported, so the range of all columns is
    // judged before the order within rows. The count 4294967296 is 2^32, whose low 32 bits are 0.
    std::vector<ErrorCase> cases = {
        {"six arguments", six, 3, "Plimsor:nargin", "expected 7 arguments"},
        {"eight arguments", eight, 3, "Plimsor:nargin", "got 8"},
        {"four results", example(0.6).arguments(), 4, "Plimsor:nargout", "at most 3"},
        {"double rowStart", exampleWith(0, standin::makeDoubles({0, 3, 5})), 3, "Plimsor:badClass",
         "rowStart"},
        {"double colIndex", exampleWith(1, standin::makeDoubles({1, 2, 3, 1, 2, 1, 3})), 3,
         "Plimsor:badClass", "colIndex"},
        {"int32 value", exampleWith(2, standin::makeInt32s({4, -1, -2, -1, 4, -2, 4})), 3,
         "Plimsor:badClass", "value"},
        {"complex value", exampleWith(2, complexArray()), 3, "Plimsor:badClass", "value"},
        {"sparse columnScale", exampleWith(5, sparseArray()), 3, "Plimsor:badClass", "columnScale"},
        {"complex int32 rowStart",
         exampleWith(0, standin::makeArray(mxINT32_CLASS, {1, 3}, mxCOMPLEX)), 3,
         "Plimsor:badClass", "rowStart"},
        {"int32 n", exampleWith(3, standin::makeInt32s({3})), 3, "Plimsor:badClass", "n must"},
        {"logical theta", exampleWith(6, standin::makeArray(mxLOGICAL_CLASS, {1, 1})), 3,
         "Plimsor:badClass", "theta"},
        {"empty n", exampleWith(3, standin::makeDoubles({})), 3, "Plimsor:badScalar", "n must"},
        {"two-element nnz", exampleWith(4, standin::makeDoubles({7, 7})), 3, "Plimsor:badScalar",
         "nnz must"},
        {"NaN n", exampleWith(3, scalar(nan)), 3, "Plimsor:badScalar", "n = nan"},
        {"infinite nnz", exampleWith(4, scalar(inf)), 3, "Plimsor:badScalar", "nnz = inf"},
        {"nnz beyond int32", exampleWith(4, scalar(4294967296.0)), 3, "Plimsor:badScalar", "nnz ="},
        {"two-element theta", exampleWith(6, standin::makeDoubles({0.5, 0.5})), 3,
         "Plimsor:badScalar", "theta"},
        {"empty theta", exampleWith(6, standin::makeDoubles({})), 3, "Plimsor:badScalar", "theta"},
        {"negative n", matrixArguments({{}, {}, {}, -1, 0, {}, 0.5}), 3, "Plimsor:badSize",
         "n = -1"},
        {"negative nnz", matrixArguments({{-1}, {}, {}, 1, -2, {1}, 0.5}), 3, "Plimsor:badSize",
         "nnz = -2"},
        {"rowStart longer than n", exampleWith(3, scalar(2)), 3, "Plimsor:badSize", "rowStart"},
        {"rowStart shorter than n", matrixArguments({{0, 1}, {1, 2}, {1, 1}, 3, 2, {1, 1, 1}, 0.5}),
         3, "Plimsor:badSize", "rowStart"},
        {"colIndex shorter than nnz", exampleWith(1, standin::makeInt32s({1, 2, 3})), 3,
         "Plimsor:badSize", "colIndex"},
        {"value shorter than nnz", exampleWith(2, standin::makeDoubles({1, 2})), 3,
         "Plimsor:badSize", "value"},
        {"columnScale shorter than n", exampleWith(5, standin::makeDoubles({1, 1})), 3,
         "Plimsor:badSize", "columnScale"},
        {"row start beyond nnz", exampleWith(0, standin::makeInt32s({0, 3, 8})), 3,
         "Plimsor:badRowStart", "rowStart(3) = 8"},
        {"row start below -1", exampleWith(0, standin::makeInt32s({0, -2, 5})), 3,
         "Plimsor:badRowStart", "rowStart(2) = -2"},
        {"row starts decrease", exampleWith(0, standin::makeInt32s({0, 5, 3})), 3,
         "Plimsor:badRowStart", "rowStart(3) = 3"},
        {"first start not 0", exampleWith(0, standin::makeInt32s({-1, 3, 5})), 3,
         "Plimsor:badRowStart", "rowStart(2) = 3"},
        {"every start -1 with entries", exampleWith(0, standin::makeInt32s({-1, -1, -1})), 3,
         "Plimsor:badRowStart", "every rowStart is -1"},
        {"column 0", exampleWith(1, standin::makeInt32s({1, 2, 3, 1, 0, 1, 3})), 3,
         "Plimsor:badColumn", "colIndex(5) = 0"},
        {"column above n", exampleWith(1, standin::makeInt32s({1, 2, 3, 1, 2, 1, 4})), 3,
         "Plimsor:badColumn", "colIndex(7) = 4"},
        {"most negative column", exampleWith(1, standin::makeInt32s({1, 2, 3, 1, 2, 1, INT32_MIN})),
         3, "Plimsor:badColumn", "colIndex(7) = -2147483648"},
        {"a falling row", exampleWith(1, standin::makeInt32s({1, 3, 2, 1, 2, 1, 3})), 3,
         "Plimsor:unsortedRow", "row 1"},
        {"a bad column after a falling row",
         exampleWith(1, standin::makeInt32s({2, 1, 3, 1, 2, 1, 9})), 3, "Plimsor:badColumn",
         "colIndex(7) = 9"},
    };
    coarsen::testing::expectCallErrors(mexFunction, cases);
    // The count covers the whole process, so a result left alive by an earlier test would show up
    // here too.
    EXPECT_EQ(standin::liveArrays(), 0);
}

TEST(PlimsorGateway, RepeatedColumnsAreAccepted) {
    // Equal neighbours are in ascending order; the merge pairs them in turn.
    Arguments arguments{matrixArguments({{0, 2}, {2, 2, 1}, {-1, -1, -1}, 2, 3, {1, 1}, 0.5})};
    // Row 1 names column 2 twice and row 2 names column 1 once. The first of the pair meets that
    // entry and gets (1 + 1) / 2 = 1; the second has no partner and gets 0.5. Both weights appear
    // again in row 2, which therefore grows from one entry to two.
    const CallOutcome outcome = call(mexFunction, 3, arguments.list());
    ASSERT_FALSE(outcome.failed) << outcome.message;
    EXPECT_EQ(standin::int32sOf(outcome.results[0]), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(standin::int32sOf(outcome.results[1]), (std::vector<int32_t>{2, 2, 1, 1}));
    EXPECT_EQ(standin::doublesOf(outcome.results[2]), (std::vector<double>{1, 0.5, 1, 0.5}));
    standin::destroyAll(outcome.results);
}

// A host that cannot create the k-th result leaves by longjmp while the
// working memory is alive: nothing may leak (LeakSanitizer checks at exit in
// the sanitised build), and the next call works and frees what was left.
TEST(PlimsorGateway, HostFailureOnAnyResultLeavesNothingBehind) {
    // With k creations allowed, the failure falls on result k + 1, so 0 to 2 covers all three
    // results.
    for (long k = 0; k <= 2; ++k) {
        Arguments arguments{example(0.6).arguments()};
        // Counted once the arguments exist, so they are part of the number that must be found
        // again after the failure.
        const long before = standin::liveArrays();
        standin::failArrayCreationsAfter(k);
        const CallOutcome failed = call(mexFunction, 3, arguments.list());
        // The limit has to be lifted before the second call, which creates three results of its
        // own.
        standin::resetHostFailures();
        EXPECT_TRUE(failed.failed) << k;
        EXPECT_EQ(failed.identifier, standin::hostOutOfMemoryIdentifier) << k;
        EXPECT_EQ(standin::liveArrays(), before) << k;

        // The same arguments are used again, so a failed call that had damaged them would show in
        // these values.
        const CallOutcome next = call(mexFunction, 3, arguments.list());
        ASSERT_FALSE(next.failed) << k << ": " << next.message;
        EXPECT_EQ(standin::doublesOf(next.results[2]), (std::vector<double>{0.5, 1, 0.5, 1}));
        standin::destroyAll(next.results);
    }
}

}  // namespace
