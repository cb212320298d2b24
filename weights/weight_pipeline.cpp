#include "weight_pipeline.hpp"

#include <algorithm>
#include <utility>

#include "drop_tolerance.hpp"
#include "relative_threshold.hpp"
#include "row_minimum.hpp"
#include "symmetric_average.hpp"

namespace coarsen {

namespace {

// S: the input's row starts and columns, the working values, and the
// row-end table, so that no walk rescans runs of rows marked noRowStart.
RowStartMatrix workingMatrix(const WeightInput& input, const WeightWorkspace& workspace) {
    RowStartMatrix matrix;
    matrix.n = input.n;
    matrix.nnz = input.nnz;
    matrix.colIndex = input.colIndex;
    matrix.value = workspace.workingValues.data();
    matrix.rowStart = input.rowStart;
    // Without rows marked noRowStart the look-ahead of rowSpan stops at the
    // next row at once, so the table is only built when such rows exist.
    matrix.rowLastTable = workspace.rowLasts.empty() ? nullptr : workspace.rowLasts.data();
    return matrix;
}

// Names the first entry of row i at fault. A column outside 1..n is
// reported at once (returns true); a descending row is only remembered, the
// first one met, so that a bad column anywhere takes precedence, as it would
// in a separate pass over all entries.
bool recordRowFault(const WeightInput& input, int32_t i, RowSpan span, WeightCheck& check) {
    const uint32_t n = static_cast<uint32_t>(input.n);
    for (int32_t e = span.first; e <= span.last; ++e) {
        if (static_cast<uint32_t>(input.colIndex[e]) - 1u >= n) {
            check.fault = WeightFault::badColumn;
            check.entry = e;
            return true;
        }
    }
    if (check.fault == WeightFault::none) {
        for (int32_t e = span.first + 1; e <= span.last; ++e) {
            if (input.colIndex[e] < input.colIndex[e - 1]) {
                check.fault = WeightFault::unsortedRow;
                check.row = i;
                check.entry = e;
                break;
            }
        }
    }
    return false;
}

// One pass over the rows that does, per row, what the separate passes do
// over the whole matrix: check the columns, scale (scaleColumns), take the
// row minimum (rowMinimum), threshold (relativeThreshold) and count the
// kept entries per column (the first phase of transposeKept). The row's
// entries stay in cache between the steps. The results are the passes'
// own: every entry belongs to exactly one row once the row starts are
// valid, and each step of an entry depends only on its row.
WeightCheck scaleThresholdAndCount(const WeightInput& input, const RowStartMatrix& matrix,
                                   double* working, int32_t* columnCounts) {
    WeightCheck check;
    const int32_t* colIndex = input.colIndex;
    const uint32_t n = static_cast<uint32_t>(input.n);
    for (int32_t i = 1; i <= input.n; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        // The checks gather flags over the row and are looked at once per
        // row, so that the entry loop holds no branch of its own for them.
        // A row that is being walked exists, so n >= 1 and column factor 0
        // stands in for the factor of a column outside 1..n until the flag
        // stops the pass; no value scaled by it is ever used.
        bool outsideRange = false;
        bool descending = false;
        int32_t previousColumn = 1;
        double minimum = 0.0;
        for (int32_t e = span.first; e <= span.last; ++e) {
            const int32_t column = colIndex[e];
            // column - 1 outside 0..n-1, in one unsigned comparison (the
            // subtraction in unsigned arithmetic, where it cannot overflow).
            const uint32_t slot = static_cast<uint32_t>(column) - 1u;
            const bool inside = slot < n;
            outsideRange |= !inside;
            descending |= column < previousColumn;
            previousColumn = column;
            const double scaled = input.columnScale[inside ? slot : 0u] * input.value[e];
            working[e] = scaled;
            if (minimum > scaled) {
                minimum = scaled;
            }
        }
        if (outsideRange || descending) {
            if (recordRowFault(input, i, span, check)) {
                return check;  // a column outside 1..n: stop before it is used
            }
        }
        for (int32_t e = span.first; e <= span.last; ++e) {
            const double ratio = thresholdedRatio(working[e], minimum, input.theta);
            working[e] = ratio;
            if (isKept(ratio)) {
                ++columnCounts[colIndex[e] - 1];
            }
        }
    }
    return check;
}

}  // namespace

WeightPlan prepareWeights(const WeightInput& input, WeightWorkspace& workspace) {
    WeightPlan plan;
    plan.check.rowStarts = checkRowStarts(input.rowStart, input.n, input.nnz);
    if (plan.check.rowStarts.fault != RowStartFault::none) {
        plan.check.fault = WeightFault::badRowStart;
        return plan;
    }
    // The working copy of the values is written in full by the fused pass,
    // so it needs no fill of its own.
    workspace.workingValues.resize(static_cast<size_t>(input.nnz));
    if (std::find(input.rowStart, input.rowStart + input.n, noRowStart) != input.rowStart + input.n) {
        workspace.rowLasts.resize(static_cast<size_t>(input.n));
        RowStartMatrix seed;
        seed.n = input.n;
        seed.nnz = input.nnz;
        seed.rowStart = input.rowStart;
        computeRowLasts(seed, workspace.rowLasts.data());
    }
    const RowStartMatrix matrix = workingMatrix(input, workspace);

    WorkingVector<int32_t> columnCounts(static_cast<size_t>(input.n), 0);
    plan.check = scaleThresholdAndCount(input, matrix, workspace.workingValues.data(),
                                        columnCounts.data());
    if (plan.check.fault != WeightFault::none) {
        return plan;
    }
    workspace.transposed = transposeKeptFromCounts(matrix, std::move(columnCounts));
    plan.outNnz = countSymmetricEntries(matrix, workspace.transposed);
    return plan;
}

void fillWeights(const WeightInput& input, const WeightWorkspace& workspace,
                 int32_t* outRowStart, int32_t* outColIndex, double* outValue) {
    averageWithTranspose(workingMatrix(input, workspace), workspace.transposed, outColIndex,
                         outValue, outRowStart, input.n);
}

void releaseWorkspace(WeightWorkspace& workspace) {
    // Assigning a fresh record frees the arrays; clear() would keep them.
    workspace = WeightWorkspace{};
}

}  // namespace coarsen
