// Fuzzes l1Jacobi through the stand-in host (fuzz_smoother.hpp): the plain
// loop's bits in the shape of x, also where a row sums to 0 (Inf, NaN).
#include "fuzz_smoother.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return coarsen::fuzzing::fuzzSmoother(bytes, size, mexFunction,
                                          {"l1Jacobi", coarsen::reference::l1Jacobi, false});
}
