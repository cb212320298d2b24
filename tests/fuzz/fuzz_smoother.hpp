// The fuzzer body both smoothers share, x = module(A, b, x, sweeps),
// through the stand-in host: any call either raises one of the module's
// errors or returns x in its shape, the plain loop's bits; a module that
// needs the diagonal reports badDiagonal exactly when a diagonal is zero or
// missing and a sweep runs.
#pragma once

#include <vector>

#include "fuzz_sparse.hpp"

namespace coarsen::fuzzing {

/// A smoother under test: its name, its plain loop (x after `sweeps`
/// sweeps) and whether it divides by the diagonal.
struct Smoother {
    const char* module;
    std::vector<double> (*plain)(const reference::DenseMatrix&, const std::vector<double>&,
                                 std::vector<double>, int32_t);
    bool needsDiagonal;
};

inline int fuzzSmoother(const uint8_t* bytes, size_t size, standin::MexEntry entry,
                        const Smoother& smoother) {
    FuzzedDataProvider data(bytes, size);
    const size_t n = data.ConsumeIntegralInRange<size_t>(0, 8);
    const standin::SparseContents a = fuzzColumns(data, n, 3);
    std::vector<double> b, x;
    for (size_t i = 0; i < n; ++i) {
        b.push_back(fuzzValue(data));
        x.push_back(fuzzValue(data));
    }
    if (data.ConsumeIntegralInRange<int>(0, 9) == 0 && !x.empty()) {
        x.pop_back();  // fewer than n
    }
    const int32_t requested = data.ConsumeIntegralInRange<int32_t>(0, 3);
    const bool column = data.ConsumeBool();
    FuzzCall call;
    call.add(standin::makeSparse(a));
    call.add(standin::makeDoubles(b, column));
    call.add(standin::makeDoubles(x, column));
    call.add(fuzzScalar(data, requested));
    call.perturb(data, 1);

    const standin::CallOutcome outcome = callAndCheck(entry, call, smoother.module);
    // The sweeps the call was given, when they are a valid count.
    const mxArray* sweepArgument = call.arguments.size() == 4 ? call.arguments[3] : nullptr;
    const double given = sweepArgument != nullptr && mxIsDouble(sweepArgument) &&
                                 !mxIsSparse(sweepArgument) &&
                                 mxGetNumberOfElements(sweepArgument) == 1
                             ? *mxGetPr(sweepArgument)
                             : -1.0;
    const bool asBuilt = call.arguments.size() == 4 && call.arguments[0] == call.owned[0] &&
                         call.arguments[1] == call.owned[1] && call.arguments[2] == call.owned[2] &&
                         call.arguments[3] == call.owned[3] && call.nlhs <= 1 && x.size() == n &&
                         given >= 0.0 && given < 8.0;
    if (!asBuilt) {
        standin::destroyAll(outcome.results);
        return 0;
    }
    const int32_t sweeps = static_cast<int32_t>(given);
    const reference::DenseMatrix dense = denseOf(a);
    bool usableDiagonals = true;
    for (size_t i = 0; i < n; ++i) {
        const size_t place = dense.at(static_cast<int32_t>(i), static_cast<int32_t>(i));
        usableDiagonals = usableDiagonals && dense.value[place] != 0.0;
    }
    if (smoother.needsDiagonal && sweeps > 0 && !usableDiagonals) {
        require(
            outcome.failed && outcome.identifier == std::string(smoother.module) + ":badDiagonal",
            "a zero or missing diagonal not reported");
        return 0;
    }
    require(!outcome.failed, "a valid call failed");
    const std::vector<double> result = standin::doublesOf(outcome.results[0]);
    const std::vector<double> expected = smoother.plain(dense, b, x, sweeps);
    require(result.size() == n, "not n elements");
    require(mxGetM(outcome.results[0]) == (column ? n : 1), "not the shape of x");
    for (size_t i = 0; i < n; ++i) {
        require(sameValue(result[i], expected[i]), "an element differs from the plain loop");
    }
    standin::destroyAll(outcome.results);
    return 0;
}

}  // namespace coarsen::fuzzing
