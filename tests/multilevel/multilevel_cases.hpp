// Matrices shared by the multilevel kernels' tests: seeded random matrices
// in the hosts' compressed-column form, their dense twins for the plain
// references, and a comparison of result vectors by their bits.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "multilevel_reference.hpp"
#include "same_bits.hpp"
#include "test_columns.hpp"

namespace coarsen::testing {

inline void expectSameBits(const std::vector<double>& actual, const std::vector<double>& expected,
                           const std::string& name) {
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_TRUE(sameBitsOrBothNaN(actual[i], expected[i]))
            << name << ": element " << i << " is " << actual[i] << ", expected " << expected[i];
    }
}

template <typename Index>
reference::DenseMatrix denseOf(const TestColumns<Index>& a) {
    reference::DenseMatrix dense(a.n);
    for (int32_t j = 0; j < a.n; ++j) {
        for (Index e = a.columnStart[j]; e < a.columnStart[j + 1]; ++e) {
            const size_t place = dense.at(static_cast<int32_t>(a.rowIndex[e]), j);
            dense.value[place] = a.value[e];
            dense.stored[place] = 1;
        }
    }
    return dense;
}

/// Values whose sums depend on their order: thirds and tenths of mixed sign.
inline double awkwardValue(std::mt19937& random) {
    static const double values[] = {0.1, -0.3, 1.0 / 3.0, -2.0 / 3.0, 0.7, 1e-3, -1.1, 2.5};
    return values[random() % 8] * (1.0 + (random() % 1000) * 1e-3);
}

/// A symmetric matrix with a dominant diagonal: `edges` random edges (with
/// repeats, merged) of awkward weights, some stored zeros among them.
template <typename Index>
TestColumns<Index> randomSymmetric(int32_t n, int32_t edges, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Triple> triples;
    std::vector<double> diagonal(static_cast<size_t>(n), 1.0);
    for (int32_t e = 0; e < edges && n > 1; ++e) {
        const int32_t a = static_cast<int32_t>(random() % n) + 1;
        const int32_t b = static_cast<int32_t>(random() % n) + 1;
        if (a == b) {
            continue;
        }
        const double w = random() % 10 == 0 ? 0.0 : awkwardValue(random);
        triples.push_back({a, b, w});
        triples.push_back({b, a, w});
        diagonal[a - 1] += std::fabs(w);
        diagonal[b - 1] += std::fabs(w);
    }
    for (int32_t i = 1; i <= n; ++i) {
        triples.push_back({i, i, diagonal[i - 1]});
    }
    return columnsFromTriples<Index>(n, std::move(triples));
}

/// A matrix of no symmetry: about `entries` random places of awkward
/// values, some stored zeros among them, every diagonal stored.
template <typename Index>
TestColumns<Index> randomGeneral(int32_t n, int32_t entries, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Triple> triples;
    for (int32_t e = 0; e < entries && n > 0; ++e) {
        const int32_t a = static_cast<int32_t>(random() % n) + 1;
        const int32_t b = static_cast<int32_t>(random() % n) + 1;
        triples.push_back({a, b, random() % 10 == 0 ? 0.0 : awkwardValue(random)});
    }
    for (int32_t i = 1; i <= n; ++i) {
        triples.push_back({i, i, 3.0 + awkwardValue(random)});
    }
    return columnsFromTriples<Index>(n, std::move(triples));
}

/// Aggregates 0..nc at random, some nodes in none and some aggregates empty.
inline std::vector<double> randomAggregates(int32_t n, int32_t nc, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<double> aggregate(static_cast<size_t>(n));
    for (double& a : aggregate) {
        a = static_cast<double>(random() % (static_cast<uint32_t>(nc) + 1));
    }
    return aggregate;
}

/// A rows x cols matrix in the hosts' compressed-column form: a prolongation.
template <typename Index>
struct TestRectangle {
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<Index> columnStart;  ///< cols + 1 offsets
    std::vector<Index> rowIndex;     ///< 0-based rows, ascending in a column, none twice
    std::vector<double> value;

    RectangularColumns<Index> view() const {
        return {rows, cols, columnStart.data(), rowIndex.data(), value.data()};
    }
};

/// A random n x nc prolongation: each row holds up to three entries of
/// awkward values (some rows none, some stored zeros), so that some columns
/// are empty too.
template <typename Index>
TestRectangle<Index> randomProlongation(int32_t n, int32_t nc, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::vector<std::pair<Index, double>>> columns(static_cast<size_t>(nc));
    for (int32_t i = 0; i < n && nc > 0; ++i) {
        std::vector<char> taken(static_cast<size_t>(nc), 0);
        const int32_t count = static_cast<int32_t>(random() % 4);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t column = static_cast<int32_t>(random() % nc);
            if (!taken[column]) {
                taken[column] = 1;
                columns[column].push_back(
                    {static_cast<Index>(i), random() % 12 == 0 ? 0.0 : awkwardValue(random)});
            }
        }
    }
    TestRectangle<Index> p;
    p.rows = n;
    p.cols = nc;
    p.columnStart.push_back(0);
    for (const auto& column : columns) {
        for (const auto& [row, value] : column) {
            p.rowIndex.push_back(row);
            p.value.push_back(value);
        }
        p.columnStart.push_back(static_cast<Index>(p.rowIndex.size()));
    }
    return p;
}

/// The rectangle of (row, column, value) triples (1-based, each place once),
/// stored by column, rows ascending.
template <typename Index>
TestRectangle<Index> rectangleFromTriples(int32_t rows, int32_t cols, std::vector<Triple> triples) {
    std::stable_sort(triples.begin(), triples.end(), [](const Triple& a, const Triple& b) {
        return a.column != b.column ? a.column < b.column : a.row < b.row;
    });
    TestRectangle<Index> p;
    p.rows = rows;
    p.cols = cols;
    p.columnStart.assign(static_cast<size_t>(cols) + 1, 0);
    for (const Triple& t : triples) {
        p.rowIndex.push_back(static_cast<Index>(t.row - 1));
        p.value.push_back(t.value);
        ++p.columnStart[t.column];
    }
    for (int32_t j = 0; j < cols; ++j) {
        p.columnStart[j + 1] += p.columnStart[j];
    }
    return p;
}

/// The prolongation of the pairs {0, 1}, {2, 3}, ... of A's nodes smoothed
/// by one damped Jacobi step, P = P0 - omega * D^-1 * A * P0 with D = 4 I
/// (a grid's diagonal): its rows span several pairs, as the solver's do.
template <typename Index>
TestRectangle<Index> smoothedPairs(const TestColumns<Index>& a, double omega) {
    const int32_t n = a.n;
    const int32_t nc = (n + 1) / 2;
    std::vector<double> dense(static_cast<size_t>(n) * nc, 0.0);
    std::vector<char> stored(dense.size(), 0);
    for (int32_t j = 0; j < n; ++j) {
        for (Index e = a.columnStart[j]; e < a.columnStart[j + 1]; ++e) {
            const int32_t i = static_cast<int32_t>(a.rowIndex[e]);
            const size_t place = static_cast<size_t>(j / 2) * n + i;
            const double term = (i == j ? 1.0 : 0.0) - omega * a.value[e] / 4.0;
            dense[place] = stored[place] ? dense[place] + term : term;
            stored[place] = 1;
        }
    }
    std::vector<Triple> triples;
    for (int32_t column = 0; column < nc; ++column) {
        for (int32_t row = 0; row < n; ++row) {
            if (stored[static_cast<size_t>(column) * n + row]) {
                triples.push_back(
                    {row + 1, column + 1, dense[static_cast<size_t>(column) * n + row]});
            }
        }
    }
    return rectangleFromTriples<Index>(n, nc, std::move(triples));
}

template <typename Index>
reference::DenseRectangle denseOf(const TestRectangle<Index>& p) {
    reference::DenseRectangle dense(p.rows, p.cols);
    for (int32_t j = 0; j < p.cols; ++j) {
        for (Index e = p.columnStart[j]; e < p.columnStart[j + 1]; ++e) {
            const size_t place = dense.at(static_cast<int32_t>(p.rowIndex[e]), j);
            dense.value[place] = p.value[e];
            dense.stored[place] = 1;
        }
    }
    return dense;
}

}  // namespace coarsen::testing
