// Whether the rows of a matrix vary from one row to the next, which decides
// between the branching and the branch-free forms of the per-row passes.
#pragma once

#include "row_start_matrix.hpp"

namespace coarsen {

/// Whether, on a sample of consecutive rows from the middle of the matrix,
/// more than one row in eight differs from the row before in its length or
/// in how many of its columns lie below the row's own number (where its
/// diagonal sits). Rows that vary so (an unstructured mesh) send a per-row
/// branch the wrong way about once a row: the end of each row's loop and
/// each test the diagonal fails, since the diagonal is the entry a row
/// drops. A grid's rows repeat one pattern, which the processor's branch
/// predictor learns, and there the branching forms cost less. Both forms
/// give the same results; this only picks the faster.
bool rowsVaryInPattern(const RowStartMatrix& matrix);

}  // namespace coarsen
