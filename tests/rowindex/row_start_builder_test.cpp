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
        {"rows out of order", {2, 1, 2}, 2, {-1, 2}},
        {"rows by truncation", {1.5, 1.5, 2.2}, 2, {0, 2}},
        {"rise within the tolerance opens no row", {1, 1 + 1e-13, 2}, 2, {0, 2}},
        {"rise beyond the tolerance inside one row", {1, 1.5}, 1, {1}},
        {"last row number just below n + 1", {1, 3.999}, 3, {0, -1, 1}},
    };
    for (const BuildCase& c : cases) {
        std::vector<int32_t> rowStart(c.expected.size(), 77);
        const int32_t nnz = static_cast<int32_t>(c.rowNumbers.size());
        EXPECT_EQ(buildRowStart(c.rowNumbers.data(), c.n, nnz, rowStart.data()),
                  allRowNumbersValid)
            << c.name;
        EXPECT_EQ(rowStart, c.expected) << c.name;
    }
}

TEST(BuildRowStart, ReadsOnlyTheFirstNnzRowNumbers) {
    // The third row number would be invalid, but it is not read.
    const std::vector<double> rowNumbers = {1, 2, 99};
    std::vector<int32_t> rowStart(3);
    EXPECT_EQ(buildRowStart(rowNumbers.data(), 3, 2, rowStart.data()), allRowNumbersValid);
    EXPECT_EQ(rowStart, (std::vector<int32_t>{0, 1, -1}));
}

TEST(BuildRowStart, NoEntriesGiveEveryRowMinusOneWithoutReading) {
    std::vector<int32_t> rowStart(4, 5);
    EXPECT_EQ(buildRowStart(nullptr, 4, 0, rowStart.data()), allRowNumbersValid);
    EXPECT_EQ(rowStart, std::vector<int32_t>(4, -1));
    EXPECT_EQ(buildRowStart(nullptr, 4, -3, rowStart.data()), allRowNumbersValid);
    EXPECT_EQ(rowStart, std::vector<int32_t>(4, -1));
    EXPECT_EQ(buildRowStart(nullptr, 0, 0, nullptr), allRowNumbersValid);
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
        {{1, 7}, 3, 1},   {{0.5, 1}, 3, 0}, {{1, 4}, 3, 1},     {{nan}, 3, 0},
        {{1, nan}, 3, 1}, {{inf}, 3, 0},    {{1, -inf}, 3, 1},  {{-1}, 3, 0},
        {{1}, 0, 0},      {{2, 3, 4.0}, 3, 2},
    };
    for (const BadCase& c : cases) {
        std::vector<int32_t> rowStart(static_cast<size_t>(c.n));
        EXPECT_EQ(buildRowStart(c.rowNumbers.data(), c.n,
                                static_cast<int32_t>(c.rowNumbers.size()), rowStart.data()),
                  c.badEntry)
            << "first row number " << c.rowNumbers[0] << ", n = " << c.n;
    }
}

}  // namespace
}  // namespace coarsen
