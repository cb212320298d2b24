// The weight-matrix core on a 10^6-node 2-D grid Laplacian (theta 0.25,
// every column factor 1), against the plain step-by-step implementation kept
// in the tests and a memory pass over the bytes the core's passes must read
// and write, all in the same run; and the core on an unstructured graph of
// the same size, in grid order and numbered at random, so that its time per
// entry can be set against the grid's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <utility>
#include <vector>

#include "bench_statistics.hpp"
#include "plimsor_reference.hpp"
#include "row_start_checks.hpp"
#include "test_graphs.hpp"
#include "weight_pipeline.hpp"

namespace {

using coarsen::testing::TestMatrix;

struct Input {
    TestMatrix matrix;
    std::vector<double> columnScale;
    double theta;
    int64_t outNnz;  // entries of W
};

Input made(TestMatrix matrix) {
    Input input{std::move(matrix), {}, 0.25, 0};
    input.columnScale.assign(static_cast<size_t>(input.matrix.n), 1.0);
    const coarsen::WeightInput weightInput{input.matrix.view(), input.columnScale.data(),
                                           input.theta};
    coarsen::WeightWorkspace workspace;
    input.outNnz = coarsen::prepareWeights(weightInput, workspace).outNnz;
    return input;
}

const Input& grid() {
    static const Input input = made(coarsen::testing::gridLaplacian2d(1000, 1000));
    return input;
}

// The Laplacian of the 1000 x 1000 grid cut into triangles along random
// diagonals (n = 10^6, about 7 entries a row, rows of 3 to 9): an
// unstructured mesh, in grid order (banded) or numbered at random.
const Input& triangulated(bool shuffled) {
    static const Input inGridOrder =
        made(coarsen::testing::triangulatedGridLaplacian(1000, 3, false));
    static const Input numberedAtRandom =
        made(coarsen::testing::triangulatedGridLaplacian(1000, 3, true));
    return shuffled ? numberedAtRandom : inGridOrder;
}

coarsen::WeightInput weightInput(const Input& input) {
    return {input.matrix.view(), input.columnScale.data(), input.theta};
}

// The bytes the core's passes move on the grid (no row marked -1, so no
// row-end table of S; a symmetric pattern, so S's mirrored values serve as
// its transpose), pass by pass (on a matrix numbered at random the mirror
// is staged by blocks, which moves more than counted here):
//   checks  row starts read twice (their check, the search for -1)
//   fused   row starts, columns, values and the column factors read,
//           working values written
//   mirror  the rows' cursors and counts written; row starts, columns and
//           working values read, and for every entry its mirror slot's
//           column read and its mirrored value written (in one pass: the
//           grid's entries land near their row); then the cursors and
//           counts read beside the row starts
//   fill    the rows' counts and the row starts read; columns, working and
//           mirrored values read; the three results written
struct Traffic {
    double readBytes;
    double writtenBytes;
};

Traffic coreTraffic(const Input& input) {
    const double n = input.matrix.n;
    const double nnz = input.matrix.nnz();
    const double out = static_cast<double>(input.outNnz);
    const double sEntries = 4 * nnz + 8 * nnz;  // columns and values of one walk over S
    const double checksRead = 2 * 4 * n;
    const double fusedRead = 4 * n + sEntries + 8 * n;
    const double fusedWritten = 8 * nnz;
    const double mirrorRead = 4 * n + sEntries + 4 * nnz + (8 * n + 4 * n);
    const double mirrorWritten = 8 * n + 8 * nnz;
    const double fillRead = 8 * n + 4 * n + sEntries + 8 * nnz;
    const double fillWritten = 4 * n + 12 * out;
    return {checksRead + fusedRead + mirrorRead + fillRead,
            fusedWritten + mirrorWritten + fillWritten};
}

void report(benchmark::State& state, const Input& input) {
    const Traffic traffic = coreTraffic(input);
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * (traffic.readBytes + traffic.writtenBytes)));
    state.counters["ns/entry"] =
        benchmark::Counter(static_cast<double>(input.matrix.nnz()) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The core as the gateway runs it: working memory taken and released in
// every call; the results are the host's arrays, made once here. Argument:
// 0 the grid, 1 the triangulated grid in grid order, 2 numbered at random.
void PlimsorCore(benchmark::State& state) {
    const Input& input = state.range(0) == 0 ? grid() : triangulated(state.range(0) == 2);
    const coarsen::WeightInput in = weightInput(input);
    std::vector<int32_t> outRowStart(static_cast<size_t>(in.matrix.n));
    std::vector<int32_t> outColIndex(static_cast<size_t>(input.outNnz));
    std::vector<double> outValue(static_cast<size_t>(input.outNnz));
    for (auto _ : state) {
        coarsen::WeightWorkspace workspace;
        const coarsen::WeightPlan plan = coarsen::prepareWeights(in, workspace);
        benchmark::DoNotOptimize(plan.outNnz);
        coarsen::fillWeights(in, workspace, outRowStart.data(), outColIndex.data(),
                             outValue.data());
        coarsen::releaseWorkspace(workspace);
        benchmark::ClobberMemory();
    }
    report(state, input);
}

// The core with its results made afresh and zero-filled in every call, as
// the straightforward implementation makes its own.
void PlimsorCoreFreshResults(benchmark::State& state) {
    const Input& input = grid();
    const coarsen::WeightInput in = weightInput(input);
    for (auto _ : state) {
        coarsen::WeightWorkspace workspace;
        const coarsen::WeightPlan plan = coarsen::prepareWeights(in, workspace);
        std::vector<int32_t> outRowStart(static_cast<size_t>(in.matrix.n));
        std::vector<int32_t> outColIndex(static_cast<size_t>(plan.outNnz));
        std::vector<double> outValue(static_cast<size_t>(plan.outNnz));
        coarsen::fillWeights(in, workspace, outRowStart.data(), outColIndex.data(),
                             outValue.data());
        coarsen::releaseWorkspace(workspace);
        benchmark::DoNotOptimize(outValue.data());
        benchmark::ClobberMemory();
    }
    report(state, input);
}

void PlimsorStraightforward(benchmark::State& state) {
    const Input& input = grid();
    const TestMatrix& m = input.matrix;
    for (auto _ : state) {
        const coarsen::reference::ReferenceWeights result = coarsen::reference::referenceWeights(
            m.n, m.nnz(), m.rowStart.data(), m.colIndex.data(), m.value.data(),
            input.columnScale.data(), input.theta);
        benchmark::DoNotOptimize(result.outValue.data());
        benchmark::ClobberMemory();
    }
    report(state, input);
}

// The first row, by rowSpan, whose columns fall somewhere; 0 when none does.
int32_t firstDescendingRow(const coarsen::RowStartMatrix& matrix) {
    for (int32_t i = 1; i <= matrix.n; ++i) {
        const coarsen::RowSpan span = coarsen::rowSpan(matrix, i);
        for (int32_t e = span.first + 1; e <= span.last; ++e) {
            if (matrix.colIndex[e] < matrix.colIndex[e - 1]) {
                return i;
            }
        }
    }
    return 0;
}

// The argument checks as passes of their own (row starts, column range,
// ascending rows): an upper bound on what the checks folded into the core's
// passes cost, to set against a whole call.
void SeparateChecks(benchmark::State& state) {
    const Input& input = grid();
    const TestMatrix& m = input.matrix;
    for (auto _ : state) {
        benchmark::DoNotOptimize(coarsen::checkRowStarts(m.rowStart.data(), m.n, m.nnz()));
        benchmark::DoNotOptimize(coarsen::findColumnOutsideRange(m.colIndex.data(), m.nnz(), m.n));
        benchmark::DoNotOptimize(firstDescendingRow(m.view()));
        benchmark::ClobberMemory();
    }
    report(state, input);
}

// The hardware's limit: read and write as many bytes as the core's passes
// must, in buffers that stay allocated (warm memory).
void MemoryPass(benchmark::State& state) {
    const Input& input = grid();
    const Traffic traffic = coreTraffic(input);
    std::vector<uint64_t> source(static_cast<size_t>(traffic.readBytes / 8), 1);
    std::vector<uint64_t> target(static_cast<size_t>(traffic.writtenBytes / 8), 0);
    for (auto _ : state) {
        // Integer OR has no dependency chain to wait on: the loop runs at
        // the speed of the reads.
        uint64_t folded = 0;
        for (const uint64_t word : source) folded |= word;
        benchmark::DoNotOptimize(folded);
        std::memset(target.data(), static_cast<int>(folded & 0xff), target.size() * 8);
        benchmark::ClobberMemory();
    }
    report(state, input);
}

// Each warms up first: the first large allocations of a process are slower
// than the steady state of repeated calls.
BENCHMARK(PlimsorCore)
    ->ArgName("graph")
    ->DenseRange(0, 2)
    ->MinWarmUpTime(1.0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", coarsen::bench::smallest);
BENCHMARK(PlimsorCoreFreshResults)->MinWarmUpTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(PlimsorStraightforward)
    ->MinWarmUpTime(1.0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", coarsen::bench::smallest);
BENCHMARK(SeparateChecks)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryPass)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", coarsen::bench::smallest);

}  // namespace

BENCHMARK_MAIN();
