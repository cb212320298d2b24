/*
 * Forms the residual by scattering each column of A, scaled by its x[j], into a copy of b, so no
 * access to A by rows is needed.
 */
#include "residual.hpp"

#include <algorithm>
#include <cstddef>

namespace coarsen {

template <typename Index>
void subtractByColumnsDescending(const CompressedColumns<Index>& a, const double* b,
                                 const double* x, double* rest) {
    std::copy(b, b + a.n, rest);
    // For A = [2 1; 0 3], b = (5, 6), x = (1, 2): column 1 leaves (3, 0), then column 0 leaves (1,
    // 0). With n = 0 the signed j starts at -1 and nothing runs.
    for (int32_t j = a.n - 1; j >= 0; --j) {
        const double xj = x[j];
        const Index last = a.columnStart[j + 1];
        for (Index e = a.columnStart[j]; e < last; ++e) {
            rest[a.rowIndex[e]] -= a.value[e] * xj;
        }
    }
}

// The hosts' index types: int (MATLAB's compatible API), int64_t (Octave)
// and size_t (MATLAB).
template void subtractByColumnsDescending(const CompressedColumns<int32_t>&, const double*,
                                          const double*, double*);
template void subtractByColumnsDescending(const CompressedColumns<size_t>&, const double*,
                                          const double*, double*);
template void subtractByColumnsDescending(const CompressedColumns<int64_t>&, const double*,
                                          const double*, double*);

}  // namespace coarsen
