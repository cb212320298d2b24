// The row-start vector from sorted row numbers. Inputs are held in vectors of
// exactly nnz elements and results of exactly n, so that the sanitised build
// shows any read or write beyond them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "row_start_builder.hpp"

namespace coarsen {
namespace {

struct BuildCase {
    const char* name;
    std::vector<double> rowNumbers;  // exactly the nnz elements read
    int32_t n;
    std::vector<int32_t> expected;
};

TEST(BuildRowStart, GivesTheStartOfEveryRowThatHasEntries) {
    const std::vector<BuildCase> cases = {
        {"repeated rows and gaps", {1, 1, 2, 4, 4, 4}, 5, {0, 2, -1, 3, -1}},
        {"one entry", {3}, 4, {-1, -1, 0, -1}},
        {"every row named", {1, 2, 3}, 3, {0, 1, 2}},
        {"a fall, then a rise past the row open", {2, 1, 3}, 3, {-1, 0, 2}},
        {"rows by truncation", {1.5, 1.5, 2.2}, 2, {0, 2}},
        {"rise within the tolerance opens no row", {1, 1 + 1e-13, 2}, 2, {0, 2}},
        {"last row number just below n + 1", {1, 3.999}, 3, {0, -1, 1}},
    };
    for (const BuildCase& c : cases) {
        std::vector<int32_t> rowStart(c.expected.size(), 77);
        const int32_t nnz = static_cast<int32_t>(c.rowNumbers.size());
        EXPECT_EQ(buildRowStart(c.rowNumbers.data(), c.n, nnz, rowStart.data()).entry,
                  allRowNumbersValid)
            << c.name;
        EXPECT_EQ(rowStart, c.expected) << c.name;
    }
}

TEST(BuildRowStart, ReadsOnlyTheFirstNnzRowNumbers) {
    // The third row number would be invalid, but it is not read.
    const std::vector<double> rowNumbers = {1, 2, 99};
    std::vector<int32_t> rowStart(3);
    EXPECT_EQ(buildRowStart(rowNumbers.data(), 3, 2, rowStart.data()).entry, allRowNumbersValid);
    EXPECT_EQ(rowStart, (std::vector<int32_t>{0, 1, -1}));
}

TEST(BuildRowStart, NoEntriesGiveEveryRowMinusOneWithoutReading) {
    std::vector<int32_t> rowStart(4, 5);
    EXPECT_EQ(buildRowStart(nullptr, 4, 0, rowStart.data()).entry, allRowNumbersValid);
    EXPECT_EQ(rowStart, std::vector<int32_t>(4, -1));
    EXPECT_EQ(buildRowStart(nullptr, 4, -3, rowStart.data()).entry, allRowNumbersValid);
    EXPECT_EQ(rowStart, std::vector<int32_t>(4, -1));
    EXPECT_EQ(buildRowStart(nullptr, 0, 0, nullptr).entry, allRowNumbersValid);
}

TEST(BuildRowStart, NamesTheFirstRowNumberOutside1ToN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct BadCase {
        std::vector<double> rowNumbers;
        int32_t n;
        int32_t badEntry;
    };
    const std::vector<BadCase> cases = {
        {{1, 7}, 3, 1}, {{0.5, 1}, 3, 0},  {{1, 4}, 3, 1}, {{nan}, 3, 0}, {{1, nan}, 3, 1},
        {{inf}, 3, 0},  {{1, -inf}, 3, 1}, {{-1}, 3, 0},   {{1}, 0, 0},   {{2, 3, 4.0}, 3, 2},
    };
    for (const BadCase& c : cases) {
        std::vector<int32_t> rowStart(static_cast<size_t>(c.n));
        const RowNumberCheck check = buildRowStart(
            c.rowNumbers.data(), c.n, static_cast<int32_t>(c.rowNumbers.size()), rowStart.data());
        EXPECT_EQ(check.entry, c.badEntry)
            << "first row number " << c.rowNumbers[0] << ", n = " << c.n;
        EXPECT_EQ(check.openRow, 0) << "first row number " << c.rowNumbers[0];
    }
}

// A rise that truncates to a row not after the one open would write a second
// start for that row, or starts out of order: no valid row-start vector.
// Long inputs put the fault inside the vector scans' blocks.
TEST(BuildRowStart, NamesTheFirstRiseThatWouldOpenARowAgain) {
    struct ReopenCase {
        const char* name;
        std::vector<double> rowNumbers;
        int32_t n;
        int32_t badEntry;
        int32_t openRow;
    };
    std::vector<double> longRun(40, 3.0);
    longRun.insert(longRun.begin(), {1, 2});
    longRun.push_back(3.5);  // entry 42
    longRun.push_back(4);
    const std::vector<ReopenCase> cases = {
        {"a fraction above a whole row number", {1, 1.5, 2}, 2, 1, 1},
        {"a rise just beyond the tolerance", {1, 1 + 2e-12}, 1, 1, 1},
        {"a fall, then a rise back into the row open", {2, 1, 2}, 2, 2, 2},
        {"a fall, then a rise into an earlier row", {3, 1, 2}, 3, 2, 3},
        {"deep inside a long input", longRun, 4, 42, 3},
    };
    for (const ReopenCase& c : cases) {
        for (const RowScan scan : {RowScan::oneByOne, RowScan::byEight, RowScan::wide}) {
            std::vector<int32_t> rowStart(static_cast<size_t>(c.n));
            const RowNumberCheck check =
                buildRowStartWith(scan, c.rowNumbers.data(), c.n,
                                  static_cast<int32_t>(c.rowNumbers.size()), rowStart.data());
            EXPECT_EQ(check.entry, c.badEntry) << c.name << ", scan " << static_cast<int>(scan);
            EXPECT_EQ(check.openRow, c.openRow) << c.name << ", scan " << static_cast<int>(scan);
        }
    }
}

}  // namespace
}  // namespace coarsen
