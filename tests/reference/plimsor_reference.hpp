// A plain, step-by-step implementation of the weight matrix, written for
// clarity rather than speed: every pass separate and literal, row ends found
// by looking ahead, the argument checks as passes of their own. The module
// must give the same bits; it is also the straightforward implementation the
// benchmarks compare against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace coarsen::reference {

struct ReferenceWeights {
    std::string error;                 ///< "" or the reason: badRowStart, badColumn, unsortedRow
    std::vector<int32_t> outRowStart;  ///< n
    std::vector<int32_t> outColIndex;  ///< outNnz
    std::vector<double> outValue;      ///< outNnz
};

/// W for the matrix (rowStart: n, colIndex and value: nnz, columnScale: n),
/// or the first failed check: row starts, then every column in 1..n, then
/// every row ascending.
ReferenceWeights referenceWeights(int32_t n, int32_t nnz, const int32_t* rowStart,
                                  const int32_t* colIndex, const double* value,
                                  const double* columnScale, double theta);

}  // namespace coarsen::reference
