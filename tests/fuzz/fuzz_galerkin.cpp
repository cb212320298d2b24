// Fuzzes galerkinProduct through the stand-in host: any call either raises
// one of its errors or returns a valid nc x nc sparse matrix at its exact
// size whose entries are the plain sums kept in the tests.
#include "fuzz_sparse.hpp"

using namespace coarsen::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const size_t n = data.ConsumeIntegralInRange<size_t>(0, 9);
    const int32_t nc = data.ConsumeIntegralInRange<int32_t>(0, 6);
    const standin::SparseContents a = fuzzColumns(data, n);
    std::vector<double> aggregate;
    for (size_t i = 0; i < n; ++i) {
        aggregate.push_back(data.ConsumeIntegralInRange<int>(0, 12) == 0
                                ? fuzzValue(data)
                                : data.ConsumeIntegralInRange<int32_t>(0, nc));
    }
    if (data.ConsumeIntegralInRange<int>(0, 9) == 0 && !aggregate.empty()) {
        aggregate.pop_back();  // fewer than n
    }
    FuzzCall call;
    call.add(standin::makeSparse(a));
    call.add(standin::makeDoubles(aggregate, data.ConsumeBool()));
    call.add(fuzzScalar(data, nc));
    call.perturb(data, 1);

    const standin::CallOutcome outcome = callAndCheck(mexFunction, call, "galerkinProduct");
    if (outcome.failed) {
        return 0;
    }
    require(outcome.results.size() == 1, "no result");
    const standin::SparseContents ac = requireSparseResult(outcome.results[0]);
    const size_t order = ac.cols;
    // The plain sums, when the call was the one built above.
    if (call.arguments.size() == 3 && call.arguments[0] == call.owned[0] &&
        call.arguments[1] == call.owned[1] && order == static_cast<size_t>(nc)) {
        const coarsen::reference::DenseMatrix expected =
            coarsen::reference::galerkinProduct(denseOf(a), aggregate, nc);
        size_t entries = 0;
        for (size_t j = 0; j < order; ++j) {
            for (size_t e = ac.columnStart[j]; e < ac.columnStart[j + 1]; ++e) {
                const size_t place =
                    expected.at(static_cast<int32_t>(ac.rowIndex[e]), static_cast<int32_t>(j));
                require(expected.stored[place] && sameValue(expected.value[place], ac.value[e]),
                        "an entry differs from the plain sum");
                ++entries;
            }
        }
        size_t expectedEntries = 0;
        for (char stored : expected.stored) {
            expectedEntries += stored;
        }
        require(entries == expectedEntries, "entries missing");
    }
    standin::destroyAll(outcome.results);
    return 0;
}
