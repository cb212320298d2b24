// Matrices shared by the multilevel kernels' tests: seeded random matrices
// in the hosts' compressed-column form, their dense twins for the plain
// references, and a comparison of result vectors by their bits.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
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

}  // namespace coarsen::testing
