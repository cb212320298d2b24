// Whether a matrix's pattern is symmetric, counted with multiplicity: row i
// lists j exactly as often as row j lists i, for every pair i, j.
#pragma once

#include <cstdint>

#include "row_start_matrix.hpp"

namespace coarsen {

/// A pair that breaks the symmetry: row `row` lists `column` `rowCount`
/// times, row `column` lists `row` `columnCount` times. row 0: none.
struct PatternAsymmetry {
    int32_t row = 0;
    int32_t column = 0;
    int32_t rowCount = 0;
    int32_t columnCount = 0;
};

/// Whether every column lies in 1..n, every row is in ascending column order
/// and the pattern is symmetric: the common input, settled in one pass with
/// a cursor per row. false says only that one of the three fails. The row
/// starts keep the invariants. Allocation failure: std::bad_alloc.
bool isSortedSymmetricPattern(const RowStartMatrix& matrix);

/// The first asymmetric pair (in the order of a row-by-row scan), or row 0
/// when the pattern is symmetric, for any order within rows. The matrix is
/// valid (row-start invariants, columns in 1..n). A counting transpose (n +
/// nnz extra int32): the caller tries isSortedSymmetricPattern first, which
/// settles the common input in one pass. Allocation failure: std::bad_alloc.
PatternAsymmetry findPatternAsymmetry(const RowStartMatrix& matrix);

}  // namespace coarsen
