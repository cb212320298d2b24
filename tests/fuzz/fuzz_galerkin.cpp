// Fuzzes galerkinProduct through the stand-in host, in its aggregate form
// and its prolongation form (with or without 'symmetric'): any call either
// raises one of its errors or returns a valid nc x nc sparse matrix at its
// exact size whose entries are the plain sums kept in the tests.
#include "fuzz_sparse.hpp"

using namespace coarsen::fuzzing;

namespace {

// The stored places of a dense result must be exactly the result's entries,
// each of the same bits.
void requireSameEntries(const standin::SparseContents& ac,
                        const coarsen::reference::DenseMatrix& expected) {
    size_t entries = 0;
    for (size_t j = 0; j < ac.cols; ++j) {
        for (size_t e = ac.columnStart[j]; e < ac.columnStart[j + 1]; ++e) {
            const size_t place =
                expected.at(static_cast<int32_t>(ac.rowIndex[e]), static_cast<int32_t>(j));
            require(expected.stored[place] && sameValue(expected.value[place], ac.value[e]),
                    "an entry differs from the plain sum");
            ++entries;
        }
    }
    size_t expectedEntries = 0;
    for (char stored : expected.stored) {
        expectedEntries += stored;
    }
    require(entries == expectedEntries, "entries missing");
}

// A valid sparse rows x cols prolongation of values of every kind.
standin::SparseContents fuzzProlongation(FuzzedDataProvider& data, size_t rows, size_t cols) {
    standin::SparseContents p{rows, cols, {0}, {}, {}};
    for (size_t j = 0; j < cols; ++j) {
        for (size_t i = 0; i < rows; ++i) {
            if (data.ConsumeIntegralInRange<int>(0, 2) == 0) {
                p.rowIndex.push_back(i);
                p.value.push_back(fuzzValue(data));
            }
        }
        p.columnStart.push_back(p.rowIndex.size());
    }
    return p;
}

coarsen::reference::DenseRectangle denseRectangleOf(const standin::SparseContents& p) {
    coarsen::reference::DenseRectangle dense(static_cast<int32_t>(p.rows),
                                             static_cast<int32_t>(p.cols));
    for (size_t j = 0; j < p.cols; ++j) {
        for (size_t e = p.columnStart[j]; e < p.columnStart[j + 1]; ++e) {
            const size_t place =
                dense.at(static_cast<int32_t>(p.rowIndex[e]), static_cast<int32_t>(j));
            dense.value[place] = p.value[e];
            dense.stored[place] = 1;
        }
    }
    return dense;
}

void aggregateForm(FuzzedDataProvider& data, size_t n, int32_t nc,
                   const standin::SparseContents& a) {
    const std::vector<double> aggregate = fuzzAggregates(data, n, nc);
    FuzzCall call;
    call.add(standin::makeSparse(a));
    call.add(standin::makeDoubles(aggregate, data.ConsumeBool()));
    call.add(fuzzScalar(data, nc));
    call.perturb(data, 1);

    const standin::CallOutcome outcome = callAndCheck(mexFunction, call, "galerkinProduct");
    if (outcome.failed) {
        return;
    }
    require(outcome.results.size() == 1, "no result");
    const standin::SparseContents ac = requireSparseResult(outcome.results[0]);
    // The plain sums, when the call was the one built above.
    if (call.arguments.size() == 3 && call.arguments[0] == call.owned[0] &&
        call.arguments[1] == call.owned[1] && ac.cols == static_cast<size_t>(nc)) {
        requireSameEntries(ac, coarsen::reference::galerkinProduct(denseOf(a), aggregate, nc));
    }
    standin::destroyAll(outcome.results);
}

void prolongationForm(FuzzedDataProvider& data, size_t n, int32_t nc,
                      const standin::SparseContents& a) {
    // Now and then P's rows are not n.
    const size_t rows =
        data.ConsumeIntegralInRange<int>(0, 9) == 0 ? data.ConsumeIntegralInRange<size_t>(0, 9) : n;
    const standin::SparseContents p = fuzzProlongation(data, rows, static_cast<size_t>(nc));
    const bool symmetric = data.ConsumeBool();
    FuzzCall call;
    call.add(standin::makeSparse(a));
    call.add(standin::makeSparse(p));
    if (symmetric) {
        call.add(standin::makeString(data.ConsumeBool() ? "symmetric" : "SYMMETRIC"));
    }
    call.perturb(data, 1);

    const standin::CallOutcome outcome = callAndCheck(mexFunction, call, "galerkinProduct");
    if (outcome.failed) {
        return;
    }
    require(outcome.results.size() == 1, "no result");
    const standin::SparseContents ac = requireSparseResult(outcome.results[0]);
    if (call.arguments.size() == call.owned.size() && call.arguments[0] == call.owned[0] &&
        call.arguments[1] == call.owned[1] && (!symmetric || call.arguments[2] == call.owned[2])) {
        require(rows == n && ac.cols == static_cast<size_t>(nc), "a result of the wrong order");
        requireSameEntries(ac, coarsen::reference::prolongationProduct(
                                   denseOf(a), denseRectangleOf(p), symmetric));
    }
    standin::destroyAll(outcome.results);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const size_t n = data.ConsumeIntegralInRange<size_t>(0, 9);
    const int32_t nc = data.ConsumeIntegralInRange<int32_t>(0, 6);
    const standin::SparseContents a = fuzzColumns(data, n);
    if (data.ConsumeBool()) {
        prolongationForm(data, n, nc, a);
    } else {
        aggregateForm(data, n, nc, a);
    }
    return 0;
}
