// Korvane through the stand-in host: labels, shapes and every argument error.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gateway_expectations.hpp"
#include "standin_host.hpp"

namespace {

using standin::call;
using standin::CallOutcome;

using Arguments = standin::OwnedArguments;

// The 6-cycle 1-2-3-4-5-6-1, rows ascending, weights 1.
const std::vector<int32_t> cycleRowStart = {0, 2, 4, 6, 8, 10};
// Row starts count from 0 while columns count from 1: row 1 is entries 0 and 1, holding columns 2
// and 6. There is no closing row start, so row 6 runs from entry 10 up to nnz = 12.
const std::vector<int32_t> cycleColIndex = {2, 6, 1, 3, 2, 4, 3, 5, 4, 6, 1, 5};
const std::vector<double> cycleValue(12, 1.0);

// Builds new host arrays in the order Korvane takes them: maxSize, rowStart, colIndex, value, n,
// nnz. The other tests replace arguments by these positions, counted from 0. The column flag turns
// only rowStart into a column, since that is the argument whose shape the labels follow.
std::vector<mxArray*> cycleArguments(double maxSize, bool column = false) {
    return {standin::makeScalar(maxSize),
            standin::makeInt32s(cycleRowStart, column),
            standin::makeInt32s(cycleColIndex),
            standin::makeDoubles(cycleValue),
            standin::makeScalar(6),
            standin::makeScalar(12)};
}

TEST(KorvaneGateway, LabelsShapedLikeRowStart) {
    struct ValidCase {
        const char* name;
        double maxSize;
        bool column;
        int nlhs;
        std::vector<int32_t> expected;
    };
    // Together the cases show that a fractional maxSize is truncated (4.7 gives the labels of 4)
    // and that the labels come out 6 by 1 or 1 by 6, as rowStart does.
    for (const ValidCase& c :
         std::vector<ValidCase>{{"maxSize 4, row", 4, false, 1, {1, 1, 3, 3, 6, 6}},
                                {"maxSize 6, column", 6, true, 1, {1, 1, 1, 1, 1, 1}},
                                {"maxSize 4.7 acts as 4", 4.7, false, 1, {1, 1, 3, 3, 6, 6}},
                                {"no result asked for", 4, false, 0, {1, 1, 3, 3, 6, 6}}}) {
        Arguments arguments{cycleArguments(c.maxSize, c.column)};
        const CallOutcome outcome = call(mexFunction, c.nlhs, arguments.list());
        ASSERT_FALSE(outcome.failed) << c.name << ": " << outcome.message;
        // One result is expected even when nlhs is 0, and the checks below read results[0], so a
        // wrong count has to stop the test here.
        ASSERT_EQ(outcome.results.size(), 1u) << c.name;
        const std::vector<size_t> shape =
            c.column ? std::vector<size_t>{6, 1} : std::vector<size_t>{1, 6};
        EXPECT_EQ(standin::dimensionsOf(outcome.results[0]), shape) << c.name;
        EXPECT_EQ(standin::int32sOf(outcome.results[0]), c.expected) << c.name;
        EXPECT_FALSE(outcome.changedArguments) << c.name;
        EXPECT_FALSE(outcome.wroteOutsideSlots) << c.name;
        EXPECT_EQ(outcome.strayArrays, 0) << c.name;
        // The results belong to the test once the call returns, and a later test expects no live
        // arrays at all, so they are destroyed here.
        standin::destroyAll(outcome.results);
    }
}

TEST(KorvaneGateway, AcceptsASymmetricPatternWhoseRowsAreNotAscending) {
    // The 6-cycle with every row's two columns swapped: the one-pass check
    // turns it down, the general one must let it through.
    const std::vector<int32_t> swapped = {6, 2, 3, 1, 4, 2, 5, 3, 6, 4, 5, 1};
    // The values need no swapping along with the columns because every weight is 1.
    Arguments arguments{{standin::makeScalar(6), standin::makeInt32s(cycleRowStart),
                         standin::makeInt32s(swapped), standin::makeDoubles(cycleValue),
                         standin::makeScalar(6), standin::makeScalar(12)}};
    const CallOutcome outcome = call(mexFunction, 1, arguments.list());
    ASSERT_FALSE(outcome.failed) << outcome.message;
    // The same labels as for the ascending rows with maxSize 6: the order within a row does not
    // change the outcome here.
    EXPECT_EQ(standin::int32sOf(outcome.results[0]), (std::vector<int32_t>{1, 1, 1, 1, 1, 1}));
    standin::destroyAll(outcome.results);
}

using ErrorCase = coarsen::testing::GatewayErrorCase;

// The cycle's arguments with the one at `position` replaced.
std::vector<mxArray*> with(int position, mxArray* replacement) {
    std::vector<mxArray*> arguments = cycleArguments(4);
    // The vector holds plain pointers, so the displaced array has to be destroyed before its slot
    // is overwritten; otherwise it would stay in the live array count that the error test checks
    // at its end.
    standin::destroyAll({arguments[static_cast<size_t>(position)]});
    arguments[static_cast<size_t>(position)] = replacement;
    return arguments;
}

TEST(KorvaneGateway, RejectsBadInputWithItsError) {
    using standin::makeDoubles;
    using standin::makeInt32s;
    using standin::makeScalar;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<mxArray*> five = cycleArguments(4);
    // Destroyed before the pop, which would only drop the pointer to the nnz array.
    standin::destroyAll({five.back()});
    five.pop_back();
    std::vector<mxArray*> seven = cycleArguments(4);
    seven.push_back(makeScalar(1));
    // Row 6 lists 5 once more than row 5 lists 6.
    std::vector<int32_t> extraColumn = cycleColIndex;
    // The row starts stay as they are, so an entry added at the end falls into the last row: row 6
    // becomes 1, 5, 5.
    extraColumn.push_back(5);
    std::vector<mxArray*> asymmetric = cycleArguments(4);
    // Columns, values and nnz have to grow to 13 together. With nnz alone raised, the arrays would
    // be shorter than nnz and the call would end in Korvane:badSize before reaching the pattern
    // check.
    standin::destroyAll({asymmetric[2], asymmetric[3], asymmetric[5]});
    asymmetric[2] = makeInt32s(extraColumn);
    asymmetric[3] = makeDoubles(std::vector<double>(13, 1.0));
    asymmetric[5] = makeScalar(13);
    std::vector<int32_t> pointedElsewhere = cycleColIndex;
    // Row 1 becomes 3, 6, which is still ascending and in range, so only the missing mirror can be
    // at fault. Row 2 still lists 1 without an answer from row 1, but the expected message names
    // row 1's entry.
    pointedElsewhere[0] = 3;  // row 1 lists 3, row 3 does not list 1

    // Each case gives the arguments, the number of results asked for, the error identifier and a
    // piece of the message. Positions in messages count from 1, so the start of 2 after 4 is
    // reported as rowStart(3). The largest maxSize is tied to n: 6 * (357913941 + 1) = 2147483652
    // passes 2147483647, while 357913940 would give 2147483646 and fit. A number that no int32 can
    // hold, such as nnz 2147483648, is a badScalar, whereas 0 for n or -1 for nnz is a badSize.
    std::vector<ErrorCase> cases = {
        {"five arguments", five, 1, "Korvane:nargin", "6 arguments"},
        {"seven arguments", seven, 1, "Korvane:nargin", "got 7"},
        {"two results", cycleArguments(4), 2, "Korvane:nargout", "at most 1"},
        {"int32 maxSize", with(0, makeInt32s({4})), 1, "Korvane:badClass", "maxSize"},
        {"double rowStart", with(1, makeDoubles({0, 2, 4, 6, 8, 10})), 1, "Korvane:badClass",
         "rowStart"},
        {"complex colIndex", with(2, standin::makeArray(mxINT32_CLASS, {1, 12}, mxCOMPLEX)), 1,
         "Korvane:badClass", "colIndex"},
        {"sparse value", with(3, standin::makeArray(mxDOUBLE_CLASS, {1, 12}, mxREAL, true)), 1,
         "Korvane:badClass", "value"},
        {"int32 value", with(3, makeInt32s(std::vector<int32_t>(12, 1))), 1, "Korvane:badClass",
         "value"},
        {"logical n", with(4, standin::makeArray(mxLOGICAL_CLASS, {1, 1})), 1, "Korvane:badClass",
         "n must"},
        {"two-element maxSize", with(0, makeDoubles({4, 4})), 1, "Korvane:badScalar", "maxSize"},
        {"empty nnz", with(5, makeDoubles({})), 1, "Korvane:badScalar", "nnz"},
        {"NaN maxSize", with(0, makeScalar(nan)), 1, "Korvane:badScalar", "maxSize = nan"},
        {"infinite n", with(4, makeScalar(inf)), 1, "Korvane:badScalar", "n = inf"},
        {"nnz beyond int32", with(5, makeScalar(2147483648.0)), 1, "Korvane:badScalar", "nnz"},
        {"n zero", with(4, makeScalar(0)), 1, "Korvane:badSize", "n = 0"},
        {"negative nnz", with(5, makeScalar(-1)), 1, "Korvane:badSize", "nnz = -1"},
        {"rowStart shorter than n", with(1, makeInt32s({0, 2, 4, 6, 8})), 1, "Korvane:badSize",
         "rowStart"},
        {"rowStart of three dimensions", with(1, standin::makeArray(mxINT32_CLASS, {1, 2, 3})), 1,
         "Korvane:badSize", "rowStart"},
        {"colIndex shorter than nnz", with(2, makeInt32s({2, 6, 1})), 1, "Korvane:badSize",
         "colIndex"},
        {"value shorter than nnz", with(3, makeDoubles({1, 1})), 1, "Korvane:badSize", "value"},
        {"maxSize 1", with(0, makeScalar(1)), 1, "Korvane:badMaxSize", "maxSize = 1"},
        {"maxSize 1.9 truncates to 1", with(0, makeScalar(1.9)), 1, "Korvane:badMaxSize",
         "maxSize"},
        {"negative maxSize", with(0, makeScalar(-3)), 1, "Korvane:badMaxSize", "maxSize"},
        {"n (maxSize + 1) beyond int32", with(0, makeScalar(357913941)), 1, "Korvane:badMaxSize",
         "2147483647"},
        {"start beyond nnz", with(1, makeInt32s({0, 2, 4, 6, 8, 13})), 1, "Korvane:badRowStart",
         "rowStart(6)"},
        {"starts decrease", with(1, makeInt32s({0, 4, 2, 6, 8, 10})), 1, "Korvane:badRowStart",
         "rowStart(3)"},
        {"first start not 0", with(1, makeInt32s({1, 2, 4, 6, 8, 10})), 1, "Korvane:badRowStart",
         "rowStart(1)"},
        {"every start -1", with(1, makeInt32s({-1, -1, -1, -1, -1, -1})), 1, "Korvane:badRowStart",
         "every rowStart is -1"},
        {"column 0", with(2, makeInt32s({0, 6, 1, 3, 2, 4, 3, 5, 4, 6, 1, 5})), 1,
         "Korvane:badColumn", "colIndex(1) = 0"},
        {"column above n", with(2, makeInt32s({2, 6, 1, 3, 2, 4, 3, 5, 4, 6, 1, 7})), 1,
         "Korvane:badColumn", "colIndex(12) = 7"},
        {"an entry without its mirror", with(2, makeInt32s(pointedElsewhere)), 1,
         "Korvane:asymmetricPattern", "row 1 lists column 3"},
        {"a repeated entry without a repeated mirror", asymmetric, 1, "Korvane:asymmetricPattern",
         "row 5 lists column 6 1 time(s), row 6 lists column 5 2 time(s)"},
    };
    coarsen::testing::expectCallErrors(mexFunction, cases);
    // Holds only if the arguments of every case have been released by now and no failing call left
    // an array of its own.
    EXPECT_EQ(standin::liveArrays(), 0);
}

TEST(KorvaneGateway, HostOutOfMemoryOnTheLabelsLeavesNothingBehind) {
    Arguments arguments{cycleArguments(4)};
    // Counted after the arguments are made, so the six inputs are part of the number; they are
    // still alive at the final comparison.
    const long before = standin::liveArrays();
    // Set only once the inputs exist, because from here on the very next array creation fails,
    // which is the one for the labels.
    standin::failArrayCreationsAfter(0);
    const CallOutcome outcome = call(mexFunction, 1, arguments.list());
    // Lifted straight after the call so that the failure cannot reach array creations in later
    // tests.
    standin::resetHostFailures();
    EXPECT_TRUE(outcome.failed);
    // The host's own identifier has to come through, not one of the Korvane ones.
    EXPECT_EQ(outcome.identifier, standin::hostOutOfMemoryIdentifier);
    EXPECT_EQ(standin::liveArrays(), before);
}

}  // namespace
