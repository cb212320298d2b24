// The weight-matrix pipeline in its fixed order: copy and scale the values,
// row minima and relative threshold, S's transpose (its mirrored values for
// a symmetric pattern, else the kept transpose), count of W; then, once the
// caller has created the results at that count, the fill.
#pragma once

#include <cstdint>

#include "mirror_values.hpp"
#include "row_start_checks.hpp"
#include "row_start_matrix.hpp"
#include "transpose_kept.hpp"

namespace coarsen {

/// The caller's matrix and parameters, all read only.
struct WeightInput {
    RowStartMatrix matrix;                ///< the caller's arrays; no row-end table
    const double* columnScale = nullptr;  ///< at least matrix.n factors, one per column
    double theta = 0.0;                   ///< relative-strength threshold
};

/// What is wrong with the input, found by the pipeline's own passes; the
/// row starts are checked first, then the column range over every entry,
/// then the order within the rows.
enum class WeightFault { none, badRowStart, badColumn, unsortedRow };

struct WeightCheck {
    WeightFault fault = WeightFault::none;
    RowStartCheck rowStarts;  ///< the breach, for badRowStart
    int32_t row = 0;          ///< 1-based row, for unsortedRow
    int32_t entry = 0;        ///< 0-based entry, for badColumn and unsortedRow
};

/// The call's working memory, all of it: released by releaseWorkspace.
struct WeightWorkspace {
    WorkingVector<double> workingValues;  ///< nnz: the scaled, then thresholded values (S)
    WorkingVector<int32_t> rowLasts;      ///< the row-end table of S, from rowLastTableFor
    bool rowsVary = false;                ///< rowsVaryInPattern(S): picks the passes' forms
    bool mirrorsPattern = false;          ///< S's pattern is its transpose's: `mirrored` serves
    MirroredValues mirrored;              ///< S's mirrored values, when mirrorsPattern
    KeptTranspose transposed;             ///< the kept transpose of S, when not mirrorsPattern
};

struct WeightPlan {
    WeightCheck check;   ///< fault none: the rest is valid
    int64_t outNnz = 0;  ///< entries of W
};

/// Checks the input and runs every pass up to the count of W, leaving S and
/// its transpose (in one of its two forms) in `workspace`. Nothing is computed past a fault.
/// Requires: rowStart holding n and colIndex, value nnz elements, columnScale
/// at least n; n >= 0 and nnz >= 0.
WeightPlan prepareWeights(const WeightInput& input, WeightWorkspace& workspace);

/// Writes W into the results: outRowStart n elements, outColIndex and
/// outValue plan.outNnz elements each, all allocated by the caller. The
/// workspace must hold what prepareWeights left there, without a fault.
void fillWeights(const WeightInput& input, const WeightWorkspace& workspace, int32_t* outRowStart,
                 int32_t* outColIndex, double* outValue);

/// Frees every array of the workspace (not only clears it).
void releaseWorkspace(WeightWorkspace& workspace);

}  // namespace coarsen
