// The compressed-column sparse matrix of the hosts, viewed in place.
//
// MATLAB and Octave store a sparse matrix column by column: per column the
// offset of its first entry (and one past the last column, the entry count),
// per entry its 0-based row and its value, rows ascending within a column
// and no row twice. The offsets and rows are mwIndex: a 32-bit int under
// MATLAB's compatible array-dimension API, size_t in MATLAB's default one,
// and a signed 64-bit integer in Octave; so the view takes the index type as
// a parameter, and the core is built for all three.
#pragma once

#include <cstdint>

namespace coarsen {

/// A view over a square n x n matrix in compressed-column form; it owns
/// none of its arrays. Value is double, or unsigned char for the hosts'
/// logical arrays (one byte, 0 or 1).
template <typename Index, typename Value = double>
struct CompressedColumns {
    int32_t n = 0;                       ///< rows and columns
    const Index* columnStart = nullptr;  ///< n + 1 offsets: column j holds entries
                                         ///< columnStart[j] .. columnStart[j+1] - 1
    const Index* rowIndex = nullptr;     ///< per entry its 0-based row, ascending in a column
    const Value* value = nullptr;        ///< per entry its value

    Index entryCount() const { return columnStart[n]; }
};

/// A view over a rows x columns matrix in compressed-column form, such as a
/// prolongation (fine rows, coarse columns); it owns none of its arrays.
template <typename Index>
struct RectangularColumns {
    int32_t rows = 0;                    ///< rows
    int32_t columns = 0;                 ///< columns
    const Index* columnStart = nullptr;  ///< columns + 1 offsets
    const Index* rowIndex = nullptr;     ///< per entry its 0-based row, ascending in a column
    const double* value = nullptr;       ///< per entry its value
};

/// The arrays of a compressed-column result, written by the core; the host
/// created them at their exact size.
template <typename Index>
struct CompressedColumnsOut {
    Index* columnStart = nullptr;  ///< n + 1 offsets
    Index* rowIndex = nullptr;     ///< per entry its 0-based row
    double* value = nullptr;       ///< per entry its value
};

}  // namespace coarsen
