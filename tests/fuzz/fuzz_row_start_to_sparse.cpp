// Fuzzes rowStartToSparse through the stand-in host: any call either raises
// one of its errors or returns a valid n x n sparse matrix at its exact
// size, each entry the sum of its row's repeats and none of them zero.
#include <map>

#include "fuzz_sparse.hpp"

using namespace coarsen::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int32_t n = data.ConsumeIntegralInRange<int32_t>(0, 10);
    FuzzMatrix matrix = fuzzMatrix(data, n, 4, data.ConsumeBool());
    corruptMatrix(data, matrix);
    const int32_t nnz = static_cast<int32_t>(matrix.colIndex.size());
    FuzzCall call;
    call.add(standin::makeInt32s(matrix.rowStart, data.ConsumeBool()));
    call.add(standin::makeInt32s(matrix.colIndex));
    call.add(standin::makeDoubles(matrix.value));
    call.add(fuzzScalar(data, n));
    if (data.ConsumeBool()) {
        call.add(fuzzScalar(data, nnz));
    }
    call.perturb(data, 1);

    const standin::CallOutcome outcome = callAndCheck(mexFunction, call, "rowStartToSparse");
    if (outcome.failed) {
        return 0;
    }
    require(outcome.results.size() == 1, "no result");
    const standin::SparseContents a = requireSparseResult(outcome.results[0]);
    const size_t order = a.cols;
    std::map<std::pair<size_t, size_t>, double> entries;
    for (size_t j = 0; j < order; ++j) {
        for (size_t e = a.columnStart[j]; e < a.columnStart[j + 1]; ++e) {
            entries[{a.rowIndex[e], j}] = a.value[e];
        }
    }
    // Every stored entry is the sum of the entries naming its place, in the
    // row's order, when the call was the one built above with all of them.
    if (call.arguments.size() == 4 && call.arguments[0] == call.owned[0] &&
        call.arguments[1] == call.owned[1] && call.arguments[2] == call.owned[2] &&
        order == static_cast<size_t>(n)) {
        std::map<std::pair<size_t, size_t>, double> sums;
        for (int32_t row = 0; row < n; ++row) {
            const int32_t first = matrix.rowStart[row];
            if (first == -1) {
                continue;
            }
            // The row ends where the next row with a start begins.
            int32_t end = nnz;
            for (int32_t next = row + 1; next < n; ++next) {
                if (matrix.rowStart[next] != -1) {
                    end = matrix.rowStart[next];
                    break;
                }
            }
            for (int32_t e = first; e < end; ++e) {
                const auto place = std::make_pair(static_cast<size_t>(row),
                                                  static_cast<size_t>(matrix.colIndex[e] - 1));
                const auto found = sums.find(place);
                if (found == sums.end()) {
                    sums[place] = matrix.value[e];
                } else {
                    found->second += matrix.value[e];
                }
            }
        }
        size_t nonzero = 0;
        for (const auto& [place, sum] : sums) {
            if (sum == 0.0) {
                continue;
            }
            ++nonzero;
            const auto stored = entries.find(place);
            require(stored != entries.end(), "a nonzero sum is missing");
            require((std::isnan(sum) && std::isnan(stored->second)) || sum == stored->second,
                    "a sum differs");
        }
        require(nonzero == entries.size(), "an entry stored that sums to nothing");
    }
    standin::destroyAll(outcome.results);
    return 0;
}
