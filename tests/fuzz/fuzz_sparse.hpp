// Host sparse arguments for the multilevel modules' fuzzers: valid
// compressed columns of any values, their dense twins for the plain
// references, and a comparison of values by their bits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fuzz_arguments.hpp"
#include "multilevel_reference.hpp"

namespace coarsen::fuzzing {

/// A valid host sparse n x n matrix: each column a random set of rows,
/// ascending, with values of every kind (a diagonal stored with a chance
/// of `diagonalChance` in 4, else like any other place: 1 in 4).
inline standin::SparseContents fuzzColumns(FuzzedDataProvider& data, size_t n,
                                           int diagonalChance = 1) {
    standin::SparseContents a{n, n, {0}, {}, {}};
    for (size_t j = 0; j < n; ++j) {
        for (size_t i = 0; i < n; ++i) {
            const int chance = i == j ? diagonalChance : 1;
            if (data.ConsumeIntegralInRange<int>(0, 3) < chance) {
                a.rowIndex.push_back(i);
                a.value.push_back(fuzzValue(data));
            }
        }
        a.columnStart.push_back(a.rowIndex.size());
    }
    return a;
}

/// Aggregate numbers of n nodes, mostly whole in 0..nc, now and then a
/// value of any kind, and now and then one element short of n.
inline std::vector<double> fuzzAggregates(FuzzedDataProvider& data, size_t n, int32_t nc) {
    std::vector<double> aggregate;
    for (size_t i = 0; i < n; ++i) {
        aggregate.push_back(data.ConsumeIntegralInRange<int>(0, 12) == 0
                                ? fuzzValue(data)
                                : data.ConsumeIntegralInRange<int32_t>(0, nc));
    }
    if (data.ConsumeIntegralInRange<int>(0, 9) == 0 && !aggregate.empty()) {
        aggregate.pop_back();  // fewer than n
    }
    return aggregate;
}

inline reference::DenseMatrix denseOf(const standin::SparseContents& a) {
    reference::DenseMatrix dense(static_cast<int32_t>(a.cols));
    for (size_t j = 0; j < a.cols; ++j) {
        for (size_t e = a.columnStart[j]; e < a.columnStart[j + 1]; ++e) {
            const size_t place =
                dense.at(static_cast<int32_t>(a.rowIndex[e]), static_cast<int32_t>(j));
            dense.value[place] = a.value[e];
            dense.stored[place] = 1;
        }
    }
    return dense;
}

/// The arrays of a result that must be a square sparse matrix made at its
/// exact size: offsets rising from 0, rows ascending and inside the
/// matrix, no zero stored, nzmax the entry count (1 when there is none).
inline standin::SparseContents requireSparseResult(const mxArray* result) {
    const size_t order = mxGetN(result);
    require(mxIsSparse(result) && mxGetM(result) == order, "not a square sparse result");
    const standin::SparseContents a = standin::sparseOf(result);
    require(a.columnStart.front() == 0, "the first offset is not 0");
    for (size_t j = 0; j < order; ++j) {
        require(a.columnStart[j] <= a.columnStart[j + 1], "offsets decrease");
        for (size_t e = a.columnStart[j]; e < a.columnStart[j + 1]; ++e) {
            require(a.rowIndex[e] < order, "a row outside the result");
            require(e == a.columnStart[j] || a.rowIndex[e - 1] < a.rowIndex[e],
                    "rows not ascending");
            require(a.value[e] != 0.0, "a zero stored");
        }
    }
    require(static_cast<size_t>(mxGetNzmax(result)) == std::max<size_t>(a.rowIndex.size(), 1),
            "not made at its exact size");
    return a;
}

/// The same bits, or both NaN (the hardware's NaN has no defined sign).
inline bool sameValue(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace coarsen::fuzzing
