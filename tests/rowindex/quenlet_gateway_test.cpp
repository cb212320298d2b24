// Quenlet through the stand-in host: results, shapes and every argument error.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gateway_expectations.hpp"
#include "mapping_flags.hpp"
#include "standin_host.hpp"
#include "working_memory.hpp"

namespace {

using standin::call;
using standin::CallOutcome;

using Arguments = standin::OwnedArguments;

// Arguments stays the owner of the input arrays; the results in the outcome are left for each test
// to destroy.
CallOutcome callQuenlet(const Arguments& arguments, int nlhs = 1) {
    return call(mexFunction, nlhs, arguments.list());
}

TEST(QuenletGateway, ReturnsTheRowStartsAsAnInt32Row) {
    // Row numbers count from 1 and starts from 0: row 1 starts at entry 0, row 2 at entry 2 and
    // row 4 at entry 3. Rows 3 and 5 have no entries, hence -1.
    Arguments arguments{
        {standin::makeDoubles({1, 1, 2, 4, 4, 4}), standin::makeScalar(5), standin::makeScalar(6)}};
    const CallOutcome outcome = callQuenlet(arguments);
    ASSERT_FALSE(outcome.failed) << outcome.message;
    // Asserted rather than expected, because the following lines index results[0].
    ASSERT_EQ(outcome.results.size(), 1u);
    EXPECT_EQ(standin::dimensionsOf(outcome.results[0]), (std::vector<size_t>{1, 5}));
    EXPECT_EQ(standin::int32sOf(outcome.results[0]), (std::vector<int32_t>{0, 2, -1, 3, -1}));
    EXPECT_FALSE(outcome.changedArguments);
    EXPECT_FALSE(outcome.wroteOutsideSlots);
    EXPECT_EQ(outcome.strayArrays, 0);
    standin::destroyAll(outcome.results);
}

TEST(QuenletGateway, ValidCallsOfEveryForm) {
    struct ValidCase {
        const char* name;
        std::vector<double> rowNumbers;
        bool column;
        double n;
        double nnz;
        int nlhs;
        // Its length also serves as the expected column count, so it must equal n after
        // truncation.
        std::vector<int32_t> expected;
    };
    // With n = 2.9 and nnz = 3.7 the call uses 2 rows and 3 entries, giving {0, 1}; rounding up
    // would ask for a fourth entry that is not there. In the unread-tail case nnz = 2 leaves row 3
    // at -1, where reading the third number would have given 2.
    const std::vector<ValidCase> cases = {
        {"column vector", {1, 1, 2, 4, 4, 4}, true, 5, 6, 1, {0, 2, -1, 3, -1}},
        {"no result asked for", {3}, false, 4, 1, 0, {-1, -1, 0, -1}},
        {"longer rowNumbers, tail unread", {1, 2, 3}, false, 3, 2, 1, {0, 1, -1}},
        {"empty input, n = 0", {}, false, 0, 0, 1, {}},
        {"no entries", {}, false, 3, 0, 1, {-1, -1, -1}},
        {"negative nnz reads nothing", {}, false, 2, -4, 1, {-1, -1}},
        {"counts truncated toward zero", {1, 2, 2}, false, 2.9, 3.7, 1, {0, 1}},
    };
    for (const ValidCase& c : cases) {
        Arguments arguments{{standin::makeDoubles(c.rowNumbers, c.column), standin::makeScalar(c.n),
                             standin::makeScalar(c.nnz)}};
        const CallOutcome outcome = callQuenlet(arguments, c.nlhs);
        ASSERT_FALSE(outcome.failed) << c.name << ": " << outcome.message;
        // One result is required even when nlhs is 0.
        ASSERT_EQ(outcome.results.size(), 1u) << c.name;
        // The result is a 1 x n row whatever the orientation of rowNumbers.
        EXPECT_EQ(standin::dimensionsOf(outcome.results[0]),
                  (std::vector<size_t>{1, c.expected.size()}))
            << c.name;
        EXPECT_EQ(standin::int32sOf(outcome.results[0]), c.expected) << c.name;
        EXPECT_FALSE(outcome.wroteOutsideSlots) << c.name;
        standin::destroyAll(outcome.results);
    }
}

using ErrorCase = coarsen::testing::GatewayErrorCase;

TEST(QuenletGateway, RejectsBadInputWithItsError) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A function rather than a shared value, so each case gets an array of its own.
    auto row = [] { return standin::makeDoubles({1, 2}); };
    auto scalar = standin::makeScalar;
    // Each case gives the arguments, the number of results asked for, the error identifier and a
    // piece of the message. Positions in messages count from 1. A fall in the row numbers is not
    // itself an error: in {2, 1, 2} the 1 passes, and the third entry is rejected because it rises
    // into row 2, which is still open. 2147483648 is one more than the largest int32.
    std::vector<ErrorCase> cases = {
        {"two arguments", {row(), scalar(2)}, 1, "Quenlet:nargin", "3 arguments"},
        {"four arguments", {row(), scalar(2), scalar(2), scalar(2)}, 1, "Quenlet:nargin", "got 4"},
        {"two results", {row(), scalar(2), scalar(2)}, 2, "Quenlet:nargout", "at most 1"},
        {"int32 rowNumbers",
         {standin::makeInt32s({1, 2}), scalar(2), scalar(2)},
         1,
         "Quenlet:badClass",
         "rowNumbers"},
        {"complex rowNumbers",
         {standin::makeArray(mxDOUBLE_CLASS, {1, 2}, mxCOMPLEX), scalar(2), scalar(2)},
         1,
         "Quenlet:badClass",
         "rowNumbers"},
        {"sparse rowNumbers",
         {standin::makeArray(mxDOUBLE_CLASS, {1, 2}, mxREAL, true), scalar(2), scalar(2)},
         1,
         "Quenlet:badClass",
         "rowNumbers"},
        {"cell rowNumbers",
         {standin::makeArray(mxCELL_CLASS, {1, 2}), scalar(2), scalar(2)},
         1,
         "Quenlet:badClass",
         "rowNumbers"},
        {"char n",
         {row(), standin::makeArray(mxCHAR_CLASS, {1, 1}), scalar(2)},
         1,
         "Quenlet:badClass",
         "n must"},
        {"logical nnz",
         {row(), scalar(2), standin::makeArray(mxLOGICAL_CLASS, {1, 1})},
         1,
         "Quenlet:badClass",
         "nnz must"},
        {"empty n", {row(), standin::makeDoubles({}), scalar(2)}, 1, "Quenlet:badScalar", "n must"},
        {"two-element nnz",
         {row(), scalar(2), standin::makeDoubles({2, 2})},
         1,
         "Quenlet:badScalar",
         "nnz must"},
        {"NaN n", {row(), scalar(nan), scalar(2)}, 1, "Quenlet:badScalar", "n = nan"},
        {"infinite nnz", {row(), scalar(2), scalar(inf)}, 1, "Quenlet:badScalar", "nnz = inf"},
        {"n beyond int32", {row(), scalar(2147483648.0), scalar(2)}, 1, "Quenlet:badScalar", "n ="},
        {"negative n", {row(), scalar(-1), scalar(0)}, 1, "Quenlet:badSize", "n = -1"},
        {"nnz beyond rowNumbers",
         {row(), scalar(2), scalar(3)},
         1,
         "Quenlet:badSize",
         "rowNumbers"},
        {"row number above n",
         {standin::makeDoubles({1, 7}), scalar(3), scalar(2)},
         1,
         "Quenlet:badRowNumber",
         "rowNumbers(2) = 7"},
        {"row number below 1",
         {standin::makeDoubles({0.5}), scalar(3), scalar(1)},
         1,
         "Quenlet:badRowNumber",
         "rowNumbers(1)"},
        {"NaN row number",
         {standin::makeDoubles({1, nan}), scalar(3), scalar(2)},
         1,
         "Quenlet:badRowNumber",
         "rowNumbers(2)"},
        {"row number opening its row again",
         {standin::makeDoubles({1, 1.5, 2}), scalar(2), scalar(3)},
         1,
         "Quenlet:badRowNumber",
         "rowNumbers(2) = 1.5 rises over rowNumbers(1) = 1 but truncates to row 1"},
        {"rise back into the row open",
         {standin::makeDoubles({2, 1, 2}), scalar(2), scalar(3)},
         1,
         "Quenlet:badRowNumber",
         "rowNumbers(3) = 2"},
    };
    coarsen::testing::expectCallErrors(mexFunction, cases);
    // The count covers the whole process and cases is still in scope, so zero requires the input
    // arrays to be gone as well, along with those of tests run earlier.
    EXPECT_EQ(standin::liveArrays(), 0);
}

// A result of several huge pages (2^22 rows of one entry, two rows empty):
// made without the host's zero fill and offered to the kernel, it still
// holds every start, -1 included.
TEST(QuenletGateway, ALargeResultIsExactAndOfferedAsHugePages) {
    const int32_t n = 1 << 22;
    std::vector<double> rowNumbers;
    for (int32_t row = 1; row <= n; ++row) {
        // Leaves row 2 and the last row empty, so a -1 is needed both near the start and at the
        // very end of the result.
        if (row != 2 && row != n) {
            rowNumbers.push_back(row);
        }
    }
    const double nnz = static_cast<double>(rowNumbers.size());
    Arguments arguments{
        {standin::makeDoubles(rowNumbers), standin::makeScalar(n), standin::makeScalar(nnz)}};
    const CallOutcome outcome = callQuenlet(arguments);
    ASSERT_FALSE(outcome.failed) << outcome.message;
    std::vector<int32_t> expected(n);
    for (int32_t row = 1; row <= n; ++row) {
        // Skipping row 2 moves each later start down by one: row 3 is entry 1, which is row - 2.
        // The values this gives rows 2 and n are replaced by -1 below.
        expected[row - 1] = row == 1 ? 0 : row - 2;
    }
    expected[1] = -1;
    expected[n - 1] = -1;
    EXPECT_EQ(standin::int32sOf(outcome.results[0]), expected);
    // Without huge pages in both the build and the kernel, the test checks the values alone.
    if (coarsen::hugePagesOffered && coarsen::testing::kernelHasHugePages()) {
        // The array need not begin on a huge page boundary, so only the pages lying wholly inside
        // its 4 n bytes are examined.
        const coarsen::AddressRange pages = coarsen::wholeHugePagesInside(
            reinterpret_cast<uintptr_t>(mxGetData(outcome.results[0])), sizeof(int32_t) * n);
        // An empty range would leave the next check with nothing to examine.
        ASSERT_LT(pages.begin, pages.end);
        EXPECT_TRUE(
            coarsen::testing::offeredAsHugePages(pages.begin, pages.end, coarsen::hugePageBytes));
    }
    standin::destroyAll(outcome.results);
}

TEST(QuenletGateway, HostOutOfMemoryOnTheResultLeavesNothingBehind) {
    Arguments arguments{
        {standin::makeDoubles({1, 2}), standin::makeScalar(2), standin::makeScalar(2)}};
    // Taken after the arguments are made, since they are live arrays too; the count must return to
    // this value, not to zero.
    const long before = standin::liveArrays();
    // Set only once the inputs exist, so that the first creation to fail is one made during the
    // call.
    standin::failArrayCreationsAfter(0);
    const CallOutcome outcome = callQuenlet(arguments);
    // Reset before the expectations, so the failure setting does not carry over into later array
    // creations.
    standin::resetHostFailures();
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.identifier, standin::hostOutOfMemoryIdentifier);
    EXPECT_EQ(standin::liveArrays(), before);
}

}  // namespace
