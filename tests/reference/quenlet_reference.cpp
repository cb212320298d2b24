#include "quenlet_reference.hpp"

#include <cmath>

namespace coarsen::reference {

int32_t buildRowStartPlainly(const double* rowNumbers, int32_t n, int32_t nnz, int32_t* rowStart) {
    for (int32_t k = 0; k < nnz; ++k) {
        const double x = rowNumbers[k];
        if (!std::isfinite(x) || std::trunc(x) < 1.0 || std::trunc(x) > n) {
            return k;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        rowStart[i] = -1;
    }
    if (nnz <= 0) {
        return -1;
    }
    rowStart[static_cast<int32_t>(std::trunc(rowNumbers[0])) - 1] = 0;
    for (int32_t k = 1; k < nnz; ++k) {
        if (rowNumbers[k] > rowNumbers[k - 1] + 1e-12) {
            rowStart[static_cast<int32_t>(std::trunc(rowNumbers[k])) - 1] = k;
        }
    }
    return -1;
}

}  // namespace coarsen::reference
