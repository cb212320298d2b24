#include "row_start_from_columns.hpp"

#include <cstddef>

#include "prefetch.hpp"
#include "row_start_matrix.hpp"

namespace coarsen {

namespace {

// How far ahead of the walk the transpose asks for what it will touch
// (prefetch.hpp): the cursor of the row of the entry this many entries
// ahead, and, half as far ahead, the places that cursor points at. In a
// numbering without locality (the nodes of a graph in random order) each
// entry's row lies anywhere, and without the hints every entry waits on
// memory twice: for its row's cursor and for the place it is written to
// (the Delaunay graph of 10^6 random points: 127 -> 113 ms for the whole
// conversion, median of ten, the two taking turns; a 2-D grid unchanged).
constexpr size_t cursorsAhead = 64;
constexpr size_t placesAhead = 32;

}  // namespace

template <typename Index, typename Value>
void columnsAsRowStart(const CompressedColumns<Index, Value>& a, int32_t* rowStart,
                       int32_t* colIndex, double* value) {
    const int32_t n = a.n;
    for (int32_t j = 0; j < n; ++j) {
        const Index first = a.columnStart[j];
        rowStart[j] = first == a.columnStart[j + 1] ? noRowStart : static_cast<int32_t>(first);
    }
    const size_t entries = static_cast<size_t>(a.entryCount());
    if (colIndex != nullptr) {
        for (size_t e = 0; e < entries; ++e) {
            colIndex[e] = static_cast<int32_t>(a.rowIndex[e]) + 1;
        }
    }
    if (value != nullptr) {
        for (size_t e = 0; e < entries; ++e) {
            value[e] = static_cast<double>(a.value[e]);
        }
    }
}

template <typename Index, typename Value>
void transposeToRowStart(const CompressedColumns<Index, Value>& a, int32_t* cursor,
                         int32_t* rowStart, int32_t* colIndex, double* value) {
    const int32_t n = a.n;
    const size_t entries = static_cast<size_t>(a.entryCount());

    // 1. Count the entries of every row.
    for (int32_t i = 0; i < n; ++i) {
        cursor[i] = 0;
    }
    for (size_t e = 0; e < entries; ++e) {
        if (e + cursorsAhead < entries) {
            prefetch(cursor + a.rowIndex[e + cursorsAhead]);
        }
        ++cursor[a.rowIndex[e]];
    }
    // 2. Prefix sum: each row's start, which is also its placing cursor.
    int32_t start = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t count = cursor[i];
        rowStart[i] = count == 0 ? noRowStart : start;
        cursor[i] = start;
        start += count;
    }
    if (colIndex == nullptr && value == nullptr) {
        return;
    }
    // 3. Place: columns in ascending order, so each row fills in ascending
    //    column order.
    for (int32_t j = 0; j < n; ++j) {
        const Index last = a.columnStart[j + 1];
        for (Index e = a.columnStart[j]; e < last; ++e) {
            const size_t entry = static_cast<size_t>(e);
            if (entry + cursorsAhead < entries) {
                prefetch(cursor + a.rowIndex[entry + cursorsAhead]);
            }
            if (entry + placesAhead < entries) {
                const int32_t later = cursor[a.rowIndex[entry + placesAhead]];
                if (colIndex != nullptr) {
                    prefetch(colIndex + later);
                }
                if (value != nullptr) {
                    prefetch(value + later);
                }
            }
            const int32_t slot = cursor[a.rowIndex[e]]++;
            if (colIndex != nullptr) {
                colIndex[slot] = j + 1;
            }
            if (value != nullptr) {
                value[slot] = static_cast<double>(a.value[e]);
            }
        }
    }
}

// The hosts' index types, int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB), over double and logical values.
#define COARSEN_ROW_START_FROM_COLUMNS(Index, Value)                                              \
    template void columnsAsRowStart(const CompressedColumns<Index, Value>&, int32_t*, int32_t*,   \
                                    double*);                                                     \
    template void transposeToRowStart(const CompressedColumns<Index, Value>&, int32_t*, int32_t*, \
                                      int32_t*, double*);
COARSEN_ROW_START_FROM_COLUMNS(int32_t, double)
COARSEN_ROW_START_FROM_COLUMNS(int32_t, unsigned char)
COARSEN_ROW_START_FROM_COLUMNS(size_t, double)
COARSEN_ROW_START_FROM_COLUMNS(int64_t, double)
COARSEN_ROW_START_FROM_COLUMNS(size_t, unsigned char)
COARSEN_ROW_START_FROM_COLUMNS(int64_t, unsigned char)
#undef COARSEN_ROW_START_FROM_COLUMNS

}  // namespace coarsen
