// Arguments and results of the multilevel modules' gateway tests: host
// sparse arrays from the test matrices, and back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multilevel_cases.hpp"
#include "standin_host.hpp"

namespace coarsen::testing {

inline mxArray* sparseArgument(const TestColumns<size_t>& a) {
    return standin::makeSparse(
        {static_cast<size_t>(a.n), static_cast<size_t>(a.n), a.columnStart, a.rowIndex, a.value});
}

inline mxArray* prolongationArgument(const TestRectangle<size_t>& p) {
    return standin::makeSparse({static_cast<size_t>(p.rows), static_cast<size_t>(p.cols),
                                p.columnStart, p.rowIndex, p.value});
}

/// A result of the gateway as a test matrix (it must be square).
inline TestColumns<size_t> columnsOfResult(const mxArray* result) {
    const standin::SparseContents contents = standin::sparseOf(result);
    TestColumns<size_t> matrix;
    matrix.n = static_cast<int32_t>(contents.cols);
    matrix.columnStart = contents.columnStart;
    matrix.rowIndex = contents.rowIndex;
    matrix.value = contents.value;
    return matrix;
}

/// The dense twin of a sparse result, after checking that it is square, of
/// order n, valid (offsets rising from 0, rows ascending and in range) and
/// made at its exact size (nzmax = the entry count, or 1 when none).
inline reference::DenseMatrix denseOfResult(const mxArray* result, int32_t n,
                                            const std::string& name) {
    const TestColumns<size_t> matrix = columnsOfResult(result);
    EXPECT_TRUE(mxIsSparse(result)) << name;
    EXPECT_EQ(mxGetM(result), static_cast<size_t>(n)) << name;
    EXPECT_EQ(mxGetN(result), static_cast<size_t>(n)) << name;
    const size_t entries = matrix.columnStart.empty() ? 0 : matrix.columnStart.back();
    EXPECT_EQ(static_cast<size_t>(mxGetNzmax(result)), entries > 0 ? entries : 1) << name;
    EXPECT_EQ(matrix.columnStart.front(), 0u) << name;
    for (int32_t j = 0; j < n; ++j) {
        EXPECT_LE(matrix.columnStart[j], matrix.columnStart[j + 1]) << name << ": column " << j;
        for (size_t e = matrix.columnStart[j]; e < matrix.columnStart[j + 1]; ++e) {
            EXPECT_LT(matrix.rowIndex[e], static_cast<size_t>(n)) << name;
            if (e > matrix.columnStart[j]) {
                EXPECT_LT(matrix.rowIndex[e - 1], matrix.rowIndex[e]) << name << ": column " << j;
            }
        }
    }
    if (::testing::Test::HasFailure()) {
        return reference::DenseMatrix(n);
    }
    return denseOf(matrix);
}

inline void expectSameMatrix(const reference::DenseMatrix& actual,
                             const reference::DenseMatrix& expected, const std::string& name) {
    ASSERT_EQ(actual.n, expected.n) << name;
    EXPECT_EQ(actual.stored, expected.stored) << name << ": the stored places differ";
    expectSameBits(actual.value, expected.value, name);
}

}  // namespace coarsen::testing
