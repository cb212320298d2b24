// Fuzzes sparseToRowStart through the stand-in host: sparse double and
// logical, and full arrays of several classes, with and without
// 'symmetric'; any call either raises one of its errors or returns the
// row-start form of the plain listing of the matrix's entries (and, as a
// sixth result, whether that listing is also the transpose's).
#include <cstring>

#include "fuzz_sparse.hpp"

using namespace coarsen::fuzzing;

namespace {

// The argument, and the matrix it holds as a dense twin (entries: the
// stored ones of a sparse array, the nonzero elements of a full one).
mxArray* fuzzMatrixArgument(FuzzedDataProvider& data, size_t n,
                            coarsen::reference::DenseMatrix& dense) {
    const standin::SparseContents a = fuzzColumns(data, n);
    dense = denseOf(a);
    switch (data.ConsumeIntegralInRange<int>(0, 4)) {
        case 0:
            return standin::makeSparse(a);
        case 1: {
            for (size_t k = 0; k < dense.value.size(); ++k) {
                dense.value[k] = dense.stored[k] ? 1.0 : 0.0;  // stored entries are true
            }
            standin::SparseContents truth = a;
            std::fill(truth.value.begin(), truth.value.end(), 1.0);
            return standin::makeSparse(truth, mxLOGICAL_CLASS);
        }
        case 2: {
            mxArray* full = standin::makeArray(mxDOUBLE_CLASS, {n, n});
            if (n > 0) {
                std::memcpy(mxGetData(full), dense.value.data(),
                            dense.value.size() * sizeof(double));
            }
            for (size_t k = 0; k < dense.value.size(); ++k) {
                dense.stored[k] = dense.value[k] != 0.0;
            }
            return full;
        }
        case 3: {
            mxArray* full = standin::makeArray(mxINT8_CLASS, {n, n});
            auto* elements = static_cast<int8_t*>(mxGetData(full));
            for (size_t k = 0; k < dense.value.size(); ++k) {
                elements[k] = static_cast<int8_t>(data.ConsumeIntegralInRange<int>(-2, 2));
                dense.value[k] = elements[k];
                dense.stored[k] = elements[k] != 0;
            }
            return full;
        }
        default: {
            mxArray* full = standin::makeArray(mxLOGICAL_CLASS, {n, n});
            auto* elements = static_cast<unsigned char*>(mxGetData(full));
            for (size_t k = 0; k < dense.value.size(); ++k) {
                elements[k] = data.ConsumeBool() ? 1 : 0;
                dense.value[k] = elements[k];
                dense.stored[k] = elements[k] != 0;
            }
            return full;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const size_t n = data.ConsumeIntegralInRange<size_t>(0, 8);
    coarsen::reference::DenseMatrix dense;
    FuzzCall call;
    call.add(fuzzMatrixArgument(data, n, dense));
    const bool symmetric = data.ConsumeBool();
    if (symmetric) {
        static const char* const options[] = {"symmetric", "SYMMETRIC", "Symmetric", "symmetri",
                                              "upper"};
        call.add(standin::makeString(data.PickValueInArray(options)));
    }
    call.nlhs = data.ConsumeIntegralInRange<int>(0, 6);
    call.perturb(data, 5);

    const standin::CallOutcome outcome = callAndCheck(mexFunction, call, "sparseToRowStart");
    if (outcome.failed) {
        return 0;
    }
    const bool asBuilt = call.arguments.size() == (symmetric ? 2u : 1u) &&
                         call.arguments[0] == call.owned[0] && call.nlhs >= 3;
    if (asBuilt) {
        // The rows of the matrix (of its transpose when its columns are
        // read as rows), columns ascending, each stored element an entry.
        std::vector<int32_t> rowStart, colIndex;
        std::vector<double> value;
        for (size_t i = 0; i < n; ++i) {
            const int32_t first = static_cast<int32_t>(colIndex.size());
            for (size_t j = 0; j < n; ++j) {
                const size_t place =
                    symmetric ? dense.at(static_cast<int32_t>(j), static_cast<int32_t>(i))
                              : dense.at(static_cast<int32_t>(i), static_cast<int32_t>(j));
                if (dense.stored[place]) {
                    colIndex.push_back(static_cast<int32_t>(j) + 1);
                    value.push_back(dense.value[place]);
                }
            }
            rowStart.push_back(static_cast<int32_t>(colIndex.size()) == first ? -1 : first);
        }
        require(standin::int32sOf(outcome.results[0]) == rowStart, "row starts differ");
        require(standin::int32sOf(outcome.results[1]) == colIndex, "columns differ");
        const std::vector<double> values = standin::doublesOf(outcome.results[2]);
        require(values.size() == value.size(), "not nnz values");
        for (size_t e = 0; e < value.size(); ++e) {
            require(sameValue(values[e], value[e]), "a value differs");
        }
        if (call.nlhs == 6) {
            // Every mirrored pair both not entries, or both entries of the
            // same bits.
            bool equalsTranspose = true;
            for (int32_t i = 0; i < static_cast<int32_t>(n); ++i) {
                for (int32_t j = 0; j < static_cast<int32_t>(n); ++j) {
                    const size_t here = dense.at(i, j);
                    const size_t mirror = dense.at(j, i);
                    if (dense.stored[here] != dense.stored[mirror] ||
                        (dense.stored[here] && std::memcmp(&dense.value[here], &dense.value[mirror],
                                                           sizeof(double)) != 0)) {
                        equalsTranspose = false;
                    }
                }
            }
            const mxArray* symmetryResult = outcome.results[5];
            require(mxIsLogical(symmetryResult) && mxGetNumberOfElements(symmetryResult) == 1 &&
                        (*mxGetLogicals(symmetryResult) != 0) == equalsTranspose,
                    "the sixth result differs");
        }
    }
    standin::destroyAll(outcome.results);
    return 0;
}
