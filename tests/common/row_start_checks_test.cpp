// The invariant checks a gateway runs on a matrix from the caller.
#include <gtest/gtest.h>

#include <vector>

#include "row_start_checks.hpp"

namespace coarsen {
namespace {

// Gives checkRowStarts and findColumnOutsideRange small arrays, valid and broken, and compares the
// fault and position they report. The two count differently: a row is named from 1, with 0 where
// no single row is to blame, while a column entry is named by its index from 0, with -1 when all
// are in range.
struct CheckCase {
    const char* name;
    std::vector<int32_t> rowStart;
    int32_t nnz;
    RowStartFault fault;
    int32_t row;
};

TEST(CheckRowStarts, FindsTheFirstBreach) {
    // Marked rows are passed over when starts are compared: in {0, 2, -1, 1} row 4 is at fault
    // because its 1 is below the 2 of row 2.
    const std::vector<CheckCase> cases = {
        {"valid with both empty forms", {0, -1, 2, 2, 5}, 5, RowStartFault::none, 0},
        {"no rows", {}, 0, RowStartFault::none, 0},
        {"all marked, no entries", {-1, -1}, 0, RowStartFault::none, 0},
        {"start equal to nnz", {0, 3}, 3, RowStartFault::none, 0},
        {"start beyond nnz", {0, 4}, 3, RowStartFault::startOutOfRange, 2},
        {"negative start other than -1", {0, -2}, 3, RowStartFault::startOutOfRange, 2},
        {"decreasing starts", {0, 2, -1, 1}, 3, RowStartFault::startsDecrease, 4},
        {"first start not 0", {-1, 1, 2}, 3, RowStartFault::firstStartNotZero, 2},
        {"entries but every row marked", {-1, -1}, 2, RowStartFault::noStartForEntries, 0},
    };
    for (const CheckCase& c : cases) {
        const RowStartCheck check =
            checkRowStarts(c.rowStart.data(), static_cast<int32_t>(c.rowStart.size()), c.nnz);
        EXPECT_EQ(check.fault, c.fault) << c.name;
        EXPECT_EQ(check.row, c.row) << c.name;
    }
}

TEST(FindColumnOutsideRange, NamesTheFirstEntryOutside1ToN) {
    const std::vector<int32_t> columns = {1, 3, 0, 4};
    // Two entries are read here, so the 0 at index 2 stays out of sight.
    EXPECT_EQ(findColumnOutsideRange(columns.data(), 2, 3), -1);
    EXPECT_EQ(findColumnOutsideRange(columns.data(), 4, 3), 2);
    EXPECT_EQ(findColumnOutsideRange(columns.data(), 4, 4), 2);
    const std::vector<int32_t> beyond = {2, 5};
    EXPECT_EQ(findColumnOutsideRange(beyond.data(), 2, 4), 1);
}

}  // namespace
}  // namespace coarsen
