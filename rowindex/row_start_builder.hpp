// The row-start vector from the row numbers of a matrix's entries, listed in
// entry order and sorted by row.
#pragma once

#include <cstdint>

namespace coarsen {

/// The entry of a RowNumberCheck when every row number read was valid.
constexpr int32_t allRowNumbersValid = -1;

/// The first row number that buildRowStart turned down, if any.
struct RowNumberCheck {
    int32_t entry = allRowNumbersValid;  ///< its 0-based index, or allRowNumbersValid
    /// 0 when the row number is NaN, infinite or outside 1..n once
    /// truncated; otherwise it rises over its predecessor but truncates to
    /// a row that does not come after openRow, the row opened last, so that
    /// taking it would open a row a second time or out of order.
    int32_t openRow = 0;
};

/// The tolerance by which a row number must exceed its predecessor to open a
/// new row.
constexpr double newRowTolerance = 1e-12;

/// rowStart[r-1] = the 0-based index of the first entry of row r, or -1 when
/// no entry lies in row r.
///
/// rowNumbers: nnz doubles, read; the 1-based row of each entry. Entry k
///             opens a new row when rowNumbers[k] > rowNumbers[k-1] + 1e-12;
///             its row is the row number truncated toward zero, and it must
///             come after the row opened last. A fall is not itself a fault
///             (the entry stays in the row open), but the rise after it must
///             still reach a row after that one.
/// n:          rows, at least 0.
/// nnz:        entries to read; 0 or less reads none and leaves all n at -1.
/// rowStart:   n int32, written; allocated by the caller.
///
/// Returns the first row number, in entry order, that is NaN, infinite or
/// outside 1..n once truncated, or that would open a row not after the row
/// open (rowStart then holds no meaningful result); with every row number
/// valid, rowStart is a valid row-start vector for nnz entries.
RowNumberCheck buildRowStart(const double* rowNumbers, int32_t n, int32_t nnz, int32_t* rowStart);

/// The ways of scanning the entries; every one gives the same starts.
enum class RowScan {
    oneByOne,  ///< portable C++, one entry at a time
    byEight,   ///< eight entries a step in SSE2 registers (x86-64 baseline)
    wide,      ///< eight entries a step in AVX2 registers, where the processor has them
};
/// The fastest scan this build and processor offer; buildRowStart uses it.
RowScan fastestRowScan();
/// Whether `scan` can run here (an unavailable one falls back to oneByOne).
bool rowScanAvailable(RowScan scan);
/// buildRowStart with a chosen scan, so that tests can compare them all.
RowNumberCheck buildRowStartWith(RowScan scan, const double* rowNumbers, int32_t n, int32_t nnz,
                                 int32_t* rowStart);

}  // namespace coarsen
