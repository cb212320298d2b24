/*
 * Turns a row number per entry, held as a double, into 0-based row starts, opening a row at each
 * rise and stopping at the first entry it turns down.
 */
#include "quenlet_reference.hpp"

#include <cmath>

namespace coarsen::reference {

namespace {

bool outsideRows(double x, int32_t n) {
    return !std::isfinite(x) || std::trunc(x) < 1.0 || std::trunc(x) > n;
}

}  // namespace

PlainRowNumberCheck buildRowStartPlainly(const double* rowNumbers, int32_t n, int32_t nnz,
                                         int32_t* rowStart) {
    for (int32_t i = 0; i < n; ++i) {
        rowStart[i] = -1;
    }
    if (nnz <= 0) {
        return {-1, 0};
    }
    if (outsideRows(rowNumbers[0], n)) {
        return {0, 0};
    }
    int32_t openRow = static_cast<int32_t>(std::trunc(rowNumbers[0]));
    rowStart[openRow - 1] = 0;
    for (int32_t k = 1; k < nnz; ++k) {
        if (outsideRows(rowNumbers[k], n)) {
            return {k, 0};
        }
        // The rise is measured before truncation: going from 2.0 to 2.5 passes this test,
        // truncates to the open row 2 and returns {k, 2}.
        if (rowNumbers[k] > rowNumbers[k - 1] + 1e-12) {
            const int32_t row = static_cast<int32_t>(std::trunc(rowNumbers[k]));
            if (row <= openRow) {
                return {k, openRow};
            }
            rowStart[row - 1] = k;
            openRow = row;
        }
    }
    return {-1, 0};
}

}  // namespace coarsen::reference
