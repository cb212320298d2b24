// The multilevel kernels' cores on the 5-point Laplacian of a 1000 x 1000
// grid (10^6 unknowns) in Octave's index type, against one memory pass over
// the matrix's bytes (offsets, rows, values) measured in the same run:
// "passes" is the kernel's time in memory passes. The cycles run on a
// hierarchy of the grid's 2 x 2 blocks (each coarse level a 5-point grid
// again) down to a 16 x 16 grid solved by its dense inverse.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "columns_from_row_start.hpp"
#include "galerkin_product.hpp"
#include "gauss_seidel.hpp"
#include "interrupt_check.hpp"
#include "l1_jacobi.hpp"
#include "multilevel_cycle.hpp"
#include "multilevel_solve.hpp"
#include "narrow_levels.hpp"
#include "row_start_from_columns.hpp"
#include "test_columns.hpp"

namespace {

using coarsen::testing::TestColumns;
using Index = int64_t;

struct Problem {
    coarsen::testing::TestMatrix rows = coarsen::testing::gridLaplacian2d(1000, 1000);
    TestColumns<Index> a = coarsen::testing::columnsFromRows<Index>(rows);
    std::vector<double> b = std::vector<double>(a.n, 1.0);
    std::vector<double> x = std::vector<double>(a.n, 0.5);
    std::vector<double> pairs;  // aggregates of two nodes along the rows
    Problem() {
        for (int32_t i = 0; i < a.n; ++i) {
            pairs.push_back(i / 2 + 1);
        }
    }
    double bytes() const {
        return static_cast<double>(a.columnStart.size() * sizeof(Index) +
                                   a.rowIndex.size() * (sizeof(Index) + sizeof(double)));
    }
};

const Problem& problem() {
    static const Problem made;
    return made;
}

// The levels of the grid's 2 x 2 blocks, owning their arrays.
struct BlockHierarchy {
    std::vector<TestColumns<Index>> operators;
    std::vector<std::vector<double>> aggregates;
    std::vector<double> inverse;  // the coarsest level's, column-major
    std::vector<coarsen::CycleLevel<Index>> levels;

    BlockHierarchy() {
        operators.push_back(problem().a);
        int32_t side = 1000;
        while (side > 16) {
            const int32_t coarseSide = (side + 1) / 2;
            std::vector<double> aggregate;
            for (int32_t y = 0; y < side; ++y) {
                for (int32_t x = 0; x < side; ++x) {
                    aggregate.push_back((y / 2) * coarseSide + x / 2 + 1);
                }
            }
            operators.push_back(coarseOperator(operators.back(), aggregate, coarseSide));
            aggregates.push_back(std::move(aggregate));
            side = coarseSide;
        }
        inverse = denseInverse(operators.back());
        for (size_t k = 0; k < operators.size(); ++k) {
            coarsen::CycleLevel<Index> level;
            level.a = operators[k].view();
            if (k + 1 == operators.size()) {
                level.coarsest = true;
                level.solve.kind = coarsen::DirectSolveKind::dense;
                level.solve.n = level.a.n;
                level.solve.inverse = inverse.data();
            } else {
                level.aggregate = aggregates[k].data();
                level.coarseSize = operators[k + 1].n;
            }
            levels.push_back(level);
        }
    }

    static TestColumns<Index> coarseOperator(const TestColumns<Index>& a,
                                             const std::vector<double>& aggregate,
                                             int32_t coarseSide) {
        TestColumns<Index> coarse;
        coarse.n = coarseSide * coarseSide;
        coarsen::GalerkinWorkspace workspace;
        const size_t entries =
            coarsen::computeGalerkinProduct(a.view(), aggregate.data(), coarse.n, workspace);
        coarse.columnStart.resize(static_cast<size_t>(coarse.n) + 1);
        coarse.rowIndex.resize(entries);
        coarse.value.resize(entries);
        coarsen::writeGalerkinProduct(
            workspace, coarsen::CompressedColumnsOut<Index>{
                           coarse.columnStart.data(), coarse.rowIndex.data(), coarse.value.data()});
        return coarse;
    }

    // Gauss-Jordan elimination without pivoting (the operator is
    // symmetric positive definite).
    static std::vector<double> denseInverse(const TestColumns<Index>& a) {
        const size_t n = static_cast<size_t>(a.n);
        std::vector<double> m(n * n, 0.0), inverse(n * n, 0.0);
        for (size_t j = 0; j < n; ++j) {
            for (Index e = a.columnStart[j]; e < a.columnStart[j + 1]; ++e) {
                m[j * n + static_cast<size_t>(a.rowIndex[e])] = a.value[e];
            }
            inverse[j * n + j] = 1.0;
        }
        for (size_t k = 0; k < n; ++k) {
            const double pivot = m[k * n + k];
            for (size_t j = 0; j < n; ++j) {
                m[j * n + k] /= pivot;
                inverse[j * n + k] /= pivot;
            }
            for (size_t i = 0; i < n; ++i) {
                const double factor = m[k * n + i];
                if (i == k || factor == 0.0) {
                    continue;
                }
                for (size_t j = 0; j < n; ++j) {
                    m[j * n + i] -= factor * m[j * n + k];
                    inverse[j * n + i] -= factor * inverse[j * n + k];
                }
            }
        }
        return inverse;
    }
};

const BlockHierarchy& blockHierarchy() {
    static const BlockHierarchy made;
    return made;
}

// The block hierarchy with its offsets and rows in 32 bits.
const coarsen::NarrowLevels& narrowHierarchy() {
    static const coarsen::NarrowLevels made(blockHierarchy().levels);
    return made;
}

void report(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * problem().bytes()));
}

// The hardware's limit: every offset, row and value read once.
void MemoryPass(benchmark::State& state) {
    const TestColumns<Index>& a = problem().a;
    for (auto _ : state) {
        double sum = 0.0;
        for (int32_t j = 0; j < a.n; ++j) {
            for (Index e = a.columnStart[j]; e < a.columnStart[j + 1]; ++e) {
                sum += a.value[e] * static_cast<double>(a.rowIndex[e]);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    report(state);
}

void SymmetricGaussSeidelSweep(benchmark::State& state) {
    std::vector<double> x = problem().x;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            coarsen::symmetricGaussSeidelSweep(problem().a.view(), problem().b.data(), x.data()));
        benchmark::ClobberMemory();
    }
    report(state);
}

// The sweep on the 32-bit copy of the operator's offsets and rows.
void SymmetricGaussSeidelSweepNarrow(benchmark::State& state) {
    std::vector<double> x = problem().x;
    const coarsen::CompressedColumns<int32_t> a = narrowHierarchy().levels()[0].a;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            coarsen::symmetricGaussSeidelSweep(a, problem().b.data(), x.data()));
        benchmark::ClobberMemory();
    }
    report(state);
}

void L1JacobiSweep(benchmark::State& state) {
    std::vector<double> x = problem().x;
    for (auto _ : state) {
        coarsen::L1JacobiWorkspace workspace;  // d computed again, as in every call
        coarsen::l1JacobiSweep(problem().a.view(), problem().b.data(), x.data(), workspace);
        benchmark::ClobberMemory();
    }
    report(state);
}

void GalerkinProductOfPairs(benchmark::State& state) {
    // The result's arrays are made once (the host's part, not measured here).
    const auto a = problem().a.view();
    const int32_t nc = a.n / 2;
    std::vector<Index> columnStart(static_cast<size_t>(nc) + 1);
    std::vector<Index> rowIndex(a.entryCount());
    std::vector<double> value(a.entryCount());
    for (auto _ : state) {
        coarsen::GalerkinWorkspace workspace;
        coarsen::computeGalerkinProduct(a, problem().pairs.data(), nc, workspace);
        coarsen::writeGalerkinProduct(
            workspace, coarsen::CompressedColumnsOut<Index>{columnStart.data(), rowIndex.data(),
                                                            value.data()});
        benchmark::DoNotOptimize(value.data());
    }
    report(state);
}

void TransposeToRowStart(benchmark::State& state) {
    const TestColumns<Index>& a = problem().a;
    std::vector<int32_t> cursor(a.n), rowStart(a.n), colIndex(a.rowIndex.size());
    std::vector<double> value(a.rowIndex.size());
    for (auto _ : state) {
        coarsen::transposeToRowStart(a.view(), cursor.data(), rowStart.data(), colIndex.data(),
                                     value.data());
        benchmark::ClobberMemory();
    }
    report(state);
}

void ColumnsAsRowStart(benchmark::State& state) {
    const TestColumns<Index>& a = problem().a;
    std::vector<int32_t> rowStart(a.n), colIndex(a.rowIndex.size());
    std::vector<double> value(a.rowIndex.size());
    for (auto _ : state) {
        coarsen::columnsAsRowStart(a.view(), rowStart.data(), colIndex.data(), value.data());
        benchmark::ClobberMemory();
    }
    report(state);
}

void ColumnsFromRowStart(benchmark::State& state) {
    // The result's arrays are made once (the host's part, not measured here).
    const coarsen::RowStartMatrix rows = problem().rows.view();
    std::vector<Index> columnStart(static_cast<size_t>(rows.n) + 1);
    std::vector<Index> rowIndex(static_cast<size_t>(rows.nnz));
    std::vector<double> value(static_cast<size_t>(rows.nnz));
    for (auto _ : state) {
        coarsen::RowMergeWorkspace workspace;
        coarsen::countColumnsOfRowStart(rows, workspace);
        coarsen::fillColumnsOfRowStart(rows, workspace,
                                       coarsen::CompressedColumnsOut<Index>{
                                           columnStart.data(), rowIndex.data(), value.data()});
        benchmark::DoNotOptimize(value.data());
    }
    report(state);
}

// One cycle of the block hierarchy (its working vectors allocated in the
// call, as every call of multilevelCycle does).
void Cycle(benchmark::State& state, coarsen::CycleShape shape) {
    const BlockHierarchy& h = blockHierarchy();
    std::vector<double> z(problem().b.size());
    coarsen::InterruptCheck never;
    for (auto _ : state) {
        coarsen::multilevelCycle(h.levels, shape, problem().b.data(), z.data(), never);
        benchmark::ClobberMemory();
    }
    report(state);
}

// One cycle of the block hierarchy applied again by the object that made
// its working vectors once, as the solve applies it iteration after
// iteration.
void AppliedCycle(benchmark::State& state, coarsen::CycleShape shape) {
    const BlockHierarchy& h = blockHierarchy();
    std::vector<double> z(problem().b.size());
    coarsen::InterruptCheck never;
    coarsen::MultilevelCycle<Index> cycle(h.levels, shape, never);
    for (auto _ : state) {
        cycle.apply(problem().b.data(), z.data(), nullptr);
        benchmark::ClobberMemory();
    }
    report(state);
}

// The same on the 32-bit copy of every level's offsets and rows.
void AppliedCycleNarrow(benchmark::State& state, coarsen::CycleShape shape) {
    std::vector<double> z(problem().b.size());
    coarsen::InterruptCheck never;
    coarsen::MultilevelCycle<int32_t> cycle(narrowHierarchy().levels(), shape, never);
    for (auto _ : state) {
        cycle.apply(problem().b.data(), z.data(), nullptr);
        benchmark::ClobberMemory();
    }
    report(state);
}

// What the 32-bit copy of the block hierarchy's offsets and rows costs.
void NarrowCopy(benchmark::State& state) {
    for (auto _ : state) {
        coarsen::NarrowLevels copy(blockHierarchy().levels);
        benchmark::DoNotOptimize(copy.levels().data());
    }
    report(state);
}

// A solve of eight flexible CG iterations around a cycle, in one call (its
// working vectors allocated in the call): beside the V-cycle's time, whose
// cost does not depend on its input as the K-cycle's does, what the outer
// iteration costs.
void SolveEightIterations(benchmark::State& state, coarsen::CycleShape shape) {
    const BlockHierarchy& h = blockHierarchy();
    std::vector<double> x(problem().b.size());
    coarsen::SolveSettings settings;
    settings.tolerance = 1e-300;
    settings.maxIterations = 8;
    coarsen::InterruptCheck never;
    for (auto _ : state) {
        std::fill(x.begin(), x.end(), 0.0);
        coarsen::SolveOutcome outcome;
        coarsen::multilevelSolve(h.levels, shape, problem().b.data(), x.data(), settings, outcome,
                                 never);
        if (outcome.iterations != 8) {
            state.SkipWithError("the solve stopped before its eighth iteration");
        }
        benchmark::ClobberMemory();
    }
    state.counters["per iteration ms"] =
        benchmark::Counter(8e-3 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    report(state);
}

}  // namespace

BENCHMARK_CAPTURE(AppliedCycle, K, coarsen::CycleShape::k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AppliedCycleNarrow, K, coarsen::CycleShape::k)->Unit(benchmark::kMillisecond);
BENCHMARK(NarrowCopy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SolveEightIterations, K, coarsen::CycleShape::k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SolveEightIterations, V, coarsen::CycleShape::v)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Cycle, K, coarsen::CycleShape::k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Cycle, V, coarsen::CycleShape::v)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryPass)->Unit(benchmark::kMillisecond);
BENCHMARK(SymmetricGaussSeidelSweep)->Unit(benchmark::kMillisecond);
BENCHMARK(SymmetricGaussSeidelSweepNarrow)->Unit(benchmark::kMillisecond);
BENCHMARK(L1JacobiSweep)->Unit(benchmark::kMillisecond);
BENCHMARK(GalerkinProductOfPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(TransposeToRowStart)->Unit(benchmark::kMillisecond);
BENCHMARK(ColumnsAsRowStart)->Unit(benchmark::kMillisecond);
BENCHMARK(ColumnsFromRowStart)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
