// Arguments for the gateway fuzzers, decided by the fuzzer's bytes: mostly
// a valid call, often with exactly one corruption, so that every check is
// reached from both sides.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "standin_host.hpp"

namespace coarsen::fuzzing {

/// Stops the fuzzer with a message: a broken promise of a module.
[[noreturn]] inline void fault(const char* what) {
    std::fprintf(stderr, "fuzz fault: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char* what) {
    if (!holds) {
        fault(what);
    }
}

/// A matrix in row-start form, as plain vectors.
struct FuzzMatrix {
    int32_t n = 0;
    std::vector<int32_t> rowStart;
    std::vector<int32_t> colIndex;
    std::vector<double> value;
};

inline double fuzzValue(FuzzedDataProvider& data) {
    static const double special[] = {0.0,
                                     -0.0,
                                     1.0,
                                     -1.0,
                                     -2.0,
                                     4.0,
                                     1e-16,
                                     -1e-16,
                                     2e-16,
                                     0.5,
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN()};
    if (data.ConsumeBool()) {
        return data.PickValueInArray(special);
    }
    return data.ConsumeFloatingPointInRange<double>(-8.0, 8.0);
}

/// Rows of up to `maxRow` entries each, columns in 1..n, each row ascending
/// when `ascending`; rows marked -1 and zero-length rows.
inline FuzzMatrix fuzzMatrix(FuzzedDataProvider& data, int32_t n, int maxRow, bool ascending) {
    FuzzMatrix matrix;
    matrix.n = n;
    for (int32_t row = 1; row <= n; ++row) {
        const int count = data.ConsumeIntegralInRange<int>(0, maxRow);
        std::vector<int32_t> columns;
        for (int k = 0; k < count; ++k) {
            columns.push_back(data.ConsumeIntegralInRange<int32_t>(1, n));
        }
        if (ascending) {
            std::sort(columns.begin(), columns.end());
        }
        const bool markEmpty = columns.empty() && data.ConsumeBool();
        matrix.rowStart.push_back(markEmpty ? -1 : static_cast<int32_t>(matrix.colIndex.size()));
        for (int32_t column : columns) {
            matrix.colIndex.push_back(column);
            matrix.value.push_back(fuzzValue(data));
        }
    }
    // A matrix whose every row is marked -1 holds no entries.
    return matrix;
}

/// A symmetric pattern (row i lists j as often as row j lists i) from
/// random edges, rows in the order the edges name them.
inline FuzzMatrix fuzzSymmetricMatrix(FuzzedDataProvider& data, int32_t n, int maxEdges) {
    std::vector<std::vector<int32_t>> rows(static_cast<size_t>(n));
    const int edges = data.ConsumeIntegralInRange<int>(0, maxEdges);
    for (int e = 0; e < edges; ++e) {
        const int32_t a = data.ConsumeIntegralInRange<int32_t>(1, n);
        const int32_t b = data.ConsumeIntegralInRange<int32_t>(1, n);
        rows[a - 1].push_back(b);
        if (a != b) {
            rows[b - 1].push_back(a);
        }
    }
    FuzzMatrix matrix;
    matrix.n = n;
    for (int32_t row = 1; row <= n; ++row) {
        std::vector<int32_t>& columns = rows[row - 1];
        if (data.ConsumeBool()) {
            std::sort(columns.begin(), columns.end());
        }
        const bool markEmpty = columns.empty() && data.ConsumeBool();
        matrix.rowStart.push_back(markEmpty ? -1 : static_cast<int32_t>(matrix.colIndex.size()));
        for (int32_t column : columns) {
            matrix.colIndex.push_back(column);
            matrix.value.push_back(data.ConsumeBool() ? 1.0 : fuzzValue(data));
        }
    }
    return matrix;
}

/// One corruption of a matrix's arrays, or none.
inline void corruptMatrix(FuzzedDataProvider& data, FuzzMatrix& matrix) {
    const int32_t nnz = static_cast<int32_t>(matrix.colIndex.size());
    switch (data.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
            if (!matrix.rowStart.empty()) {
                const size_t row =
                    data.ConsumeIntegralInRange<size_t>(0, matrix.rowStart.size() - 1);
                matrix.rowStart[row] = data.ConsumeIntegralInRange<int32_t>(-3, nnz + 3);
            }
            break;
        case 1:
            if (nnz > 0) {
                const size_t entry = data.ConsumeIntegralInRange<size_t>(0, nnz - 1);
                static const int32_t columns[] = {0, -1, 1, 2};
                matrix.colIndex[entry] =
                    data.ConsumeBool() ? matrix.n + 1 : data.PickValueInArray(columns);
            }
            break;
        case 2:
            if (matrix.rowStart.size() >= 2) {
                std::swap(matrix.rowStart.front(), matrix.rowStart.back());
            }
            break;
        case 3:
            if (nnz > 1) {
                std::swap(matrix.colIndex.front(), matrix.colIndex.back());
            }
            break;
        case 4:
            std::fill(matrix.rowStart.begin(), matrix.rowStart.end(), -1);
            break;
        default:
            break;  // most matrices stay valid
    }
}

/// A wrong argument of some other class or form.
inline mxArray* fuzzWrongArgument(FuzzedDataProvider& data) {
    const size_t rows = data.ConsumeIntegralInRange<size_t>(0, 3);
    const size_t cols = data.ConsumeIntegralInRange<size_t>(0, 3);
    switch (data.ConsumeIntegralInRange<int>(0, 9)) {
        case 0:
            return standin::makeArray(mxCHAR_CLASS, {rows, cols});
        case 1:
            return standin::makeArray(mxLOGICAL_CLASS, {rows, cols});
        case 2:
            return standin::makeArray(mxSINGLE_CLASS, {rows, cols});
        case 3:
            return standin::makeArray(mxINT64_CLASS, {rows, cols});
        case 4:
            return standin::makeArray(mxDOUBLE_CLASS, {rows, cols}, mxCOMPLEX);
        case 5:
            return standin::makeArray(mxDOUBLE_CLASS, {rows, cols}, mxREAL, true);
        case 6:
            return standin::makeArray(mxCELL_CLASS, {rows, cols});
        case 7:
            return standin::makeArray(mxSTRUCT_CLASS, {1, 1});
        case 8:
            return standin::makeArray(mxDOUBLE_CLASS, {0, 0});
        default:
            return standin::makeArray(mxINT32_CLASS, {rows, cols, 2});
    }
}

/// A scalar argument: usually `valid`, sometimes NaN, Inf, huge, negative,
/// not whole, or not one element.
inline mxArray* fuzzScalar(FuzzedDataProvider& data, double valid) {
    if (data.ConsumeIntegralInRange<int>(0, 5) != 0) {
        return standin::makeScalar(valid);
    }
    static const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 2147483648.0,
                                 -2147483649.0,
                                 -1.0,
                                 0.0,
                                 1.0,
                                 2.5,
                                 1e5};
    if (data.ConsumeBool()) {
        return standin::makeDoubles({valid, valid});
    }
    return standin::makeScalar(data.ConsumeBool() ? valid + data.ConsumeIntegralInRange<int>(-2, 2)
                                                  : data.PickValueInArray(odd));
}

/// The arguments of one call: owned arrays, and a list that may drop or
/// repeat one of them.
struct FuzzCall {
    std::vector<mxArray*> owned;
    std::vector<const mxArray*> arguments;
    int nlhs = 1;

    ~FuzzCall() { standin::destroyAll(owned); }

    void add(mxArray* argument) {
        owned.push_back(argument);
        arguments.push_back(argument);
    }
    /// With a small chance: one argument replaced by a wrong one, the
    /// argument count changed, or another number of results asked for.
    void perturb(FuzzedDataProvider& data, int mostResults) {
        switch (data.ConsumeIntegralInRange<int>(0, 11)) {
            case 0: {
                const size_t position =
                    data.ConsumeIntegralInRange<size_t>(0, arguments.size() - 1);
                mxArray* wrong = fuzzWrongArgument(data);
                owned.push_back(wrong);
                arguments[position] = wrong;
                break;
            }
            case 1:
                arguments.pop_back();
                break;
            case 2:
                arguments.push_back(arguments.front());
                break;
            case 3:
                nlhs = data.ConsumeIntegralInRange<int>(0, mostResults + 2);
                break;
            default:
                break;
        }
    }
};

/// Calls the gateway and checks what every call must keep: the arguments
/// unchanged, no result slot written beyond those asked for, no array left
/// over, and an error only with one of the module's identifiers.
inline standin::CallOutcome callAndCheck(standin::MexEntry entry, const FuzzCall& call,
                                         const char* module) {
    standin::CallOutcome outcome = standin::call(entry, call.nlhs, call.arguments);
    require(!outcome.changedArguments, "an argument changed");
    require(!outcome.wroteOutsideSlots, "a result slot beyond those asked for was written");
    require(outcome.strayArrays == 0, "an array was made and not returned");
    if (outcome.failed) {
        const std::string prefix = std::string(module) + ":";
        require(outcome.identifier.compare(0, prefix.size(), prefix) == 0,
                "an error without the module's identifier");
        require(outcome.identifier != prefix + "outOfMemory", "out of memory on a small call");
        require(!outcome.message.empty(), "an error without a message");
    }
    return outcome;
}

}  // namespace coarsen::fuzzing
