// The row-start builder written step by step, for differential tests and as
// the straightforward peer of the benchmarks: a check pass over the row
// numbers, a fill pass, then one pass over the entries.
#pragma once

#include <cstdint>

namespace coarsen::reference {

/// Same contract as buildRowStart.
int32_t buildRowStartPlainly(const double* rowNumbers, int32_t n, int32_t nnz, int32_t* rowStart);

}  // namespace coarsen::reference
