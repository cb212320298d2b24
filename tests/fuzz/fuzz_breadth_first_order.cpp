// Fuzzes breadthFirstOrder through the stand-in host, with and without a
// reach: any call either raises one of its errors or returns the order of
// a plain search over the pattern (a permutation of 1..n), or, where the
// share of entries far from the diagonal is at most a half, an empty
// order; the share is the plain count's, and B the entries of A moved to
// the places of their nodes in the order.
#include <algorithm>
#include <deque>
#include <utility>

#include "fuzz_sparse.hpp"

using namespace coarsen::fuzzing;

namespace {

std::vector<double> plainOrder(const standin::SparseContents& a) {
    const size_t n = a.cols;
    std::vector<bool> seen(n, false);
    std::vector<double> order;
    for (size_t start = 0; start < n; ++start) {
        if (seen[start]) {
            continue;
        }
        seen[start] = true;
        std::deque<size_t> queue{start};
        while (!queue.empty()) {
            const size_t j = queue.front();
            queue.pop_front();
            order.push_back(static_cast<double>(j + 1));
            for (size_t e = a.columnStart[j]; e < a.columnStart[j + 1]; ++e) {
                if (!seen[a.rowIndex[e]]) {
                    seen[a.rowIndex[e]] = true;
                    queue.push_back(a.rowIndex[e]);
                }
            }
        }
    }
    return order;
}

// B = A(p, p): each column k of B holds column p(k) of A, its rows moved
// to their nodes' places and ascending, the values the same bits; or, for
// an empty p, B is 0 x 0.
void requirePermuted(const standin::SparseContents& a, const std::vector<double>& order,
                     const standin::SparseContents& b) {
    if (order.empty()) {
        require(b.rows == 0 && b.cols == 0, "B not empty where the numbering is kept");
        return;
    }
    const size_t n = a.cols;
    require(b.rows == n && b.cols == n && b.columnStart.size() == n + 1, "B of the wrong size");
    std::vector<size_t> placeOf(n);
    for (size_t k = 0; k < n; ++k) {
        placeOf[static_cast<size_t>(order[k]) - 1] = k;
    }
    for (size_t k = 0; k < n; ++k) {
        const size_t j = static_cast<size_t>(order[k]) - 1;
        std::vector<std::pair<size_t, double>> expected;
        for (size_t e = a.columnStart[j]; e < a.columnStart[j + 1]; ++e) {
            expected.push_back({placeOf[a.rowIndex[e]], a.value[e]});
        }
        std::sort(expected.begin(), expected.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        require(b.columnStart[k + 1] - b.columnStart[k] == expected.size(), "a column of B's size");
        for (size_t m = 0; m < expected.size(); ++m) {
            const size_t e = b.columnStart[k] + m;
            require(b.rowIndex[e] == expected[m].first && sameValue(b.value[e], expected[m].second),
                    "an entry of B not A's");
        }
    }
}

std::vector<double> columnOf(const mxArray* result) {
    require(mxGetClassID(result) == mxDOUBLE_CLASS && !mxIsSparse(result) && mxGetN(result) == 1,
            "a result that is not a double column");
    const double* data = mxGetPr(result);
    return std::vector<double>(data, data + mxGetM(result));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const size_t n = data.ConsumeIntegralInRange<size_t>(0, 12);
    const standin::SparseContents a = fuzzColumns(data, n);
    const bool withReach = data.ConsumeBool();
    const int32_t reach = data.ConsumeIntegralInRange<int32_t>(0, 12);
    FuzzCall call;
    call.add(standin::makeSparse(a));
    if (withReach) {
        call.add(fuzzScalar(data, reach));
        call.nlhs = data.ConsumeIntegralInRange<int>(0, 3);
    }
    call.perturb(data, withReach ? 3 : 1);

    const standin::CallOutcome outcome = callAndCheck(mexFunction, call, "breadthFirstOrder");
    if (outcome.failed) {
        return 0;
    }
    require(!outcome.results.empty(), "no result");
    if (call.arguments.size() == call.owned.size() && call.arguments[0] == call.owned[0] &&
        (!withReach || call.arguments[1] == call.owned[1])) {
        // The reach the call was given (fuzzScalar varies it), truncated.
        const int64_t given =
            withReach ? static_cast<int64_t>(mxGetPr(call.arguments[1])[0]) : reach;
        int64_t offDiagonal = 0;
        int64_t far = 0;
        for (size_t j = 0; j < n; ++j) {
            for (size_t e = a.columnStart[j]; e < a.columnStart[j + 1]; ++e) {
                const int64_t offset =
                    static_cast<int64_t>(a.rowIndex[e]) - static_cast<int64_t>(j);
                offDiagonal += offset != 0;
                far += offset > given || -offset > given;
            }
        }
        const bool ordered = !withReach || 2 * far > offDiagonal;
        require(columnOf(outcome.results[0]) == (ordered ? plainOrder(a) : std::vector<double>{}),
                "not the plain order");
        if (outcome.results.size() == 2) {
            const double share = offDiagonal == 0
                                     ? 0.0
                                     : static_cast<double>(far) / static_cast<double>(offDiagonal);
            require(columnOf(outcome.results[1]) == std::vector<double>{share},
                    "not the plain share");
        }
        if (outcome.results.size() == 3) {
            requirePermuted(a, ordered ? plainOrder(a) : std::vector<double>{},
                            standin::sparseOf(outcome.results[2]));
        }
    }
    standin::destroyAll(outcome.results);
    return 0;
}
