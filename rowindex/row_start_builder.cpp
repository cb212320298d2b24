#include "row_start_builder.hpp"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The wide scan needs GCC or Clang on x86-64 (a function compiled for AVX2
// inside a baseline build, and a processor check at run time).
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define COARSEN_ROW_SCAN_AVX2 1
#include <immintrin.h>
#endif

#include "row_start_matrix.hpp"

namespace coarsen {

namespace {

// A row number names a row in 1..n once truncated toward zero exactly when
// 1 <= x < n + 1; NaN fails the comparison and so do both infinities.
inline bool namesRow(double rowNumber, double rowsPlusOne) {
    return rowNumber >= 1.0 && rowNumber < rowsPlusOne;
}

// Entries first..end-1 (first >= 1), one at a time: writes the start of
// every row an entry opens; openRow is the row opened last before `first`.
// Returns the first invalid entry, or allRowNumbersValid.
RowNumberCheck scanEntries(const double* rowNumbers, int32_t first, int32_t end, double rowsPlusOne,
                           int32_t openRow, int32_t* rowStart) {
    for (int32_t entry = first; entry < end; ++entry) {
        const double rowNumber = rowNumbers[entry];
        if (!namesRow(rowNumber, rowsPlusOne)) {
            return {entry, 0};
        }
        if (rowNumber > rowNumbers[entry - 1] + newRowTolerance) {
            const int32_t row = static_cast<int32_t>(rowNumber);
            if (row <= openRow) {
                return {entry, openRow};
            }
            rowStart[row - 1] = entry;
            openRow = row;
        }
    }
    return {};
}

#if defined(__SSE2__)
// The start of the row that a rise found by a vector scan at `entry` opens.
// The row is the row number truncated by the processor's conversion, which
// gives INT32_MIN for NaN, the infinities and numbers beyond int32; the
// store goes to that row's slot when it lies in 1..n and to slot 0
// otherwise, so that it never leaves the n starts (the block's validity
// flag then has the block scanned again). The sign bit of `pastOpen` stays
// set as long as every rise has gone to a row past the one open before it.
inline void writeRise(const double* rowNumbers, int32_t entry, uint32_t lastSlot, uint32_t& openRow,
                      uint32_t& pastOpen, int32_t* rowStart) {
    const uint32_t row = static_cast<uint32_t>(_mm_cvttsd_si32(_mm_set_sd(rowNumbers[entry])));
    const uint32_t slot = row - 1;
    rowStart[slot <= lastSlot ? slot : 0] = entry;
    pastOpen &= openRow - row;
    openRow = row;
}

// Entries first..end-1, eight at a time: two at a time the rise over the
// previous entry is tested in vector registers, the rises of eight entries
// are gathered into one bit mask, and the starts written in ascending entry
// order from its set bits. The validity of the row numbers is folded into a
// vector flag, and whether a rise opened a row not after the one open into a
// scalar flag (writeRise); both are tested once per block. A block holding an
// invalid row number abandons the result (what it wrote does not matter)
// and is scanned again, from the row open at its start, to name the first
// invalid entry.
RowNumberCheck scanEntriesByEight(const double* rowNumbers, int32_t first, int32_t end,
                                  double rowsPlusOne, int32_t openRow, int32_t* rowStart) {
    const __m128d tolerance = _mm_set1_pd(newRowTolerance);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d limit = _mm_set1_pd(rowsPlusOne);
    const uint32_t lastSlot = static_cast<uint32_t>(rowsPlusOne) - 2;
    uint32_t open = static_cast<uint32_t>(openRow);
    constexpr int32_t blockSize = 512;
    int32_t entry = first;
    while (entry + 8 <= end) {
        const int32_t blockStart = entry;
        const uint32_t openAtBlockStart = open;
        const int32_t blockEnd = std::min(end - 7, blockStart + blockSize);
        __m128d named = _mm_cmpeq_pd(one, one);  // all bits set
        uint32_t pastOpen = 0x80000000u;
        for (; entry < blockEnd; entry += 8) {
            int rises = 0;
            for (int pair = 0; pair < 4; ++pair) {
                const __m128d current = _mm_loadu_pd(rowNumbers + entry + 2 * pair);
                const __m128d previous = _mm_loadu_pd(rowNumbers + entry + 2 * pair - 1);
                rises |= _mm_movemask_pd(_mm_cmpgt_pd(current, _mm_add_pd(previous, tolerance)))
                         << (2 * pair);
                named = _mm_and_pd(
                    named, _mm_and_pd(_mm_cmpge_pd(current, one), _mm_cmplt_pd(current, limit)));
            }
            while (rises != 0) {
                const int bit = __builtin_ctz(static_cast<unsigned>(rises));
                writeRise(rowNumbers, entry + bit, lastSlot, open, pastOpen, rowStart);
                rises &= rises - 1;
            }
        }
        if (_mm_movemask_pd(named) != 3 || (pastOpen & 0x80000000u) == 0) {
            return scanEntries(rowNumbers, blockStart, entry, rowsPlusOne,
                               static_cast<int32_t>(openAtBlockStart), rowStart);
        }
    }
    return scanEntries(rowNumbers, entry, end, rowsPlusOne, static_cast<int32_t>(open), rowStart);
}
#endif

#if defined(COARSEN_ROW_SCAN_AVX2)
// The same scan as scanEntriesByEight, four entries to a vector register,
// for processors that have AVX2 (chosen at run time; the modules are built
// for the baseline instruction set). Comparisons and the one addition are
// exact IEEE operations whatever the register width, so the starts are the
// same bits as on any other path.
__attribute__((target("avx2,bmi"))) RowNumberCheck scanEntriesByEightWide(
    const double* rowNumbers, int32_t first, int32_t end, double rowsPlusOne, int32_t openRow,
    int32_t* rowStart) {
    const __m256d tolerance = _mm256_set1_pd(newRowTolerance);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d limit = _mm256_set1_pd(rowsPlusOne);
    const uint32_t lastSlot = static_cast<uint32_t>(rowsPlusOne) - 2;
    uint32_t open = static_cast<uint32_t>(openRow);
    constexpr int32_t blockSize = 512;
    int32_t entry = first;
    while (entry + 8 <= end) {
        const int32_t blockStart = entry;
        const uint32_t openAtBlockStart = open;
        const int32_t blockEnd = std::min(end - 7, blockStart + blockSize);
        __m256d named = _mm256_cmp_pd(one, one, _CMP_EQ_OQ);  // all bits set
        uint32_t pastOpen = 0x80000000u;
        for (; entry < blockEnd; entry += 8) {
            const __m256d low = _mm256_loadu_pd(rowNumbers + entry);
            const __m256d high = _mm256_loadu_pd(rowNumbers + entry + 4);
            const __m256d lowPrevious = _mm256_loadu_pd(rowNumbers + entry - 1);
            const __m256d highPrevious = _mm256_loadu_pd(rowNumbers + entry + 3);
            unsigned rises = static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(
                                 low, _mm256_add_pd(lowPrevious, tolerance), _CMP_GT_OQ))) |
                             (static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(
                                  high, _mm256_add_pd(highPrevious, tolerance), _CMP_GT_OQ)))
                              << 4);
            const __m256d lowNamed = _mm256_and_pd(_mm256_cmp_pd(low, one, _CMP_GE_OQ),
                                                   _mm256_cmp_pd(low, limit, _CMP_LT_OQ));
            const __m256d highNamed = _mm256_and_pd(_mm256_cmp_pd(high, one, _CMP_GE_OQ),
                                                    _mm256_cmp_pd(high, limit, _CMP_LT_OQ));
            named = _mm256_and_pd(named, _mm256_and_pd(lowNamed, highNamed));
            while (rises != 0) {
                const int bit = __builtin_ctz(rises);
                writeRise(rowNumbers, entry + bit, lastSlot, open, pastOpen, rowStart);
                rises &= rises - 1;
            }
        }
        if (_mm256_movemask_pd(named) != 0xf || (pastOpen & 0x80000000u) == 0) {
            return scanEntries(rowNumbers, blockStart, entry, rowsPlusOne,
                               static_cast<int32_t>(openAtBlockStart), rowStart);
        }
    }
    return scanEntries(rowNumbers, entry, end, rowsPlusOne, static_cast<int32_t>(open), rowStart);
}
#endif

}  // namespace

RowScan fastestRowScan() {
#if defined(COARSEN_ROW_SCAN_AVX2)
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")) {
        return RowScan::wide;
    }
#endif
#if defined(__SSE2__)
    return RowScan::byEight;
#else
    return RowScan::oneByOne;
#endif
}

bool rowScanAvailable(RowScan scan) {
    switch (scan) {
        case RowScan::oneByOne:
            return true;
        case RowScan::byEight:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case RowScan::wide:
            return fastestRowScan() == RowScan::wide;
    }
    return false;
}

RowNumberCheck buildRowStart(const double* rowNumbers, int32_t n, int32_t nnz, int32_t* rowStart) {
    static const RowScan fastest = fastestRowScan();
    return buildRowStartWith(fastest, rowNumbers, n, nnz, rowStart);
}

RowNumberCheck buildRowStartWith(RowScan scan, const double* rowNumbers, int32_t n, int32_t nnz,
                                 int32_t* rowStart) {
    std::fill(rowStart, rowStart + n, noRowStart);
    if (nnz <= 0) {
        return {};
    }
    const double rowsPlusOne = static_cast<double>(n) + 1.0;
    if (!namesRow(rowNumbers[0], rowsPlusOne)) {
        return {0, 0};
    }
    int32_t openRow = static_cast<int32_t>(rowNumbers[0]);
    rowStart[openRow - 1] = 0;
    switch (rowScanAvailable(scan) ? scan : RowScan::oneByOne) {
#if defined(COARSEN_ROW_SCAN_AVX2)
        case RowScan::wide:
            return scanEntriesByEightWide(rowNumbers, 1, nnz, rowsPlusOne, openRow, rowStart);
#endif
#if defined(__SSE2__)
        case RowScan::byEight:
            return scanEntriesByEight(rowNumbers, 1, nnz, rowsPlusOne, openRow, rowStart);
#endif
        default:
            return scanEntries(rowNumbers, 1, nnz, rowsPlusOne, openRow, rowStart);
    }
}

}  // namespace coarsen
