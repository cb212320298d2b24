// Fuzzes symmetricGaussSeidel through the stand-in host (fuzz_smoother.hpp):
// badDiagonal exactly when a diagonal is zero or missing, else the plain
// loop's bits in the shape of x.
#include "fuzz_smoother.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return coarsen::fuzzing::fuzzSmoother(
        bytes, size, mexFunction,
        {"symmetricGaussSeidel", coarsen::reference::symmetricGaussSeidel, true});
}
