// The row-start builder on the row numbers of large grids, against the plain
// step-by-step builder and a memory pass over the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "quenlet_reference.hpp"
#include "row_start_builder.hpp"
#include "test_graphs.hpp"

namespace {

using coarsen::testing::TestMatrix;

// The row number of every entry of a grid Laplacian, in entry order.
std::vector<double> rowNumbersOf(const TestMatrix& matrix) {
    std::vector<double> rowNumbers(matrix.colIndex.size());
    for (int32_t row = 1; row <= matrix.n; ++row) {
        const int32_t first = matrix.rowStart[row - 1];
        const int32_t end = row < matrix.n ? matrix.rowStart[row] : matrix.nnz();
        for (int32_t e = first; e < end; ++e) {
            rowNumbers[e] = row;
        }
    }
    return rowNumbers;
}

struct Input {
    int32_t n;
    std::vector<double> rowNumbers;
};

const Input& grid(int side) {
    static std::vector<std::pair<int, Input>> made;
    for (auto& entry : made) {
        if (entry.first == side) return entry.second;
    }
    const TestMatrix matrix = coarsen::testing::gridLaplacian2d(side, side);
    made.push_back({side, {matrix.n, rowNumbersOf(matrix)}});
    return made.back().second;
}

void report(benchmark::State& state, const Input& input) {
    const double bytes = input.rowNumbers.size() * sizeof(double) + input.n * sizeof(int32_t);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["ns/entry"] =
        benchmark::Counter(static_cast<double>(input.rowNumbers.size()) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Quenlet(benchmark::State& state) {
    const Input& input = grid(static_cast<int>(state.range(0)));
    std::vector<int32_t> rowStart(static_cast<size_t>(input.n));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            coarsen::buildRowStart(input.rowNumbers.data(), input.n,
                                   static_cast<int32_t>(input.rowNumbers.size()), rowStart.data()));
        benchmark::ClobberMemory();
    }
    report(state, input);
}

void QuenletStraightforward(benchmark::State& state) {
    const Input& input = grid(static_cast<int>(state.range(0)));
    std::vector<int32_t> rowStart(static_cast<size_t>(input.n));
    for (auto _ : state) {
        benchmark::DoNotOptimize(coarsen::reference::buildRowStartPlainly(
            input.rowNumbers.data(), input.n, static_cast<int32_t>(input.rowNumbers.size()),
            rowStart.data()));
        benchmark::ClobberMemory();
    }
    report(state, input);
}

// The hardware's limit: read the row numbers once, write the n results once.
void MemoryPass(benchmark::State& state) {
    const Input& input = grid(static_cast<int>(state.range(0)));
    std::vector<int32_t> rowStart(static_cast<size_t>(input.n));
    const auto* words = reinterpret_cast<const uint64_t*>(input.rowNumbers.data());
    const size_t count = input.rowNumbers.size();
    for (auto _ : state) {
        // Integer OR has no dependency chain to wait on: the loop runs at
        // the speed of the reads.
        uint64_t folded = 0;
        for (size_t k = 0; k < count; ++k) folded |= words[k];
        benchmark::DoNotOptimize(folded);
        std::memset(rowStart.data(), 0xff, rowStart.size() * sizeof(int32_t));
        benchmark::ClobberMemory();
    }
    report(state, input);
}

BENCHMARK(Quenlet)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(QuenletStraightforward)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryPass)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
