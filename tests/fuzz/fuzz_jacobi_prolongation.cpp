// Fuzzes jacobiProlongation through the stand-in host: any call either
// raises one of its errors or returns a valid n x nc sparse P at its exact
// size, and D, both the bits of the plain loops kept in the tests.
#include "fuzz_sparse.hpp"

using namespace coarsen::fuzzing;

// Each successful call has the structure of its P checked, even after perturb has altered the
// arguments. The values are compared with the plain loops only when the arguments are still the
// ones built here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const size_t n = data.ConsumeIntegralInRange<size_t>(0, 9);
    const int32_t nc = data.ConsumeIntegralInRange<int32_t>(0, 6);
    const standin::SparseContents a = fuzzColumns(data, n);
    // Now and then S is of another order.
    const size_t order =
        data.ConsumeIntegralInRange<int>(0, 9) == 0 ? data.ConsumeIntegralInRange<size_t>(0, 9) : n;
    // The other order is itself drawn from 0..9, so it can still turn out to be n.
    const standin::SparseContents s = fuzzColumns(data, order);
    const std::vector<double> aggregate = fuzzAggregates(data, n, nc);
    const double omega = data.ConsumeBool() ? 2.0 / 3.0 : fuzzValue(data);
    FuzzCall call;
    call.add(standin::makeSparse(a));
    call.add(standin::makeSparse(s));
    call.add(standin::makeDoubles(aggregate, data.ConsumeBool()));
    call.add(fuzzScalar(data, nc));
    call.add(standin::makeScalar(omega));
    // D is the optional second result, so 0 and 1 ask for P alone.
    call.nlhs = data.ConsumeIntegralInRange<int>(0, 2);
    call.perturb(data, 2);

    const standin::CallOutcome outcome = callAndCheck(mexFunction, call, "jacobiProlongation");
    if (outcome.failed) {
        return 0;
    }
    require(!outcome.results.empty() && outcome.results.size() <= 2, "results missing");
    const mxArray* p = outcome.results[0];
    require(mxIsSparse(p), "P not sparse");
    const standin::SparseContents contents = standin::sparseOf(p);
    require(contents.columnStart.front() == 0, "the first offset is not 0");
    for (size_t j = 0; j < contents.cols; ++j) {
        require(contents.columnStart[j] <= contents.columnStart[j + 1], "offsets decrease");
        for (size_t e = contents.columnStart[j]; e < contents.columnStart[j + 1]; ++e) {
            require(contents.rowIndex[e] < contents.rows, "a row outside P");
            // The first entry of a column has no predecessor in it, so the test on e stops before
            // e - 1 reaches into the previous column or below 0. Strict order also rules out
            // duplicate rows.
            require(e == contents.columnStart[j] || contents.rowIndex[e - 1] < contents.rowIndex[e],
                    "rows not ascending");
            // Entries that come to zero must be dropped from P. A NaN compares unequal to 0 and
            // may stay.
            require(contents.value[e] != 0.0, "a zero stored");
        }
    }
    // A sparse array has room for at least one entry, so a P without entries is expected to report
    // 1, not 0.
    require(static_cast<size_t>(mxGetNzmax(p)) == std::max<size_t>(contents.rowIndex.size(), 1),
            "not made at its exact size");
    // The plain loops, when the call was the one built above.
    bool asBuilt = call.arguments.size() == 5;
    for (size_t k = 0; asBuilt && k < 5; ++k) {
        // Compares the array pointers, not their contents. The count is tested first, so a call
        // with an argument removed is not indexed past its end.
        asBuilt = call.arguments[k] == call.owned[k];
    }
    // Equal pointers do not show which value fuzzScalar put in the array, so the column count is
    // compared with nc as well.
    if (asBuilt && contents.cols == static_cast<size_t>(nc)) {
        require(contents.rows == n, "P of the wrong order");
        std::vector<double> lumped;
        const coarsen::reference::DenseRectangle expected = coarsen::reference::jacobiProlongation(
            denseOf(a), denseOf(s), aggregate, nc, omega, lumped);
        // Each entry of P must be a stored place of the plain result, and the places are distinct,
        // so equal counts prove that none is missing. With 5 stored places and 4 matching entries,
        // the count is what fails.
        size_t entries = 0;
        for (size_t j = 0; j < contents.cols; ++j) {
            for (size_t e = contents.columnStart[j]; e < contents.columnStart[j + 1]; ++e) {
                const size_t place = expected.at(static_cast<int32_t>(contents.rowIndex[e]),
                                                 static_cast<int32_t>(j));
                require(
                    expected.stored[place] && sameValue(expected.value[place], contents.value[e]),
                    "an entry of P differs from the plain loops");
                ++entries;
            }
        }
        size_t expectedEntries = 0;
        for (char stored : expected.stored) {
            expectedEntries += stored;
        }
        require(entries == expectedEntries, "entries of P missing");
        if (outcome.results.size() == 2) {
            const std::vector<double> d = standin::doublesOf(outcome.results[1]);
            require(d.size() == n, "D of the wrong size");
            // D is compared in full, one element per row of A.
            for (size_t i = 0; i < n; ++i) {
                require(sameValue(d[i], lumped[i]), "D differs from the plain loops");
            }
        }
    }
    standin::destroyAll(outcome.results);
    return 0;
}
