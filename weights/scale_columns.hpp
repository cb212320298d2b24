// Column scaling of the working values.
#pragma once

#include <cstdint>

namespace coarsen {

/// value[k] = columnScale[colIndex[k] - 1] * value[k] for k in 0..nnz-1: the
/// factor belongs to the entry's column, never to its row.
///   colIndex     nnz 1-based columns in 1..n, read
///   columnScale  at least n factors, read
///   value        nnz working values, in-out (the module's own copy)
void scaleColumns(int32_t nnz, const int32_t* colIndex, const double* columnScale, double* value);

}  // namespace coarsen
