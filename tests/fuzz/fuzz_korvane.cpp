// Fuzzes Korvane through the stand-in host: any call either raises one of
// its errors or returns labels in 0..n that name seeds labelled themselves.
#include "fuzz_arguments.hpp"

using namespace coarsen::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int32_t n = data.ConsumeIntegralInRange<int32_t>(1, 12);
    FuzzMatrix matrix = fuzzSymmetricMatrix(data, n, 20);
    // 0 corrupts the matrix, 1 redirects one entry, and 2 and 3 leave it as drawn, so about half
    // of the inputs keep a valid symmetric matrix.
    const int corruption = data.ConsumeIntegralInRange<int>(0, 3);
    if (corruption == 0) {
        corruptMatrix(data, matrix);
    } else if (corruption == 1 && !matrix.colIndex.empty()) {
        // One entry pointed elsewhere: usually no longer symmetric.
        matrix.colIndex.back() = data.ConsumeIntegralInRange<int32_t>(1, n);
    }
    const double maxSize = data.ConsumeIntegralInRange<int>(0, 7);
    // One time in ten the count passed is one short of the real length; for a matrix without
    // entries that makes it -1.
    const int32_t nnz = static_cast<int32_t>(matrix.colIndex.size()) -
                        (data.ConsumeIntegralInRange<int>(0, 9) == 0 ? 1 : 0);
    FuzzCall call;
    call.add(fuzzScalar(data, maxSize));
    call.add(standin::makeInt32s(matrix.rowStart, data.ConsumeBool()));
    call.add(standin::makeInt32s(matrix.colIndex));
    call.add(standin::makeDoubles(matrix.value));
    call.add(fuzzScalar(data, n));
    call.add(fuzzScalar(data, nnz));
    call.perturb(data, 1);

    const standin::CallOutcome outcome = callAndCheck(mexFunction, call, "Korvane");
    if (!outcome.failed) {
        require(outcome.results.size() == 1, "no labels");
        const std::vector<int32_t> labels = standin::int32sOf(outcome.results[0]);
        const int32_t nodes = static_cast<int32_t>(labels.size());
        // n is read back from the call, since the argument passed may not hold the local n after
        // fuzzScalar and perturb.
        require(nodes == static_cast<int32_t>(*mxGetPr(call.arguments[4])), "not n labels");
        require(
            standin::dimensionsOf(outcome.results[0]) == standin::dimensionsOf(call.arguments[1]),
            "labels not shaped like rowStart");
        for (int32_t label : labels) {
            require(label >= 0 && label <= nodes, "a label outside 0..n");
            // Labels are 1-based, hence label - 1, and the range check above must come first to
            // keep that index inside. Labels 2 2 0 pass: node 2 is its own seed and node 3 has
            // none. Labels 2 1 fail, because node 1 names node 2, which is labelled 1.
            require(label == 0 || labels[label - 1] == label, "a seed not labelled itself");
        }
        standin::destroyAll(outcome.results);
    }
    return 0;
}
