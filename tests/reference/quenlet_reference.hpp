// The row-start builder written step by step, for differential tests and as
// the straightforward peer of the benchmarks: a fill pass, then one pass over
// the entries that checks each row number as it reads it.
#pragma once

#include <cstdint>

namespace coarsen::reference {

/// The first row number turned down: its 0-based index (-1: none), and 0
/// when it lies outside 1..n, else the row open when it rose into a row not
/// after that one.
struct PlainRowNumberCheck {
    int32_t entry;
    int32_t openRow;
};

/// Same contract as buildRowStart.
PlainRowNumberCheck buildRowStartPlainly(const double* rowNumbers, int32_t n, int32_t nnz,
                                         int32_t* rowStart);

}  // namespace coarsen::reference
