// The breadth-first order against a plain search over neighbour lists, in
// the hosts' index types, and the count of entries far from the diagonal
// against its definition.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "breadth_first_order.hpp"
#include "test_columns.hpp"

namespace {

using namespace coarsen;
using namespace coarsen::testing;

// The order by its definition: each component from its lowest-numbered
// node, each node's column's rows appended in ascending order when new.
std::vector<double> plainOrder(int32_t n, const std::vector<Triple>& entries) {
    std::vector<std::vector<bool>> stored(n, std::vector<bool>(n, false));
    for (const Triple& t : entries) {
        stored[t.column - 1][t.row - 1] = true;
    }
    std::vector<bool> seen(n, false);
    std::vector<double> order;
    for (int32_t start = 0; start < n; ++start) {
        if (seen[start]) {
            continue;
        }
        std::deque<int32_t> queue{start};
        seen[start] = true;
        while (!queue.empty()) {
            const int32_t j = queue.front();
            queue.pop_front();
            order.push_back(j + 1);
            for (int32_t i = 0; i < n; ++i) {
                if (stored[j][i] && !seen[i]) {
                    seen[i] = true;
                    queue.push_back(i);
                }
            }
        }
    }
    return order;
}

std::vector<Triple> bothWays(const std::vector<std::pair<int32_t, int32_t>>& edges, int32_t n) {
    std::vector<Triple> entries;
    for (int32_t i = 1; i <= n; ++i) {
        entries.push_back({i, i, 1});
    }
    for (const auto& [i, j] : edges) {
        entries.push_back({i, j, -1});
        entries.push_back({j, i, -1});
    }
    return entries;
}

struct OrderCase {
    std::string name;
    int32_t n;
    std::vector<Triple> entries;
};

std::vector<OrderCase> orderCases() {
    std::vector<OrderCase> cases = {
        {"empty", 0, {}},
        {"one isolated node without a diagonal", 1, {}},
        // A path numbered 3-1-4-2-5: the order walks it from node 1 both ways.
        {"scrambled path", 5, bothWays({{3, 1}, {1, 4}, {4, 2}, {2, 5}}, 5)},
        // A star whose centre, node 4, is not first: 1, then 4, then the rest.
        {"star", 6, bothWays({{4, 1}, {4, 2}, {4, 3}, {4, 5}, {4, 6}}, 6)},
        // Three components and two isolated nodes (3 and 7), interleaved.
        {"components and isolated nodes", 9, bothWays({{1, 5}, {5, 9}, {2, 6}, {6, 4}, {8, 2}}, 9)},
        // Edges one way only: the search follows A(i, j) from j to i, so
        // node 2, in no column that node 1 leads to, starts a component of
        // its own; a stored zero counts as an entry.
        {"unsymmetric pattern", 4, {{3, 1, -1}, {1, 2, -1}, {4, 3, 0}, {4, 2, 2}}},
    };
    // A triangulated grid in random numbering, as the solver meets it.
    const TestMatrix shuffled = triangulatedGridLaplacian(13, 7, true);
    OrderCase grid{"shuffled triangulated grid", shuffled.n, {}};
    const RowStartMatrix rows = shuffled.view();
    for (int32_t i = 1; i <= shuffled.n; ++i) {
        const RowSpan span = rowSpan(rows, i);
        for (int32_t e = span.first; e <= span.last; ++e) {
            grid.entries.push_back({i, shuffled.colIndex[e], shuffled.value[e]});
        }
    }
    cases.push_back(grid);
    return cases;
}

template <typename Index>
void expectPlainOrder() {
    for (const OrderCase& c : orderCases()) {
        const TestColumns<Index> a = columnsFromTriples<Index>(c.n, c.entries);
        std::vector<double> order(static_cast<size_t>(c.n), -1.0);
        BreadthFirstWorkspace workspace;
        InterruptCheck interrupt;
        orderBreadthFirst(a.view(), order.data(), workspace, interrupt);
        EXPECT_EQ(order, plainOrder(c.n, c.entries)) << c.name;
    }
}

TEST(BreadthFirstOrder, IsThePlainSearchInEveryIndexType) {
    expectPlainOrder<int32_t>();
    expectPlainOrder<int64_t>();
    expectPlainOrder<size_t>();
}

TEST(BreadthFirstOrder, GivesTheOrdersItsDefinitionNames) {
    // The definition spelled out where it is easy to see by hand.
    const std::vector<std::pair<std::string, std::vector<double>>> expected = {
        {"scrambled path", {1, 3, 4, 2, 5}},
        {"star", {1, 4, 2, 3, 5, 6}},
        {"components and isolated nodes", {1, 5, 9, 2, 6, 8, 4, 3, 7}},
        {"unsymmetric pattern", {1, 3, 4, 2}},
    };
    int checked = 0;
    for (const OrderCase& c : orderCases()) {
        for (const auto& [name, order] : expected) {
            if (name != c.name) {
                continue;
            }
            const TestColumns<int32_t> a = columnsFromTriples<int32_t>(c.n, c.entries);
            std::vector<double> result(static_cast<size_t>(c.n));
            BreadthFirstWorkspace workspace;
            InterruptCheck interrupt;
            orderBreadthFirst(a.view(), result.data(), workspace, interrupt);
            EXPECT_EQ(result, order) << name;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 4);
}

TEST(BreadthFirstOrder, CountsTheEntriesFarFromTheDiagonal) {
    // A 5 x 4 grid in natural numbering: neighbours 1 and 5 rows apart.
    const TestColumns<int64_t> grid = columnsFromRows<int64_t>(gridLaplacian2d(5, 4));
    struct DistanceCase {
        int64_t reach;
        int64_t far;
        bool scattered;
    };
    // 31 edges: 16 along the rows (1 apart), 15 across them (5 apart).
    for (const DistanceCase& c :
         std::vector<DistanceCase>{{0, 62, true}, {1, 30, false}, {4, 30, false}, {5, 0, false}}) {
        InterruptCheck interrupt;
        const DiagonalDistance distance = countDiagonalDistance(grid.view(), c.reach, interrupt);
        EXPECT_EQ(distance.offDiagonal, 62) << c.reach;
        EXPECT_EQ(distance.far, c.far) << c.reach;
        EXPECT_EQ(scatteredNumbering(distance), c.scattered) << c.reach;
    }
    // Exactly half far is not more than half; no entry off the diagonal
    // shows nothing to gain.
    EXPECT_FALSE(scatteredNumbering(DiagonalDistance{4, 2}));
    EXPECT_TRUE(scatteredNumbering(DiagonalDistance{5, 3}));
    EXPECT_FALSE(scatteredNumbering(DiagonalDistance{0, 0}));
}

bool neverPending() { return false; }
int queries = 0;
bool pendingAtThird() { return ++queries == 3; }

TEST(BreadthFirstOrder, StopsWhenTheHostHasAnInterruptPending) {
    const TestColumns<int64_t> a = columnsFromRows<int64_t>(gridLaplacian2d(20, 20));
    std::vector<double> order(400);
    BreadthFirstWorkspace workspace;
    InterruptCheck quiet{neverPending, 7, 7};
    orderBreadthFirst(a.view(), order.data(), workspace, quiet);
    InterruptCheck interrupted{pendingAtThird, 7, 7};
    EXPECT_THROW(orderBreadthFirst(a.view(), order.data(), workspace, interrupted), Interrupted);
    queries = 0;
    InterruptCheck counting{pendingAtThird, 7, 7};
    EXPECT_THROW(countDiagonalDistance(a.view(), 1, counting), Interrupted);
}

}  // namespace
