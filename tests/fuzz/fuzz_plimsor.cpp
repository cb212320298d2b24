// Fuzzes Plimsor through the stand-in host: any call either raises one of
// its errors or returns a matrix that keeps the row-start invariants, with
// ascending rows and as many columns as values.
#include "fuzz_arguments.hpp"
#include "row_start_checks.hpp"

using namespace coarsen::fuzzing;

// Turns the fuzzer's bytes into one Plimsor call, runs it and checks what comes back. The inputs
// are drawn near valid, then sometimes damaged: the matrix in one of three runs, the scales by
// their count, and the finished call by perturb. A failed call gets no checks here beyond those of
// callAndCheck. A successful one must return a consistent matrix, so the checks read the sizes
// from the arguments finally passed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int32_t n = data.ConsumeIntegralInRange<int32_t>(0, 10);
    FuzzMatrix matrix = fuzzMatrix(data, n, 4, true);
    if (data.ConsumeIntegralInRange<int>(0, 2) == 0) {
        corruptMatrix(data, matrix);
    }
    std::vector<double> columnScale;
    // Half the runs give exactly n scales; the others draw 0 to n + 1, so the vector can be too
    // short or one too long.
    const int32_t scales = data.ConsumeBool() ? n : data.ConsumeIntegralInRange<int32_t>(0, n + 1);
    for (int32_t c = 0; c < scales; ++c) {
        columnScale.push_back(data.ConsumeBool() ? 1.0 : fuzzValue(data));
    }
    // One run in eight claims one entry more than the arrays hold.
    const int32_t nnz = static_cast<int32_t>(matrix.colIndex.size()) +
                        (data.ConsumeIntegralInRange<int>(0, 7) == 0 ? 1 : 0);
    FuzzCall call;
    call.add(standin::makeInt32s(matrix.rowStart, data.ConsumeBool()));
    call.add(standin::makeInt32s(matrix.colIndex));
    call.add(standin::makeDoubles(matrix.value));
    call.add(fuzzScalar(data, n));
    call.add(fuzzScalar(data, nnz));
    call.add(standin::makeDoubles(columnScale));
    call.add(standin::makeScalar(fuzzValue(data)));
    call.nlhs = 3;
    call.perturb(data, 3);

    const standin::CallOutcome outcome = callAndCheck(mexFunction, call, "Plimsor");
    if (!outcome.failed) {
        require(static_cast<int>(outcome.results.size()) == std::max(call.nlhs, 1) ||
                    (call.nlhs == 0 && outcome.results.size() == 1),
                "not the results asked for");
        if (outcome.results.size() == 3) {
            const std::vector<int32_t> rowStart = standin::int32sOf(outcome.results[0]);
            const std::vector<int32_t> colIndex = standin::int32sOf(outcome.results[1]);
            const std::vector<double> value = standin::doublesOf(outcome.results[2]);
            const int32_t rows = static_cast<int32_t>(rowStart.size());
            const int32_t entries = static_cast<int32_t>(colIndex.size());
            // The order comes from the argument, not from n, because the call may carry another
            // value by now.
            require(rows == static_cast<int32_t>(*mxGetPr(call.arguments[3])), "not n row starts");
            require(value.size() == colIndex.size(), "columns and values disagree");
            require(coarsen::checkRowStarts(rowStart.data(), rows, entries).fault ==
                        coarsen::RowStartFault::none,
                    "the result breaks the row-start invariants");
            require(coarsen::findColumnOutsideRange(colIndex.data(), entries, rows) < 0,
                    "a result column outside 1..n");
            // Each row ends before the next start that is not -1.
            int32_t next = entries;
            // Going backwards keeps the following nonempty row's start at hand. With starts 0, -1,
            // 2 and 3 entries, row 3 holds entry 2, row 2 is skipped and row 1 holds entries 0 and
            // 1.
            for (int32_t row = rows; row >= 1; --row) {
                const int32_t first = rowStart[row - 1];
                if (first == -1) {
                    continue;
                }
                for (int32_t e = first + 1; e < next; ++e) {
                    // Equal neighbours pass, so a column may repeat within a row.
                    require(colIndex[e - 1] <= colIndex[e], "a result row out of order");
                }
                next = first;
            }
        }
        standin::destroyAll(outcome.results);
    }
    return 0;
}
