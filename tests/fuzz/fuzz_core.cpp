// Fuzzes the cores on valid inputs against the plain step-by-step versions
// kept in the tests: the results must agree bit for bit.
#include "aggregate_graph.hpp"
#include "fuzz_arguments.hpp"
#include "korvane_reference.hpp"
#include "plimsor_reference.hpp"
#include "same_bits.hpp"
#include "weight_pipeline.hpp"

using namespace coarsen::fuzzing;
using coarsen::testing::sameBits;

namespace {

// The view borrows the vectors' storage and copies nothing, so `matrix` must outlive it and must
// not be resized while the view is in use.
coarsen::RowStartMatrix viewOf(const FuzzMatrix& matrix) {
    coarsen::RowStartMatrix view;
    view.n = matrix.n;
    view.nnz = static_cast<int32_t>(matrix.colIndex.size());
    view.colIndex = matrix.colIndex.data();
    view.value = matrix.value.data();
    view.rowStart = matrix.rowStart.data();
    return view;
}

void checkWeights(FuzzedDataProvider& data) {
    const int32_t n = data.ConsumeIntegralInRange<int32_t>(0, 24);
    const FuzzMatrix matrix = fuzzMatrix(data, n, 6, true);
    std::vector<double> columnScale;
    for (int32_t c = 0; c < n; ++c) {
        // One scale per column. Half of the draws take exactly 1.0, so unscaled columns turn up
        // often.
        columnScale.push_back(data.ConsumeBool() ? 1.0 : fuzzValue(data));
    }
    const double theta = data.ConsumeBool() ? 0.25 : fuzzValue(data);
    const int32_t nnz = static_cast<int32_t>(matrix.colIndex.size());
    const coarsen::WeightInput input{viewOf(matrix), columnScale.data(), theta};
    coarsen::WeightWorkspace workspace;
    // Must run before fillWeights, which gets the same input and workspace. It also yields outNnz,
    // the size of the two entry arrays below.
    const coarsen::WeightPlan plan = coarsen::prepareWeights(input, workspace);
    const coarsen::reference::ReferenceWeights expected =
        coarsen::reference::referenceWeights(n, nnz, matrix.rowStart.data(), matrix.colIndex.data(),
                                             matrix.value.data(), columnScale.data(), theta);
    require(plan.check.fault == coarsen::WeightFault::none && expected.error.empty(),
            "a valid matrix was rejected");
    // Checked before outNnz sizes the buffers, so a wrong count is reported here and not as a
    // write past their end.
    require(plan.outNnz == static_cast<int64_t>(expected.outColIndex.size()),
            "the count differs from the plain version");
    // One element per row, with no closing offset. n may be 0, which leaves this vector empty.
    std::vector<int32_t> outRowStart(static_cast<size_t>(n));
    std::vector<int32_t> outColIndex(static_cast<size_t>(plan.outNnz));
    std::vector<double> outValue(static_cast<size_t>(plan.outNnz));
    coarsen::fillWeights(input, workspace, outRowStart.data(), outColIndex.data(), outValue.data());
    require(outRowStart == expected.outRowStart, "row starts differ from the plain version");
    require(outColIndex == expected.outColIndex, "columns differ from the plain version");
    // The bits are compared because == on doubles would reject a NaN against itself and accept 0.0
    // for -0.0.
    require(sameBits(expected.outValue, outValue.data(), outValue.size()),
            "values differ from the plain version");
}

void checkAggregates(FuzzedDataProvider& data) {
    const int32_t n = data.ConsumeIntegralInRange<int32_t>(1, 20);
    const FuzzMatrix matrix = fuzzSymmetricMatrix(data, n, 40);
    // Small sizes: the plain version's search grows exponentially with it.
    const int32_t maxSize = data.ConsumeIntegralInRange<int32_t>(2, 7);
    const int32_t nnz = static_cast<int32_t>(matrix.colIndex.size());
    // Both arrays start as zeros, so a label that neither version writes still compares equal.
    std::vector<int32_t> labels(static_cast<size_t>(n), 0);
    std::vector<int32_t> expected(static_cast<size_t>(n), 0);
    coarsen::aggregateGraph(labels.data(), maxSize, viewOf(matrix));
    coarsen::reference::aggregateGraphPlainly(expected.data(), maxSize, matrix.rowStart.data(),
                                              matrix.colIndex.data(), matrix.value.data(), n, nnz);
    require(labels == expected, "labels differ from the plain version");
}

}  // namespace

// The first value drawn picks the core, so one input exercises one of the two. Changing the order
// of the draws changes what a saved input means.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    if (data.ConsumeBool()) {
        checkWeights(data);
    } else {
        checkAggregates(data);
    }
    return 0;
}
