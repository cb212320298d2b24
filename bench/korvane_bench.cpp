// The aggregation core on large graphs (2-D and 3-D grids, power-law graphs
// of 10^5 to 10^6 nodes, ten copies of the smallest), against the
// step-by-step reference measured in the same run where it finishes in
// reasonable time; plus the argument checks' cost on the grid.
//
// The reference on the power-law graph with maxSize 8 takes about a minute;
// it runs only with KORVANE_BENCH_SLOW=1 in the environment.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "aggregate_graph.hpp"
#include "bench_statistics.hpp"
#include "korvane_reference.hpp"
#include "pattern_symmetry.hpp"
#include "row_start_checks.hpp"
#include "test_graphs.hpp"

namespace {

using coarsen::testing::TestMatrix;

// The weight matrix of a 5-point grid Laplacian as the weight module makes
// it: every off-diagonal entry 1, no diagonal.
TestMatrix gridWeights(int32_t side) {
    return coarsen::testing::offDiagonalGraph(coarsen::testing::gridLaplacian2d(side, side));
}

TestMatrix cycle(int32_t n) {
    TestMatrix graph;
    graph.n = n;
    for (int32_t i = 1; i <= n; ++i) {
        graph.rowStart.push_back(graph.nnz());
        const int32_t before = i == 1 ? n : i - 1;
        const int32_t after = i == n ? 1 : i + 1;
        graph.colIndex.push_back(std::min(before, after));
        graph.colIndex.push_back(std::max(before, after));
        graph.value.push_back(1.0);
        graph.value.push_back(1.0);
    }
    return graph;
}

const TestMatrix& graphNamed(int kind, int64_t size) {
    static std::map<std::pair<int, int64_t>, TestMatrix> made;
    auto found = made.find({kind, size});
    if (found != made.end()) return found->second;
    const int32_t n = static_cast<int32_t>(size);
    TestMatrix graph = kind == 0   ? gridWeights(n)
                       : kind == 1 ? coarsen::testing::powerLawGraph(n, 3, 1)
                       : kind == 2 ? cycle(n)
                       : kind == 3 ? coarsen::testing::gridGraph3d(n)
                                   : coarsen::testing::disjointCopies(graphNamed(1, 100000), n);
    return made.emplace(std::make_pair(kind, size), std::move(graph)).first->second;
}

std::vector<int32_t> run(const TestMatrix& graph, int32_t maxSize, bool plainly) {
    std::vector<int32_t> labels(static_cast<size_t>(graph.n), 0);
    if (plainly) {
        coarsen::reference::aggregateGraphPlainly(labels.data(), maxSize, graph.rowStart.data(),
                                                  graph.colIndex.data(), graph.value.data(),
                                                  graph.n, graph.nnz());
    } else {
        coarsen::aggregateGraph(labels.data(), maxSize, graph.view());
    }
    return labels;
}

// Labels of the optimised core, kept to compare with the reference's.
std::map<std::tuple<int, int64_t, int64_t>, std::vector<int32_t>>& coreLabels() {
    static std::map<std::tuple<int, int64_t, int64_t>, std::vector<int32_t>> labels;
    return labels;
}

void aggregate(benchmark::State& state, int kind, bool plainly) {
    const TestMatrix& graph = graphNamed(kind, state.range(0));
    const int32_t maxSize = static_cast<int32_t>(state.range(1));
    if (plainly && kind == 1 && maxSize >= 8 && std::getenv("KORVANE_BENCH_SLOW") == nullptr) {
        state.SkipWithError("set KORVANE_BENCH_SLOW=1 to run (about a minute)");
        return;
    }
    std::vector<int32_t> labels;
    for (auto _ : state) {
        labels = run(graph, maxSize, plainly);
        benchmark::ClobberMemory();
    }
    auto key = std::make_tuple(kind, state.range(0), state.range(1));
    if (!plainly) {
        coreLabels()[key] = labels;
    } else if (coreLabels().count(key) != 0 && coreLabels()[key] != labels) {
        state.SkipWithError("labels differ from the optimised core's");
    }
    state.counters["ns/node"] =
        benchmark::Counter(static_cast<double>(graph.n) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void GridCore(benchmark::State& state) { aggregate(state, 0, false); }
void GridReference(benchmark::State& state) { aggregate(state, 0, true); }
void PowerLawCore(benchmark::State& state) { aggregate(state, 1, false); }
void PowerLawReference(benchmark::State& state) { aggregate(state, 1, true); }
void LongCycleCore(benchmark::State& state) { aggregate(state, 2, false); }
void Grid3dCore(benchmark::State& state) { aggregate(state, 3, false); }
void PowerLawCopiesCore(benchmark::State& state) { aggregate(state, 4, false); }

// The gateway's argument checks on the grid: the row starts, and the one
// pass that settles columns, ascending rows and the pattern's symmetry.
void GridRowStartCheck(benchmark::State& state) {
    const TestMatrix& graph = graphNamed(0, state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            coarsen::checkRowStarts(graph.rowStart.data(), graph.n, graph.nnz()));
    }
}
void GridColumnAndSymmetryCheck(benchmark::State& state) {
    const TestMatrix& graph = graphNamed(0, state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(coarsen::isSortedSymmetricPattern(graph.view()));
    }
}

}  // namespace

// Core before reference, so that the reference's labels are compared. The
// grid figures are repeated (interleaved with --benchmark_enable_random_interleaving)
// and reported by their smallest time as well.
BENCHMARK(GridCore)
    ->Args({316, 4})
    ->Args({1000, 4})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", coarsen::bench::smallest);
BENCHMARK(GridReference)
    ->Args({316, 4})
    ->Args({1000, 4})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", coarsen::bench::smallest);
BENCHMARK(GridRowStartCheck)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(GridColumnAndSymmetryCheck)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(PowerLawCore)
    ->ArgsProduct({{100000, 300000, 1000000}, {4, 6, 8}})
    ->Unit(benchmark::kMillisecond);
// Ten disjoint copies of the power-law graph of 10^5 nodes: as many nodes as
// the largest power-law graph, the hubs of the smallest.
BENCHMARK(PowerLawCopiesCore)
    ->Args({10, 4})
    ->Args({10, 6})
    ->Args({10, 8})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Grid3dCore)->Args({100, 4})->Args({215, 4})->Unit(benchmark::kMillisecond);
BENCHMARK(PowerLawReference)
    ->Args({100000, 4})
    ->Args({100000, 6})
    ->Args({100000, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(LongCycleCore)->Args({40000, 50000})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
