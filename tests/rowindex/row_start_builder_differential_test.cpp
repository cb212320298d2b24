// The row-start builder against the plain step-by-step version, over seeded
// random row numbers: whole and fractional, within and beyond the rise
// tolerance, out of order, and with one invalid number placed anywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "quenlet_reference.hpp"
#include "row_start_builder.hpp"

namespace coarsen {
namespace {

std::vector<double> randomRowNumbers(std::mt19937& random, int32_t n, int32_t nnz) {
    std::uniform_int_distribution<int> step(0, 5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> rowNumbers;
    double row = 1;
    for (int32_t k = 0; k < nnz; ++k) {
        switch (step(random)) {
            case 0: row += 1; break;
            case 1: row += 1 + std::floor(unit(random) * 3); break;
            case 2: row += (unit(random) < 0.5 ? 5e-13 : 2e-12); break;  // around the tolerance
            case 3: row -= (unit(random) < 0.1 ? 1 : 0); break;          // out of order now and then
            default: break;
        }
        row = std::max(1.0, std::min(row, n + 0.99));
        rowNumbers.push_back(unit(random) < 0.1 ? row + 0.25 : row);
    }
    return rowNumbers;
}

TEST(BuildRowStartDifferential, EveryScanMatchesThePlainBuilder) {
    // Each scan runs where this machine has it; the others fall back.
    std::printf("fastest scan here: %d\n", static_cast<int>(fastestRowScan()));
    std::mt19937 random(2024);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double oddValues[] = {nan, 0.0, -1.0, 1e300, std::numeric_limits<double>::infinity()};
    for (int trial = 0; trial < 4000; ++trial) {
        const int32_t n = std::uniform_int_distribution<int32_t>(0, 40)(random);
        const int32_t nnz = n == 0 ? 0 : std::uniform_int_distribution<int32_t>(0, 1500)(random);
        std::vector<double> rowNumbers = randomRowNumbers(random, n, nnz);
        if (nnz > 0 && trial % 3 == 0) {
            const size_t at = std::uniform_int_distribution<size_t>(0, nnz - 1)(random);
            rowNumbers[at] = trial % 2 == 0 ? oddValues[trial % 5] : n + 1.0;
        }
        std::vector<int32_t> plain(static_cast<size_t>(n));
        const int32_t plainBad =
            reference::buildRowStartPlainly(rowNumbers.data(), n, nnz, plain.data());
        for (const RowScan scan : {RowScan::oneByOne, RowScan::byEight, RowScan::wide}) {
            std::vector<int32_t> fast(static_cast<size_t>(n));
            const int32_t fastBad = buildRowStartWith(scan, rowNumbers.data(), n, nnz, fast.data());
            ASSERT_EQ(fastBad, plainBad) << "trial " << trial << ", scan " << static_cast<int>(scan);
            if (fastBad == allRowNumbersValid) {
                ASSERT_EQ(fast, plain) << "trial " << trial << ", scan " << static_cast<int>(scan);
            }
        }
    }
}

}  // namespace
}  // namespace coarsen
