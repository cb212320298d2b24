/*
 * Makes the matrices that tests and benchmarks run on, with row starts as 0-based offsets while
 * nodes and columns count from 1. The grid generators append entries row by row, already in
 * ascending column order, so they need no sort. The others collect edges as triples, which are
 * mirrored into both directions, sorted and laid out in rows by fromTriples. Two further functions
 * derive a new matrix from a finished one. No state outlives a call: a seed fixes a random result
 * as long as the order of the draws stays the same.
 */
#include "test_graphs.hpp"

#include <algorithm>
#include <numeric>
#include <random>

namespace coarsen::testing {

RowStartMatrix TestMatrix::view() const {
    RowStartMatrix matrix;
    matrix.n = n;
    matrix.nnz = nnz();
    matrix.colIndex = colIndex.data();
    matrix.value = value.data();
    matrix.rowStart = rowStart.data();
    return matrix;
}

TestMatrix fromTriples(int32_t n, std::vector<Triple> triples) {
    std::stable_sort(triples.begin(), triples.end(),
                     [](const Triple& a, const Triple& b) { return a.row < b.row; });
    TestMatrix matrix;
    matrix.n = n;
    matrix.rowStart.assign(static_cast<size_t>(n), noRowStart);
    for (size_t k = 0; k < triples.size(); ++k) {
        const Triple& t = triples[k];
        // A row starts at the position of its first triple, and rows never reached keep their
        // mark: rows 1, 1, 3 with n = 3 give starts 0, -1, 2. Row numbers must lie in 1..n,
        // because they index rowStart unchecked.
        if (k == 0 || triples[k - 1].row != t.row) {
            matrix.rowStart[t.row - 1] = static_cast<int32_t>(k);
        }
        matrix.colIndex.push_back(t.column);
        matrix.value.push_back(t.value);
    }
    return matrix;
}

TestMatrix undirected(int32_t n, const std::vector<Triple>& edges, RowOrder order,
                      const std::vector<int32_t>& diagonal) {
    std::vector<Triple> triples;
    // An edge from a node to itself would be entered twice, once per direction.
    for (const Triple& edge : edges) {
        triples.push_back(edge);
        triples.push_back({edge.column, edge.row, edge.value});
    }
    for (int32_t node : diagonal) triples.push_back({node, node, 1.0});
    if (order == RowOrder::ascendingColumns) {
        std::stable_sort(triples.begin(), triples.end(), [](const Triple& a, const Triple& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
    }
    // fromTriples sorts by row again, but stably, so the column order made above survives.
    return fromTriples(n, triples);
}

namespace {

// Rows of a symmetric pattern from an edge list, each row sorted by column.
TestMatrix fromEdges(int32_t n, const std::vector<Triple>& edges, bool withDiagonal) {
    std::vector<Triple> triples;
    std::vector<double> diagonal(static_cast<size_t>(n), 0.0);
    for (const Triple& e : edges) {
        triples.push_back({e.row, e.column, e.value});
        triples.push_back({e.column, e.row, e.value});
        // Taking the value from both ends makes each row sum to zero, up to rounding: edges of
        // -0.5 and -1.5 at a node give it a diagonal of 2.
        diagonal[e.row - 1] -= e.value;
        diagonal[e.column - 1] -= e.value;
    }
    // A node without edges still gets a stored diagonal of 0 here, so no row is empty when the
    // diagonal is asked for.
    if (withDiagonal) {
        for (int32_t i = 1; i <= n; ++i) {
            triples.push_back({i, i, diagonal[i - 1]});
        }
    }
    std::stable_sort(triples.begin(), triples.end(), [](const Triple& a, const Triple& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return fromTriples(n, std::move(triples));
}

}  // namespace

TestMatrix gridLaplacian2d(int32_t nx, int32_t ny) {
    TestMatrix matrix;
    matrix.n = nx * ny;
    matrix.rowStart.resize(static_cast<size_t>(matrix.n));
    for (int32_t y = 0; y < ny; ++y) {
        for (int32_t x = 0; x < nx; ++x) {
            const int32_t node = y * nx + x + 1;
            matrix.rowStart[node - 1] = matrix.nnz();
            auto add = [&](int32_t column, double v) {
                matrix.colIndex.push_back(column);
                matrix.value.push_back(v);
            };
            // These calls must stay in this order, since nothing sorts the row afterwards. On a 3
            // x 3 grid node 5 adds columns 2, 4, 5, 6, 8. Border rows keep the full 4 with fewer
            // neighbours: corner node 1 sums to 4 - 1 - 1 = 2.
            if (y > 0) add(node - nx, -1.0);
            if (x > 0) add(node - 1, -1.0);
            add(node, 4.0);
            if (x < nx - 1) add(node + 1, -1.0);
            if (y < ny - 1) add(node + nx, -1.0);
        }
    }
    return matrix;
}

TestMatrix gridLaplacian3d(int32_t nx, int32_t ny, int32_t nz) {
    TestMatrix matrix;
    matrix.n = nx * ny * nz;
    matrix.rowStart.resize(static_cast<size_t>(matrix.n));
    const int32_t plane = nx * ny;
    for (int32_t z = 0; z < nz; ++z) {
        for (int32_t y = 0; y < ny; ++y) {
            for (int32_t x = 0; x < nx; ++x) {
                const int32_t node = z * plane + y * nx + x + 1;
                matrix.rowStart[node - 1] = matrix.nnz();
                auto add = [&](int32_t column, double v) {
                    matrix.colIndex.push_back(column);
                    matrix.value.push_back(v);
                };
                // The steps run from the farthest node behind (a plane) to the farthest ahead,
                // which keeps the columns ascending.
                if (z > 0) add(node - plane, -1.0);
                if (y > 0) add(node - nx, -1.0);
                if (x > 0) add(node - 1, -1.0);
                add(node, 6.0);
                if (x < nx - 1) add(node + 1, -1.0);
                if (y < ny - 1) add(node + nx, -1.0);
                if (z < nz - 1) add(node + plane, -1.0);
            }
        }
    }
    return matrix;
}

TestMatrix randomGraphLaplacian(int32_t n, int64_t edges, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> node(1, n);
    std::uniform_real_distribution<double> weight(0.5, 1.5);
    std::vector<Triple> list;
    // The test of n keeps the redraw below from running forever: with a single node, b could never
    // differ from a.
    for (int64_t e = 0; e < edges && n > 1; ++e) {
        int32_t a = node(random);
        int32_t b = node(random);
        while (b == a) {
            b = node(random);
        }
        // The weight is drawn after both nodes; another order would give a different graph for the
        // same seed. It is negated so that fromEdges builds a positive diagonal.
        list.push_back({a, b, -weight(random)});
    }
    return fromEdges(n, list, true);
}

std::vector<Triple> triangulatedGridEdges(int32_t side, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Triple> edges;
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
            const int32_t node = y * side + x + 1;
            if (x + 1 < side) edges.push_back({node, node + 1, 1.0});
            if (y + 1 < side) edges.push_back({node, node + side, 1.0});
            if (x + 1 < side && y + 1 < side) {
                // One draw per cell. With side 3 the first cell has corners 1, 2, 4, 5 and gets
                // either the edge 1-5 or 2-4.
                if (random() % 2 == 0) {
                    edges.push_back({node, node + side + 1, 1.0});
                } else {
                    edges.push_back({node + 1, node + side, 1.0});
                }
            }
        }
    }
    return edges;
}

TestMatrix triangulatedGridLaplacian(int32_t side, uint32_t seed, bool shuffled) {
    const int32_t n = side * side;
    std::vector<int32_t> number(static_cast<size_t>(n));
    std::iota(number.begin(), number.end(), 1);
    if (shuffled) {
        // A separate engine leaves the draws that cut the cells alone, so the shuffled and
        // unshuffled forms are the same mesh under different node numbers.
        std::shuffle(number.begin(), number.end(), std::mt19937(seed + 1));
    }
    std::vector<Triple> edges = triangulatedGridEdges(side, seed);
    for (Triple& edge : edges) {
        edge = {number[static_cast<size_t>(edge.row - 1)],
                number[static_cast<size_t>(edge.column - 1)], -1.0};
    }
    return fromEdges(n, edges, true);
}

TestMatrix powerLawGraph(int32_t n, int32_t links, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<int32_t> endpoints;  // every edge's two ends: picking one is degree-proportional
    std::vector<Triple> list;
    // The start is a clique of links + 1 nodes, so the first new node finds enough distinct
    // targets; a smaller n gives just a clique. With links = 2, endpoints first holds 6 numbers,
    // each core node twice, so node 4 draws any of them with probability 1/3.
    const int32_t core = std::min(n, links + 1);
    for (int32_t a = 1; a <= core; ++a) {
        for (int32_t b = a + 1; b <= core; ++b) {
            list.push_back({a, b, 1.0});
            endpoints.push_back(a);
            endpoints.push_back(b);
        }
    }
    for (int32_t node = core + 1; node <= n; ++node) {
        std::vector<int32_t> chosen;
        while (static_cast<int32_t>(chosen.size()) < links) {
            std::uniform_int_distribution<size_t> pick(0, endpoints.size() - 1);
            const int32_t target = endpoints[pick(random)];
            if (std::find(chosen.begin(), chosen.end(), target) == chosen.end()) {
                chosen.push_back(target);
            }
        }
        // The new node enters endpoints only after its targets are chosen, so it cannot link to
        // itself.
        for (int32_t target : chosen) {
            list.push_back({node, target, 1.0});
            endpoints.push_back(node);
            endpoints.push_back(target);
        }
    }
    return fromEdges(n, list, false);
}

TestMatrix gridGraph3d(int32_t side) {
    TestMatrix matrix;
    const int64_t plane = static_cast<int64_t>(side) * side;
    matrix.n = static_cast<int32_t>(plane * side);
    matrix.rowStart.resize(static_cast<size_t>(matrix.n));
    // Each of the three directions has (side - 1) * plane neighbour pairs, stored both ways: side
    // 2 gives 6 * 1 * 4 = 24 entries, three for each of 8 nodes. The values are filled to this
    // length at once, so it must equal the number of columns added below.
    const size_t entries = static_cast<size_t>(6 * (side - 1) * plane);
    matrix.colIndex.reserve(entries);
    matrix.value.assign(entries, 1.0);
    for (int64_t z = 0; z < side; ++z) {
        for (int64_t y = 0; y < side; ++y) {
            for (int64_t x = 0; x < side; ++x) {
                const int64_t node = z * plane + y * side + x + 1;
                matrix.rowStart[static_cast<size_t>(node - 1)] = matrix.nnz();
                auto add = [&](int64_t column) {
                    matrix.colIndex.push_back(static_cast<int32_t>(column));
                };
                if (z > 0) add(node - plane);
                if (y > 0) add(node - side);
                if (x > 0) add(node - 1);
                if (x < side - 1) add(node + 1);
                if (y < side - 1) add(node + side);
                if (z < side - 1) add(node + plane);
            }
        }
    }
    return matrix;
}

TestMatrix disjointCopies(const TestMatrix& graph, int32_t copies) {
    TestMatrix result;
    result.n = graph.n * copies;
    for (int32_t k = 0; k < copies; ++k) {
        const int32_t nodeOffset = k * graph.n;
        const int32_t entryOffset = k * graph.nnz();
        for (const int32_t start : graph.rowStart) {
            // The mark of an empty row is no offset and must not be shifted. For a graph of 2
            // nodes and 2 entries, copy 1 turns start 0 into 2 and column 1 into 3.
            result.rowStart.push_back(start == noRowStart ? noRowStart : start + entryOffset);
        }
        for (const int32_t column : graph.colIndex) {
            result.colIndex.push_back(column + nodeOffset);
        }
        result.value.insert(result.value.end(), graph.value.begin(), graph.value.end());
    }
    return result;
}

TestMatrix offDiagonalGraph(const TestMatrix& laplacian) {
    TestMatrix graph;
    graph.n = laplacian.n;
    for (int32_t row = 1; row <= laplacian.n; ++row) {
        const int32_t first = laplacian.rowStart[row - 1];
        // A row ends where the next one starts, so a -1 among the starts would break the range.
        const int32_t end = row < laplacian.n ? laplacian.rowStart[row] : laplacian.nnz();
        // A row that holds just its diagonal comes out empty but still gets the current offset,
        // not -1.
        graph.rowStart.push_back(graph.nnz());
        for (int32_t e = first; e < end; ++e) {
            if (laplacian.colIndex[e] != row) {
                graph.colIndex.push_back(laplacian.colIndex[e]);
                graph.value.push_back(1.0);
            }
        }
    }
    return graph;
}

}  // namespace coarsen::testing
