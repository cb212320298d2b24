// The row-start builder against the plain step-by-step version, over seeded
// random row numbers: whole and fractional, within and beyond the rise
// tolerance, out of order, and with one invalid number placed anywhere.
// Every result it accepts is a valid row-start vector.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "quenlet_reference.hpp"
#include "row_start_builder.hpp"
#include "row_start_checks.hpp"

namespace coarsen {
namespace {

// Row numbers that mostly rise by whole steps; `roughness` (0 to 1) is the
// rate of the steps that may break the contract: rises around the tolerance,
// falls, and fractions.
std::vector<double> randomRowNumbers(std::mt19937& random, int32_t n, int32_t nnz,
                                     double roughness) {
    std::uniform_int_distribution<int> step(0, 5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> rowNumbers;
    double row = 1;
    for (int32_t k = 0; k < nnz; ++k) {
        const bool rough = unit(random) < roughness;
        switch (step(random)) {
            case 0:
                row += 1;
                break;
            case 1:
                row += 1 + std::floor(unit(random) * 3);
                break;
            case 2:
                row += rough ? (unit(random) < 0.5 ? 2e-12 : 0.3) : 5e-13;
                break;  // around the tolerance
            case 3:
                row -= rough ? 1 : 0;
                break;  // out of order
            default:
                break;
        }
        // Rough inputs reach up to just below n + 1; smooth ones stop at n,
        // since a clamp to a fraction above a row is itself a rough step.
        row = std::max(1.0, std::min(row, roughness > 0 ? n + 0.99 : n));
        rowNumbers.push_back(rough && unit(random) < 0.2 ? row + 0.25 : row);
    }
    return rowNumbers;
}

TEST(BuildRowStartDifferential, EveryScanMatchesThePlainBuilder) {
    // Each scan runs where this machine has it; the others fall back.
    std::printf("fastest scan here: %d\n", static_cast<int>(fastestRowScan()));
    std::mt19937 random(2024);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double oddValues[] = {nan, 0.0, -1.0, 1e300, std::numeric_limits<double>::infinity()};
    int accepted = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const int32_t n = std::uniform_int_distribution<int32_t>(0, 40)(random);
        const int32_t nnz = n == 0 ? 0 : std::uniform_int_distribution<int32_t>(0, 1500)(random);
        const double roughnessLevels[] = {0.0, 0.0005, 0.003, 0.03};
        const double roughness = roughnessLevels[trial % 4];
        std::vector<double> rowNumbers = randomRowNumbers(random, n, nnz, roughness);
        if (nnz > 0 && trial % 3 == 0) {
            const size_t at = std::uniform_int_distribution<size_t>(0, nnz - 1)(random);
            rowNumbers[at] = trial % 2 == 0 ? oddValues[trial % 5] : n + 1.0;
        }
        std::vector<int32_t> plain(static_cast<size_t>(n));
        const reference::PlainRowNumberCheck plainCheck =
            reference::buildRowStartPlainly(rowNumbers.data(), n, nnz, plain.data());
        accepted += plainCheck.entry == allRowNumbersValid ? 1 : 0;
        for (const RowScan scan : {RowScan::oneByOne, RowScan::byEight, RowScan::wide}) {
            std::vector<int32_t> fast(static_cast<size_t>(n));
            const RowNumberCheck check =
                buildRowStartWith(scan, rowNumbers.data(), n, nnz, fast.data());
            ASSERT_EQ(check.entry, plainCheck.entry)
                << "trial " << trial << ", scan " << static_cast<int>(scan);
            ASSERT_EQ(check.openRow, plainCheck.openRow)
                << "trial " << trial << ", scan " << static_cast<int>(scan);
            if (check.entry == allRowNumbersValid) {
                ASSERT_EQ(fast, plain) << "trial " << trial << ", scan " << static_cast<int>(scan);
                ASSERT_EQ(checkRowStarts(fast.data(), n, nnz).fault, RowStartFault::none)
                    << "trial " << trial << ", scan " << static_cast<int>(scan);
            }
        }
    }
    // The sweep is only a comparison of results if many inputs pass.
    std::printf("%d of 4000 inputs accepted\n", accepted);
    EXPECT_GT(accepted, 800);
}

}  // namespace
}  // namespace coarsen
