#include "weight_pipeline.hpp"

#include <utility>

#include "block_placement.hpp"
#include "mirror_values.hpp"
#include "relative_threshold.hpp"
#include "row_last_table.hpp"
#include "row_variety.hpp"
#include "scale_row.hpp"
#include "symmetric_average.hpp"

namespace coarsen {

namespace {

// S: the input's row starts and columns, the working values, and the
// row-end table, so that no walk rescans runs of rows marked noRowStart.
RowStartMatrix workingMatrix(const WeightInput& input, const WeightWorkspace& workspace) {
    RowStartMatrix matrix = input.matrix;
    matrix.value = workspace.workingValues.data();
    matrix.rowLastTable = rowLastTableOf(workspace.rowLasts);
    return matrix;
}

// Names the first entry of row i at fault. A column outside 1..n is
// reported at once (returns true); a descending row is only remembered, the
// first one met, so that a bad column anywhere takes precedence, as it would
// in a separate pass over all entries.
bool recordRowFault(const WeightInput& input, int32_t i, RowSpan span, WeightCheck& check) {
    const int32_t* colIndex = input.matrix.colIndex;
    const uint32_t n = static_cast<uint32_t>(input.matrix.n);
    for (int32_t e = span.first; e <= span.last; ++e) {
        if (static_cast<uint32_t>(colIndex[e]) - 1u >= n) {
            check.fault = WeightFault::badColumn;
            check.entry = e;
            return true;
        }
    }
    if (check.fault == WeightFault::none) {
        for (int32_t e = span.first + 1; e <= span.last; ++e) {
            if (colIndex[e] < colIndex[e - 1]) {
                check.fault = WeightFault::unsortedRow;
                check.row = i;
                check.entry = e;
                break;
            }
        }
    }
    return false;
}

// One pass over the rows that does, per row, what separate passes would do
// over the whole matrix: check the columns and take the row minimum of the
// scaled values (scaledRowMinimum), scale and threshold and, where the kept
// transpose will need it (countKept), count the kept entries per column
// (thresholdRow, in the form branchFree picks); then afterRow(i, span),
// with the row's thresholded values in cache (the mirror's staging).
// The row's entries stay in cache between the steps. The results are the
// separate passes' own: every entry belongs to exactly one row once the row
// starts are valid, and each step of an entry depends only on its row.
template <bool branchFree, bool countKept, typename FactorOf, typename AfterRow>
WeightCheck scaleAndThresholdBy(const WeightInput& input, const RowStartMatrix& matrix,
                                FactorOf factorOf, AfterRow afterRow, double* working,
                                int32_t* keptPerColumn) {
    WeightCheck check;
    const RowStartMatrix& caller = input.matrix;
    for (int32_t i = 1; i <= caller.n; ++i) {
        const RowSpan span = rowSpan(matrix, i);
        const ScaledRow scaled =
            scaledRowMinimum(span, caller.colIndex, caller.value, factorOf, caller.n);
        if (scaled.outsideRange || scaled.descending) {
            if (recordRowFault(input, i, span, check)) {
                return check;  // a column outside 1..n: stop before it is used
            }
        }
        thresholdRow<branchFree, countKept>(span, caller.colIndex, caller.value, factorOf,
                                            scaled.minimum, input.theta, working, keptPerColumn);
        afterRow(i, span);
    }
    return check;
}

// The fused pass in the threshold's form for the rows (rowsVary: the
// branch-free one), counting the kept entries per column where
// keptPerColumn is given.
template <typename FactorOf, typename AfterRow>
WeightCheck scaleAndThresholdIn(bool rowsVary, const WeightInput& input,
                                const RowStartMatrix& matrix, FactorOf factorOf, AfterRow afterRow,
                                double* working, int32_t* keptPerColumn) {
    if (keptPerColumn == nullptr) {
        return rowsVary ? scaleAndThresholdBy<true, false>(input, matrix, factorOf, afterRow,
                                                           working, nullptr)
                        : scaleAndThresholdBy<false, false>(input, matrix, factorOf, afterRow,
                                                            working, nullptr);
    }
    return rowsVary ? scaleAndThresholdBy<true, true>(input, matrix, factorOf, afterRow, working,
                                                      keptPerColumn)
                    : scaleAndThresholdBy<false, true>(input, matrix, factorOf, afterRow, working,
                                                       keptPerColumn);
}

// The fused pass with the column factors of the input; with one factor for
// all columns (the common call, a columnScale of ones) it multiplies by that
// factor instead of reading columnScale at every entry's column: the same
// products.
template <typename AfterRow>
WeightCheck scaleAndThreshold(const WeightInput& input, const RowStartMatrix& matrix, bool rowsVary,
                              AfterRow afterRow, double* working, int32_t* keptPerColumn) {
    if (factorsShareBits(input.columnScale, input.matrix.n)) {
        return scaleAndThresholdIn(rowsVary, input, matrix, UniformFactor{input.columnScale[0]},
                                   afterRow, working, keptPerColumn);
    }
    return scaleAndThresholdIn(rowsVary, input, matrix, ColumnFactors{input.columnScale}, afterRow,
                               working, keptPerColumn);
}

}  // namespace

WeightPlan prepareWeights(const WeightInput& input, WeightWorkspace& workspace) {
    WeightPlan plan;
    const RowStartMatrix& caller = input.matrix;
    plan.check.rowStarts = checkRowStarts(caller.rowStart, caller.n, caller.nnz);
    if (plan.check.rowStarts.fault != RowStartFault::none) {
        plan.check.fault = WeightFault::badRowStart;
        return plan;
    }
    // The working copy of the values is written in full by the fused pass,
    // so it needs no fill of its own.
    workspace.workingValues.resize(static_cast<size_t>(caller.nnz));
    workspace.rowLasts = rowLastTableFor(workingMatrix(input, workspace));
    const RowStartMatrix matrix = workingMatrix(input, workspace);

    // Sampled on the caller's columns before they are checked: a column
    // outside 1..n only enters a comparison here.
    const bool rowsVary = rowsVaryInPattern(matrix);
    workspace.rowsVary = rowsVary;
    // A pattern that looks symmetric: S's mirrored values will serve as its
    // transpose, and the fused pass need not count the kept entries per
    // column; where the mirror slots lie far apart, the fused pass stages
    // each row for the mirror as it goes. Any other: the kept transpose, in
    // a layout of its own, from the fused pass's counts (or, should the
    // mirror fail after all, from a pass of their own).
    const bool looksSymmetric = patternLooksSymmetric(matrix);
    const int32_t shift = blockShift(caller.n, caller.nnz);
    const bool staged = looksSymmetric && sendsFarApart(matrix, shift);
    double* working = workspace.workingValues.data();
    WorkingVector<int32_t> keptPerColumn;
    MirrorStaging staging;
    if (staged) {
        staging = startStaging(matrix, shift, workspace.mirrored);
        double* mirror = workspace.mirrored.value.data();
        plan.check = scaleAndThreshold(
            input, matrix, rowsVary,
            [&](int32_t i, RowSpan span) {
                stageRow(staging, i, span, caller.colIndex, working, mirror);
            },
            working, nullptr);
    } else {
        if (!looksSymmetric) {
            keptPerColumn.assign(static_cast<size_t>(caller.n), 0);
        }
        plan.check = scaleAndThreshold(
            input, matrix, rowsVary, [](int32_t, RowSpan) {}, working,
            looksSymmetric ? nullptr : keptPerColumn.data());
    }
    if (plan.check.fault != WeightFault::none) {
        return plan;
    }
    if (looksSymmetric) {
        workspace.mirrorsPattern = staged
                                       ? placeStaged(matrix, std::move(staging), workspace.mirrored)
                                       : mirrorValuesDirectly(matrix, workspace.mirrored);
        if (workspace.mirrorsPattern) {
            plan.outNnz = workspace.mirrored.wEntries;
            return plan;
        }
        workspace.mirrored = MirroredValues{};
        keptPerColumn = countKeptPerColumn(matrix);
    }
    workspace.transposed = transposeKept(matrix, std::move(keptPerColumn), rowsVary);
    plan.outNnz = countSymmetricEntries(matrix, workspace.transposed);
    return plan;
}

void fillWeights(const WeightInput& input, const WeightWorkspace& workspace, int32_t* outRowStart,
                 int32_t* outColIndex, double* outValue) {
    const RowStartMatrix matrix = workingMatrix(input, workspace);
    if (workspace.mirrorsPattern) {
        averageWithMirror(matrix, workspace.mirrored, workspace.rowsVary, outColIndex, outValue,
                          outRowStart);
    } else {
        averageWithTranspose(matrix, workspace.transposed, outColIndex, outValue, outRowStart,
                             input.matrix.n);
    }
}

void releaseWorkspace(WeightWorkspace& workspace) {
    // Assigning a fresh record frees the arrays; clear() would keep them.
    workspace = WeightWorkspace{};
}

}  // namespace coarsen
