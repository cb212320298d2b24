// rowStartToSparse through the stand-in host, in both mwSize
// configurations: the sparse matrix at its exact size, every argument error
// with the identifiers the conversion has always had, and failures of the
// host's arrays and of the module's own memory.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "fault_sweep.hpp"
#include "gateway_arguments.hpp"
#include "gateway_expectations.hpp"
#include "mapping_flags.hpp"
#include "working_memory.hpp"

namespace {

using namespace coarsen::testing;
using Arguments = standin::OwnedArguments;

// The arguments of one call. Offsets in rowStart are 0-based, columns in colIndex are 1-based, and
// a start of -1 marks an empty row. With starts {0, 1, -1} and columns {2, 1, 3}, row 1 holds
// column 2, row 2 holds columns 1 and 3, and row 3 holds nothing.
struct RowForm {
    std::vector<int32_t> rowStart;
    std::vector<int32_t> colIndex;
    std::vector<double> value;
    std::vector<double> counts;  ///< n, or n and nnz

    // Makes new host arrays at each call, in the module's argument order, and leaves them to the
    // caller; the valid calls below put them straight into Arguments.
    std::vector<mxArray*> arguments() const {
        std::vector<mxArray*> arrays = {standin::makeInt32s(rowStart),
                                        standin::makeInt32s(colIndex), standin::makeDoubles(value)};
        // Each count becomes a scalar argument of its own, so the length of counts decides between
        // the call with four arguments and the one with five.
        for (double count : counts) {
            arrays.push_back(standin::makeScalar(count));
        }
        return arrays;
    }
};

// Both sides are compared as dense matrices, the expected one built from its triples, so a case
// only lists the entries that must remain.
TEST(RowStartToSparseGateway, GivesTheSparseMatrixAtItsExactSize) {
    struct Case {
        const char* name;
        RowForm form;
        std::vector<Triple> expected;  // (row, column, value), 1-based
    };
    // In the case of repeats, row 1 reads entries 0 to 2, all in column 1: 1e16 + 1 rounds back to
    // 1e16, and adding -1e16 leaves 0. Summed with the 1 last it would be 1 and would stay. Row 2
    // holds only a stored zero, so the expected matrix has no entry. In the zero-length row,
    // starts 0 and 0 give row 1 no entry without a -1, and an nnz of 2 leaves the third entry
    // unread.
    const std::vector<Case> cases = {
        {"the help example",
         {{0, 1, -1}, {2, 1, 3}, {2, 1, 3}, {3, 3}},
         {{1, 2, 2}, {2, 1, 1}, {2, 3, 3}}},
        {"nnz from colIndex",
         {{0, 1, -1}, {2, 1, 3}, {2, 1, 3}, {3}},
         {{1, 2, 2}, {2, 1, 1}, {2, 3, 3}}},
        {"only nnz entries read", {{0, 1}, {2, 1, 7}, {2, 1, 9}, {2, 2}}, {{1, 2, 2}, {2, 1, 1}}},
        {"repeats summed in order, zero sums dropped",
         {{0, 3}, {1, 1, 1, 2}, {1e16, 1, -1e16, 0}, {2, 4}},
         {}},
        {"a zero-length row", {{0, 0, 1}, {1, 3, 1}, {1, 2, 3}, {3, 2}}, {{2, 1, 1}, {3, 3, 2}}},
        {"no rows", {{}, {}, {}, {0, 0}}, {}},
    };
    for (const Case& c : cases) {
        const Arguments arguments{c.form.arguments()};
        const standin::CallOutcome outcome = standin::call(mexFunction, 1, arguments.list());
        // Stops here on a failed call, because the lines below read the first result.
        ASSERT_FALSE(outcome.failed) << c.name << ": " << outcome.message;
        // The order comes from the input, not from the result, so both dense matrices are made at
        // the size the call asked for; for no rows that is 0.
        const int32_t n = static_cast<int32_t>(c.form.counts[0]);
        const coarsen::reference::DenseMatrix actual = denseOfResult(outcome.results[0], n, c.name);
        expectSameMatrix(actual, denseOf(columnsFromTriples<size_t>(n, c.expected)), c.name);
        EXPECT_FALSE(outcome.changedArguments) << c.name;
        standin::destroyAll(outcome.results);
    }
}

// A result whose rows and values hold several huge pages (the reversal
// permutation of 2^21 rows): they are made for one entry and grown to their
// room, not zero-filled by the host, and offered to the kernel; the matrix
// is still exact, at its exact room, and each of the host's allocations
// (the array, then the two growths) can fail without leaving anything.
TEST(RowStartToSparseGateway, ALargeResultIsExactAndOfferedAsHugePages) {
    // 2^21 values take 16 MiB as doubles, and the row indices 8 or 16 MiB with the width of
    // mwIndex.
    const int32_t n = 1 << 21;
    RowForm form{{}, {}, {}, {static_cast<double>(n), static_cast<double>(n)}};
    // Row r has its single entry at offset r - 1, in column n + 1 - r, with value r + 0.5: row 1
    // gives 1.5 in column 2097152. The values are all different and exact in a double, so a
    // misplaced entry shows under ==.
    for (int32_t row = 1; row <= n; ++row) {
        form.rowStart.push_back(row - 1);
        form.colIndex.push_back(n + 1 - row);
        form.value.push_back(row + 0.5);
    }
    const Arguments arguments{form.arguments()};
    const standin::CallOutcome outcome = standin::call(mexFunction, 1, arguments.list());
    ASSERT_FALSE(outcome.failed) << outcome.message;
    const mxArray* a = outcome.results[0];
    // The room must equal the number of entries: growing from one entry may leave no slack.
    EXPECT_EQ(mxGetNzmax(a), static_cast<mwSize>(n));
    const standin::SparseContents contents = standin::sparseOf(a);
    ASSERT_EQ(contents.rowIndex.size(), static_cast<size_t>(n));
    // One flag gathers the comparisons, and the loop ends at the first difference, so a wrong
    // result gives one failure instead of up to two million.
    bool exact = contents.rows == static_cast<size_t>(n) && contents.cols == contents.rows;
    for (int32_t column = 1; column <= n && exact; ++column) {
        // Read by columns, column j has its only entry at offset j - 1: column 1 holds row 2097152
        // with value 2097152.5.
        const size_t entry = static_cast<size_t>(column - 1);
        const int32_t row = n + 1 - column;  // A(row, column) = row + 0.5
        exact = contents.columnStart[entry] == entry &&
                contents.rowIndex[entry] == static_cast<size_t>(row - 1) &&
                contents.value[entry] == row + 0.5;
    }
    EXPECT_TRUE(exact);
    // Without huge pages in the build or in the kernel there is nothing to ask about, and the test
    // then checks only the matrix and its failures.
    if (coarsen::hugePagesOffered && coarsen::testing::kernelHasHugePages()) {
        const size_t bytes[] = {sizeof(mwIndex) * n, sizeof(double) * n};
        const void* data[] = {mxGetIr(a), mxGetPr(a)};
        for (int k = 0; k < 2; ++k) {
            // Only pages lying wholly inside the array are asked about, since its first and last
            // bytes may share a page with other memory.
            const coarsen::AddressRange pages =
                coarsen::wholeHugePagesInside(reinterpret_cast<uintptr_t>(data[k]), bytes[k]);
            // An empty range would make the next expectation say nothing, so at least one whole
            // page is required first.
            ASSERT_LT(pages.begin, pages.end) << (k == 0 ? "rows" : "values");
            EXPECT_TRUE(coarsen::testing::offeredAsHugePages(pages.begin, pages.end,
                                                             coarsen::hugePageBytes))
                << (k == 0 ? "rows" : "values");
        }
    }
    // The data pointers above point into this result, so it goes only after their last use.
    standin::destroyAll(outcome.results);
    const FaultSweep sweep =
        sweepFaults(mexFunction, "rowStartToSparse", 1, arguments.list(), "large result");
    // Growths count as creations here, which gives 3 where the small graph in the last test gives
    // 1.
    EXPECT_EQ(sweep.arrayCreations, 3);
}

TEST(RowStartToSparseGateway, RejectsBadInputWithItsError) {
    // Builds a call whose values are ones, as many as the columns, so that only the starts, the
    // columns or the counts can be at fault.
    auto form = [](std::vector<int32_t> rowStart, std::vector<int32_t> colIndex,
                   std::vector<double> counts) {
        const std::vector<double> values(colIndex.size(), 1.0);
        return RowForm{rowStart, colIndex, values, counts}.arguments();
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case gives the arguments, the number of results asked for, the identifier and a part of
    // the message. Positions in the messages are 1-based: columns {1, 3} with n = 2 fail at
    // colIndex(2) = 3, and starts {0, 3} with two entries at rowStart(2) = 3. Starts that are all
    // -1 are an error here because colIndex still holds entries.
    std::vector<GatewayErrorCase> cases = {
        {"three arguments",
         {standin::makeInt32s({0}), standin::makeInt32s({1}), standin::makeDoubles({1})},
         1,
         "rowStartToSparse:nargin",
         "got 3"},
        {"two results", form({0, 1}, {1, 1}, {2}), 2, "rowStartToSparse:nargout", "at most 1"},
        {"double rowStart",
         {standin::makeDoubles({0, 1}), standin::makeInt32s({1, 1}), standin::makeDoubles({1, 1}),
          standin::makeScalar(2)},
         1,
         "rowStartToSparse:badClass",
         "rowStart"},
        {"int32 value",
         {standin::makeInt32s({0, 1}), standin::makeInt32s({1, 1}), standin::makeInt32s({1, 1}),
          standin::makeScalar(2)},
         1,
         "rowStartToSparse:badClass",
         "value"},
        {"complex value",
         {standin::makeInt32s({0, 1}), standin::makeInt32s({1, 1}),
          standin::makeArray(mxDOUBLE_CLASS, {1, 2}, mxCOMPLEX), standin::makeScalar(2)},
         1,
         "rowStartToSparse:badClass",
         "value"},
        {"n not whole", form({0, 1}, {1, 1}, {2.5}), 1, "rowStartToSparse:badSize",
         "n must be a whole, non-negative double scalar within int32, got 2.5"},
        {"n negative", form({}, {}, {-1}), 1, "rowStartToSparse:badSize", "n must be a whole"},
        {"n NaN", form({0, 1}, {1, 1}, {nan}), 1, "rowStartToSparse:badSize", "got nan"},
        {"int32 n",
         {standin::makeInt32s({0, 1}), standin::makeInt32s({1, 1}), standin::makeDoubles({1, 1}),
          standin::makeInt32s({2})},
         1,
         "rowStartToSparse:badSize",
         "within int32, got a 1x1 int32"},
        {"nnz not whole", form({0, 1}, {1, 1}, {2, 1.5}), 1, "rowStartToSparse:badSize",
         "nnz must be a whole, non-negative double scalar within int32, got 1.5"},
        {"rowStart not n", form({0, 1}, {1, 1}, {3}), 1, "rowStartToSparse:badSize",
         "rowStart holds 2"},
        {"colIndex short", form({0, 1}, {1, 1}, {2, 3}), 1, "rowStartToSparse:badSize",
         "colIndex holds 2"},
        {"starts decrease", form({1, 0}, {1, 1}, {2}), 1, "rowStartToSparse:badRowStart",
         "rowStart("},
        {"start past nnz", form({0, 3}, {1, 1}, {2}), 1, "rowStartToSparse:badRowStart",
         "rowStart(2) = 3"},
        {"every start -1", form({-1, -1}, {1, 1}, {2}), 1, "rowStartToSparse:badRowStart",
         "every rowStart"},
        {"column past n", form({0, 1}, {1, 3}, {2}), 1, "rowStartToSparse:badColumn",
         "colIndex(2) = 3"},
        {"column 0", form({0, 1}, {0, 1}, {2}), 1, "rowStartToSparse:badColumn", "colIndex(1) = 0"},
    };
    expectCallErrors(mexFunction, cases);
}

TEST(RowStartToSparseGateway, EveryFailureIsReportedAndReleased) {
    const TestMatrix graph = randomGraphLaplacian(12, 30, 3);
    // Only n is passed, so nnz comes from the length of colIndex.
    const Arguments arguments{
        RowForm{graph.rowStart, graph.colIndex, graph.value, {static_cast<double>(graph.n)}}
            .arguments()};
    const FaultSweep sweep =
        sweepFaults(mexFunction, "rowStartToSparse", 1, arguments.list(), "random graph");
    // A sweep that met no allocation of the module would pass without having tested one, so at
    // least one is demanded.
    EXPECT_GT(sweep.moduleAllocations, 0);
    EXPECT_EQ(sweep.arrayCreations, 1);
}

}  // namespace
