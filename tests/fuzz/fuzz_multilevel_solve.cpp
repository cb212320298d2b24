// Fuzzes multilevelSolve through the stand-in host: the hierarchies of
// fuzz_hierarchy.hpp (often with one fault put in), b and x0 of any values,
// tolerances of every kind, a few iterations, printed or not. A valid call
// gives the plain flexible CG's or GMRES's bits in pcg's shapes, or badDiagonal
// exactly when a cycle ran into a Gauss-Seidel level with a zero or missing
// diagonal; every invalid one the error of the first fault the gateway
// checks.
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "fuzz_hierarchy.hpp"
#include "solve_reference.hpp"

using namespace coarsen::fuzzing;

namespace {

bool allFinite(const std::vector<double>& v) {
    for (double value : v) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const FuzzedHierarchy hierarchy = fuzzHierarchy(data);
    const std::vector<HierarchyLevel>& plain = hierarchy.plain;
    const size_t first = hierarchy.firstOrder;
    FuzzCall call;
    call.add(hierarchy.array);
    std::vector<double> b, x0;
    for (size_t i = 0; i < first; ++i) {
        b.push_back(fuzzValue(data));
        x0.push_back(data.ConsumeBool() ? 0.0 : fuzzValue(data));
    }
    call.add(standin::makeDoubles(b, data.ConsumeBool()));
    call.add(standin::makeDoubles(x0));
    static const double tolerances[] = {1e-8, 1e-3, 0.5, 2.0, 1e-300, 0.0, -1e-8, HUGE_VAL, NAN};
    const double tolerance = data.PickValueInArray(tolerances);
    const int32_t maxIterations = data.ConsumeIntegralInRange<int32_t>(0, 4);
    call.add(standin::makeScalar(tolerance));
    call.add(standin::makeScalar(maxIterations));
    const bool verbose = data.ConsumeBool();
    if (verbose || data.ConsumeBool()) {
        call.add(standin::makeScalar(verbose ? 1 : 0));
    }
    const size_t argumentCount = call.arguments.size();
    const HierarchyFault fault = damageHierarchy(data, hierarchy.array, plain);
    call.perturb(data, 5);

    const standin::CallOutcome outcome = callAndCheck(mexFunction, call, "multilevelSolve");
    bool asBuilt = call.arguments.size() == argumentCount && call.nlhs <= 5;
    for (size_t a = 0; a < call.arguments.size() && asBuilt; ++a) {
        asBuilt = call.arguments[a] == call.owned[a];
    }
    if (!asBuilt) {
        standin::destroyAll(outcome.results);
        return 0;
    }
    // The gateway's order of checks: H(1).A's order, b and x0, tol, then the
    // rest of the hierarchy.
    std::string expectedError;
    if (fault.operatorResized && fault.level == 0) {
        expectedError = "multilevelSolve:badSize";
    } else if (!allFinite(b) || !allFinite(x0)) {
        expectedError = "multilevelSolve:badVector";
    } else if (!(tolerance > 0)) {
        expectedError = "multilevelSolve:badScalar";
    } else if (fault.damaged) {
        expectedError = "multilevelSolve:badHierarchy";
    }
    if (!expectedError.empty()) {
        require(outcome.failed && outcome.identifier == expectedError,
                "a faulty call not reported as such");
        return 0;
    }
    const char shape = static_cast<char>(std::toupper(hierarchy.cycle[0]));
    const coarsen::reference::SolveResult expected =
        coarsen::reference::solve(plain, shape, b, x0, tolerance, maxIterations);
    if (hasZeroGaussSeidelDiagonal(plain) && expected.cycles > 0) {
        require(outcome.failed && outcome.identifier == "multilevelSolve:badDiagonal",
                "a zero or missing diagonal not reported");
        return 0;
    }
    require(!outcome.failed, "a valid call failed");
    const std::vector<std::vector<double>> values = {expected.x,
                                                     {static_cast<double>(expected.flag)},
                                                     {expected.relativeResidual},
                                                     {static_cast<double>(expected.iterations)},
                                                     expected.residualNorms};
    for (size_t k = 0; k < outcome.results.size(); ++k) {
        const std::vector<double> result = standin::doublesOf(outcome.results[k]);
        require(result.size() == values[k].size() && mxGetN(outcome.results[k]) == 1,
                "a result not a column of its length");
        for (size_t i = 0; i < result.size(); ++i) {
            require(sameValue(result[i], values[k][i]), "a result differs from the plain solve");
        }
    }
    require(verbose == !outcome.printed.empty() || expected.iterations == 0,
            "iterations printed without verbose, or not printed with it");
    standin::destroyAll(outcome.results);
    return 0;
}
