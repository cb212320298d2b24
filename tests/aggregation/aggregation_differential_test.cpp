// The aggregation against the step-by-step reference: the same labels, bit
// for bit, over thousands of seeded random symmetric graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "aggregate_graph.hpp"
#include "cycle_search.hpp"
#include "graph_copy.hpp"
#include "korvane_reference.hpp"
#include "seed_lookahead.hpp"
#include "test_graphs.hpp"

namespace coarsen {
namespace {

using testing::TestMatrix;

// A random graph with a symmetric pattern: repeated edges, diagonals, tied
// or differing values in the two directions, rows shuffled or ascending,
// rows marked -1 and zero-length rows.
TestMatrix randomSymmetricGraph(std::mt19937& random, int32_t n, int32_t edges) {
    std::uniform_int_distribution<int32_t> node(1, n);
    std::uniform_int_distribution<int32_t> coin(0, 9);
    const int32_t valueKind = coin(random) % 4;
    auto drawValue = [&]() -> double {
        switch (valueKind) {
            case 0:
                return 1.0;  // every pair ties
            case 1:
                return static_cast<double>(coin(random) % 3);  // 0, 1, 2
            case 2:
                return std::uniform_real_distribution<double>(-0.5, 1.0)(random);
            default:
                return coin(random) == 0 ? 1e-13 : 0.25 * (coin(random) % 5);
        }
    };
    std::vector<std::vector<std::pair<int32_t, double>>> rows(static_cast<size_t>(n));
    for (int32_t k = 0; k < edges; ++k) {
        const int32_t a = node(random);
        const int32_t b = coin(random) == 0 ? a : node(random);
        rows[static_cast<size_t>(a - 1)].push_back({b, drawValue()});
        if (b != a) {
            rows[static_cast<size_t>(b - 1)].push_back(
                {a, coin(random) < 7 ? rows[a - 1].back().second : drawValue()});
        }
    }
    const bool ascending = coin(random) < 5;
    TestMatrix matrix;
    matrix.n = n;
    for (auto& row : rows) {
        if (ascending) {
            std::stable_sort(row.begin(), row.end(),
                             [](const auto& x, const auto& y) { return x.first < y.first; });
        } else {
            std::shuffle(row.begin(), row.end(), random);
        }
        if (row.empty()) {
            matrix.rowStart.push_back(coin(random) < 5 ? -1 : matrix.nnz());
        } else {
            matrix.rowStart.push_back(matrix.nnz());
        }
        for (const auto& [column, value] : row) {
            matrix.colIndex.push_back(column);
            matrix.value.push_back(value);
        }
    }
    // A zero-length first row must start at 0, as it does; a run of
    // trailing zero-length rows starts at nnz, as it does.
    return matrix;
}

std::vector<int32_t> labelsOf(const TestMatrix& graph, int32_t maxSize, bool plainly) {
    std::vector<int32_t> labels(static_cast<size_t>(graph.n), 0);
    if (plainly) {
        reference::aggregateGraphPlainly(labels.data(), maxSize, graph.rowStart.data(),
                                         graph.colIndex.data(), graph.value.data(), graph.n,
                                         graph.nnz());
    } else {
        aggregateGraph(labels.data(), maxSize, graph.view());
    }
    return labels;
}

TEST(AggregationDifferential, RandomSymmetricGraphs) {
    std::mt19937 random(20240611);
    for (int32_t trial = 0; trial < 3000; ++trial) {
        // Denser graphs with small maxSize; sparse ones with a larger maxSize
        // (the reference's region walks grow as degree^(maxSize/2)).
        const bool large = trial % 8 == 7;
        const int32_t n = std::uniform_int_distribution<int32_t>(1, large ? 14 : 28)(random);
        const int32_t edges =
            std::uniform_int_distribution<int32_t>(0, large ? n + 2 : 3 * n)(random);
        const int32_t maxSize = large ? std::uniform_int_distribution<int32_t>(9, 12)(random)
                                      : std::uniform_int_distribution<int32_t>(2, 8)(random);
        const TestMatrix graph = randomSymmetricGraph(random, n, edges);
        ASSERT_EQ(labelsOf(graph, maxSize, false), labelsOf(graph, maxSize, true))
            << "trial " << trial << ": n = " << n << ", edges = " << edges
            << ", maxSize = " << maxSize;
    }
}

// Regions of hundreds of nodes, where the search renews its distances at
// every seed neighbour, on graphs with every feature of the small ones.
TEST(AggregationDifferential, RandomGraphsWithLargeRegions) {
    std::mt19937 random(4242);
    for (int32_t trial = 0; trial < 30; ++trial) {
        const int32_t n = std::uniform_int_distribution<int32_t>(1000, 2000)(random);
        const int32_t edges = std::uniform_int_distribution<int32_t>(4 * n, 6 * n)(random);
        const int32_t maxSize = std::uniform_int_distribution<int32_t>(6, 7)(random);
        const TestMatrix graph = randomSymmetricGraph(random, n, edges);
        ASSERT_EQ(labelsOf(graph, maxSize, false), labelsOf(graph, maxSize, true))
            << "trial " << trial << ": n = " << n << ", edges = " << edges
            << ", maxSize = " << maxSize;
    }
}

// Values that are not numbers or infinite never win a tie and are never
// recomputed once kept; edges repeated many times make rows list the seed
// more than once, which closes the same path again at the last slot.
TEST(AggregationDifferential, NonFiniteValuesAndRepeatedClosingEntries) {
    std::mt19937 random(911);
    const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), 0.0, 1.0};
    for (int32_t trial = 0; trial < 600; ++trial) {
        const int32_t n = std::uniform_int_distribution<int32_t>(2, 16)(random);
        const int32_t edges = std::uniform_int_distribution<int32_t>(n, 4 * n)(random);
        const int32_t maxSize = std::uniform_int_distribution<int32_t>(2, 7)(random);
        TestMatrix graph = randomSymmetricGraph(random, n, edges);
        for (double& value : graph.value) {
            if (std::uniform_int_distribution<int32_t>(0, 3)(random) == 0) {
                value = specials[std::uniform_int_distribution<int32_t>(0, 4)(random)];
            }
        }
        ASSERT_EQ(labelsOf(graph, maxSize, false), labelsOf(graph, maxSize, true))
            << "trial " << trial << ": n = " << n << ", edges = " << edges
            << ", maxSize = " << maxSize;
    }
}

TEST(AggregationDifferential, CyclesWithChordsAndMaxSizeBeyondTheGraph) {
    std::mt19937 random(7);
    for (int32_t trial = 0; trial < 40; ++trial) {
        const int32_t n = std::uniform_int_distribution<int32_t>(3, 22)(random);
        std::vector<testing::Triple> triples;
        auto link = [&](int32_t a, int32_t b, double value) {
            triples.push_back({a, b, value});
            triples.push_back({b, a, value});
        };
        for (int32_t i = 1; i <= n; ++i) link(i, i == n ? 1 : i + 1, 1.0 + (i % 3));
        if (trial % 2 == 1) link(1, 1 + n / 2, 2.0);  // one chord
        std::stable_sort(
            triples.begin(), triples.end(),
            [](const testing::Triple& a, const testing::Triple& b) { return a.row < b.row; });
        const TestMatrix graph = testing::fromTriples(n, triples);
        for (int32_t maxSize : {n - 1, n, n + 1, 36}) {
            if (maxSize < 2) continue;
            EXPECT_EQ(labelsOf(graph, maxSize, false), labelsOf(graph, maxSize, true))
                << "cycle of " << n << ", chord " << trial % 2 << ", maxSize " << maxSize;
        }
    }
}

// Every value drawn from 0.5, 1, 1.5, 2 (the two directions of an edge
// apart), so that tied paths are told apart by their weights.
void drawWeights(TestMatrix& graph, std::mt19937& random) {
    for (double& value : graph.value) {
        value = std::uniform_int_distribution<int32_t>(1, 4)(random) * 0.5;
    }
}

// The row lengths of a graph, as the driver counts them.
std::vector<int32_t> rowLengths(const TestMatrix& graph) {
    std::vector<int32_t> lengths;
    for (int32_t row = 1; row <= graph.n; ++row) {
        lengths.push_back(rowLength(rowSpan(graph.view(), row)));
    }
    return lengths;
}

// Grids (most rows of one length: the weights of tied paths are summed with
// the branch; small grids have too many boundary rows for that) and
// irregular graphs (without it); every value the same (tied paths' weights
// add that one value, reading none) or not.
TEST(AggregationDifferential, GridsAndPowerLawGraphs) {
    std::mt19937 random(11);
    TestMatrix drawn2d = testing::gridLaplacian2d(30, 24);
    drawWeights(drawn2d, random);
    TestMatrix drawn3d = testing::gridGraph3d(24);
    drawWeights(drawn3d, random);
    struct GraphCase {
        TestMatrix graph;
        bool branchFree;
        bool valuesShared;
    };
    const GraphCase cases[] = {{testing::gridLaplacian2d(17, 13), true, false},
                               {testing::gridLaplacian3d(6, 5, 4), true, false},
                               {drawn2d, false, false},
                               {drawn3d, false, false},
                               {testing::gridGraph3d(24), false, true},
                               {testing::randomGraphLaplacian(300, 700, 3), true, false},
                               {testing::powerLawGraph(400, 3, 5), true, true}};
    for (size_t g = 0; g < std::size(cases); ++g) {
        const TestMatrix& graph = cases[g].graph;
        EXPECT_EQ(sumsWeightsWithoutBranch(rowLengths(graph).data(), graph.n), cases[g].branchFree)
            << "graph " << g;
        EXPECT_EQ(valuesShareBits(graph.value.data(), graph.nnz()), cases[g].valuesShared)
            << "graph " << g;
        for (int32_t maxSize : {2, 3, 4, 5, 6}) {
            EXPECT_EQ(labelsOf(graph, maxSize, false), labelsOf(graph, maxSize, true))
                << "graph " << g << ", maxSize " << maxSize;
        }
    }
}

// A graph large enough for the driver to read ahead of its seeds (the 3-D
// grid of 128^3 = 2^21 nodes): the prefetches leave every label as it is.
TEST(AggregationDifferential, GraphLargeEnoughForTheSeedLookahead) {
    const TestMatrix graph = testing::gridGraph3d(128);
    ASSERT_TRUE(looksAheadOfSeeds(graph.n));
    EXPECT_EQ(labelsOf(graph, 4, false), labelsOf(graph, 4, true));
}

// The driver reading its graph from a copy: a rule that copies any graph
// whose entries mostly join different rows (the default copies only
// graphs beyond 16 MiB), on a mesh numbered at random, a power-law graph
// with drawn weights, and graphs with rows marked -1, zero-length rows and
// repeated entries. The copy must hold every row start and column.
TEST(AggregationDifferential, GraphsReadFromTheirCopy) {
    const GraphCopyRule copyingAny{0, 0};
    std::mt19937 random(5);
    std::vector<TestMatrix> graphs = {testing::triangulatedGridLaplacian(40, 3, true),
                                      testing::powerLawGraph(1500, 3, 7)};
    drawWeights(graphs[1], random);
    for (int32_t k = 0; k < 40; ++k) {
        const int32_t n = std::uniform_int_distribution<int32_t>(8, 28)(random);
        graphs.push_back(randomSymmetricGraph(random, n, 2 * n));
    }
    for (size_t g = 0; g < graphs.size(); ++g) {
        const TestMatrix& graph = graphs[g];
        if (!copiesGraph(graph.view(), copyingAny)) {
            ASSERT_GE(g, 2u) << "the mesh and the power-law graph must be copied";
            continue;
        }
        for (int32_t maxSize : {4, 6}) {
            std::vector<int32_t> labels(static_cast<size_t>(graph.n), 0);
            InterruptCheck never;
            aggregateGraph(labels.data(), maxSize, graph.view(), never, copyingAny);
            EXPECT_EQ(labels, labelsOf(graph, maxSize, true))
                << "graph " << g << ", maxSize " << maxSize;
        }
    }
}

// Preferential-attachment graphs of several sizes and hub degrees: seeds
// next to hubs have regions of thousands of nodes, where the search renews
// its distances at every seed neighbour, and most of a hub's neighbours lie
// near finished neighbours only. Weights 1 (every pair of equal length
// ties) or drawn per entry; rows ascending or shuffled.
TEST(AggregationDifferential, PowerLawGraphsWithHubs) {
    struct HubCase {
        int32_t n;
        int32_t links;
        uint32_t seed;
        bool drawnWeights;
        bool shuffledRows;
        int32_t largestMaxSize;  // the reference's region walk grows as degree^(maxSize/2)
    };
    const HubCase cases[] = {{600, 2, 1, false, false, 8}, {1500, 3, 2, false, false, 8},
                             {3000, 3, 3, true, false, 7}, {3000, 5, 4, false, false, 6},
                             {2000, 3, 5, true, true, 7},  {20000, 2, 6, false, false, 8}};
    for (const HubCase& hub : cases) {
        TestMatrix graph = testing::powerLawGraph(hub.n, hub.links, hub.seed);
        std::mt19937 random(hub.seed);
        if (hub.drawnWeights) {
            drawWeights(graph, random);
        }
        int32_t longest = 0;
        for (int32_t row = 1; row <= graph.n; ++row) {
            const int32_t first = graph.rowStart[row - 1];
            const int32_t end = row < graph.n ? graph.rowStart[row] : graph.nnz();
            longest = std::max(longest, end - first);
            if (hub.shuffledRows) {
                std::vector<std::pair<int32_t, double>> entries;
                for (int32_t e = first; e < end; ++e)
                    entries.push_back({graph.colIndex[e], graph.value[e]});
                std::shuffle(entries.begin(), entries.end(), random);
                for (int32_t e = first; e < end; ++e) {
                    graph.colIndex[e] = entries[static_cast<size_t>(e - first)].first;
                    graph.value[e] = entries[static_cast<size_t>(e - first)].second;
                }
            }
        }
        EXPECT_GT(longest, 60) << "n = " << hub.n;
        for (int32_t maxSize = 4; maxSize <= hub.largestMaxSize; ++maxSize) {
            EXPECT_EQ(labelsOf(graph, maxSize, false), labelsOf(graph, maxSize, true))
                << "n = " << hub.n << ", links " << hub.links << ", maxSize " << maxSize;
        }
    }
}

// Hubs whose degree passes maxSize: the buckets start with less room than
// n (b+1) / maxSize, so they compact and grow often, the hub moving down
// through many of them; leaves paired into triangles with the hub, legs of
// two nodes, and stray edges between leaves.
TEST(AggregationDifferential, HubsWithDegreesBeyondMaxSize) {
    std::mt19937 random(4242);
    for (int32_t trial = 0; trial < 200; ++trial) {
        const int32_t leaves = std::uniform_int_distribution<int32_t>(8, 60)(random);
        std::vector<testing::Triple> triples;
        int32_t n = 1 + leaves;
        auto link = [&](int32_t a, int32_t b) {
            triples.push_back({a, b, 1.0 + (a + b) % 3});
            triples.push_back({b, a, 1.0 + (a + b) % 3});
        };
        std::uniform_int_distribution<int32_t> coin(0, 5);
        for (int32_t leaf = 2; leaf <= leaves + 1; ++leaf) {
            link(1, leaf);
            switch (coin(random)) {
                case 0:
                    link(leaf, ++n);
                    break;  // a leg
                case 1:
                    if (leaf > 2) link(leaf, leaf - 1);
                    break;  // a triangle
                case 2:
                    link(leaf, std::uniform_int_distribution<int32_t>(2, leaf)(random));
                    break;
                default:
                    break;
            }
        }
        std::stable_sort(
            triples.begin(), triples.end(),
            [](const testing::Triple& a, const testing::Triple& b) { return a.row < b.row; });
        const TestMatrix graph = testing::fromTriples(n, triples);
        for (int32_t maxSize : {5, 6, 7}) {
            ASSERT_EQ(labelsOf(graph, maxSize, false), labelsOf(graph, maxSize, true))
                << "trial " << trial << ": " << leaves << " leaves, maxSize " << maxSize;
        }
    }
}

// The literal region walk reaches free nodes through aggregated ones and the
// seed itself through a neighbour that lists it.
TEST(ReferenceSteps, TheRegionWalkPassesThroughEveryLabel) {
    // Path 1-2-3 with node 2 aggregated.
    const TestMatrix graph = testing::fromTriples(3, {{1, 2, 1}, {2, 1, 1}, {2, 3, 1}, {3, 2, 1}});
    std::vector<int32_t> labels = {0, 5, 0};
    reference::PlainGraph plain;
    plain.n = graph.n;
    plain.nnz = graph.nnz();
    plain.rowStart = graph.rowStart.data();
    plain.colIndex = graph.colIndex.data();
    plain.value = graph.value.data();
    reference::markReachPlainly(plain, labels.data(), 1, 2);
    EXPECT_EQ(labels, (std::vector<int32_t>{-3, 5, -3}));
    reference::clearReachPlainly(plain, labels.data(), 1, 2);
    EXPECT_EQ(labels, (std::vector<int32_t>{0, 5, 0}));
}

}  // namespace
}  // namespace coarsen
