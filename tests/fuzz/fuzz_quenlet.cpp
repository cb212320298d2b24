// Fuzzes Quenlet through the stand-in host: any call either raises one of
// its errors or returns a valid row-start vector of n starts for nnz entries.
#include "fuzz_arguments.hpp"
#include "row_start_checks.hpp"

using namespace coarsen::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int32_t n = data.ConsumeIntegralInRange<int32_t>(0, 12);
    const int32_t nnz = data.ConsumeIntegralInRange<int32_t>(-2, 16);
    std::vector<double> rowNumbers;
    double row = 1;
    for (int32_t k = 0; k < std::max(nnz, 0); ++k) {
        switch (data.ConsumeIntegralInRange<int>(0, 5)) {
            case 0:
                row += 1;
                break;
            case 1:
                row += 0.5;
                break;  // a rise that may stay in the row open
            case 2:
                row -= 1;
                break;  // a fall
            default:
                break;
        }
        rowNumbers.push_back(data.ConsumeIntegralInRange<int>(0, 9) == 0 ? fuzzValue(data) : row);
    }
    if (data.ConsumeBool() && !rowNumbers.empty()) {
        rowNumbers.pop_back();  // fewer row numbers than nnz
    }
    FuzzCall call;
    call.add(standin::makeDoubles(rowNumbers, data.ConsumeBool()));
    call.add(fuzzScalar(data, n));
    call.add(fuzzScalar(data, nnz));
    call.perturb(data, 1);

    const standin::CallOutcome outcome = callAndCheck(mexFunction, call, "Quenlet");
    if (!outcome.failed) {
        require(outcome.results.size() == 1, "no result");
        const std::vector<int32_t> rowStart = standin::int32sOf(outcome.results[0]);
        const int32_t rows = static_cast<int32_t>(*mxGetPr(call.arguments[1]));
        const int32_t entries = static_cast<int32_t>(*mxGetPr(call.arguments[2]));
        require(static_cast<int32_t>(rowStart.size()) == rows, "not n row starts");
        for (int32_t start : rowStart) {
            require(start == -1 || (start >= 0 && start < entries), "a start outside 0..nnz-1");
        }
        require(coarsen::checkRowStarts(rowStart.data(), rows, std::max(entries, 0)).fault ==
                    coarsen::RowStartFault::none,
                "no valid row-start vector");
        standin::destroyAll(outcome.results);
    }
    return 0;
}
