// The symmetric permutation A(p, p) against its definition entry by entry,
// in the hosts' index types, on columns short and long (a star's centre
// takes the sort of long columns) and with stored zeros.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "symmetric_permutation.hpp"
#include "test_columns.hpp"

namespace {

using namespace coarsen;
using namespace coarsen::testing;

// B(k, l) = A(p(k), p(l)) as triples, stored as the hosts store B.
template <typename Index>
TestColumns<Index> plainPermutation(const TestColumns<Index>& a, const std::vector<double>& order) {
    std::vector<int32_t> placeOf(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        placeOf[static_cast<size_t>(order[k]) - 1] = static_cast<int32_t>(k);
    }
    std::vector<Triple> triples;
    for (int32_t j = 0; j < a.n; ++j) {
        for (Index e = a.columnStart[j]; e < a.columnStart[j + 1]; ++e) {
            triples.push_back(
                {placeOf[static_cast<size_t>(a.rowIndex[e])] + 1, placeOf[j] + 1, a.value[e]});
        }
    }
    return columnsFromTriples<Index>(a.n, triples);
}

template <typename Index>
void expectPlainPermutation(const TestColumns<Index>& a, const std::vector<double>& order,
                            const std::string& name) {
    const size_t entries = a.value.size();
    std::vector<Index> columnStart(static_cast<size_t>(a.n) + 1, 99);
    std::vector<Index> rowIndex(entries, 99);
    std::vector<double> value(entries, -99.0);
    PermutationWorkspace workspace;
    InterruptCheck interrupt;
    permuteSymmetric(a.view(), order.data(),
                     CompressedColumnsOut<Index>{columnStart.data(), rowIndex.data(), value.data()},
                     workspace, interrupt);
    const TestColumns<Index> expected = plainPermutation(a, order);
    EXPECT_EQ(columnStart, expected.columnStart) << name;
    EXPECT_EQ(rowIndex, expected.rowIndex) << name;
    EXPECT_EQ(value, expected.value) << name;
}

template <typename Index>
void expectEveryCase() {
    std::mt19937 random(17);
    // A star of 80 leaves around node 37 (its column longer than the
    // insertion sort takes), distinct values, a stored zero, and a random
    // matrix without symmetry; each in a random order and reversed.
    std::vector<Triple> star;
    for (int32_t i = 1; i <= 81; ++i) {
        star.push_back({i, i, 100.0 + i});
        if (i != 37) {
            star.push_back({i, 37, -static_cast<double>(i)});
            star.push_back({37, i, i == 5 ? 0.0 : -0.5 * i});
        }
    }
    std::vector<Triple> scattered;
    std::uniform_int_distribution<int32_t> node(1, 60);
    for (int k = 0; k < 400; ++k) {
        scattered.push_back({node(random), node(random), 0.25 * k});
    }
    const std::vector<std::pair<std::string, TestColumns<Index>>> matrices = {
        {"star", columnsFromTriples<Index>(81, star)},
        {"scattered", columnsFromTriples<Index>(60, scattered)},
        {"empty", columnsFromTriples<Index>(0, {})},
        {"no entries", columnsFromTriples<Index>(5, {})},
    };
    for (const auto& [name, a] : matrices) {
        std::vector<double> order(static_cast<size_t>(a.n));
        std::iota(order.begin(), order.end(), 1.0);
        expectPlainPermutation(a, order, name + ", identity");
        std::reverse(order.begin(), order.end());
        expectPlainPermutation(a, order, name + ", reversed");
        std::shuffle(order.begin(), order.end(), random);
        expectPlainPermutation(a, order, name + ", shuffled");
    }
}

TEST(SymmetricPermutation, IsTheDefinitionInEveryIndexType) {
    expectEveryCase<int32_t>();
    expectEveryCase<int64_t>();
    expectEveryCase<size_t>();
}

}  // namespace
