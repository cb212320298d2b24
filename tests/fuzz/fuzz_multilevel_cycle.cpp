// Fuzzes multilevelCycle through the stand-in host: hierarchies of one to
// three small levels of any values (fuzz_hierarchy.hpp), often with one
// fault put in. A hierarchy as built gives the plain cycle's bits, or
// badDiagonal exactly when a Gauss-Seidel level has a zero or missing
// diagonal; one with a fault gives badHierarchy.
#include <cctype>
#include <string>
#include <vector>

#include "cycle_reference.hpp"
#include "fuzz_hierarchy.hpp"

using namespace coarsen::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const FuzzedHierarchy hierarchy = fuzzHierarchy(data);
    const std::vector<HierarchyLevel>& plain = hierarchy.plain;
    const size_t first = hierarchy.firstOrder;
    const char* cycle = hierarchy.cycle;
    FuzzCall call;
    call.add(hierarchy.array);
    std::vector<double> r;
    for (size_t i = 0; i < first; ++i) {
        r.push_back(fuzzValue(data));
    }
    call.add(standin::makeDoubles(r, data.ConsumeBool()));
    const bool named = data.ConsumeBool();
    if (named) {
        call.add(standin::makeString(cycle));
    }
    const HierarchyFault fault = damageHierarchy(data, hierarchy.array, plain);
    // H(1).A's order is checked against r first.
    const std::string expectedError = fault.operatorResized && fault.level == 0
                                          ? "multilevelCycle:badSize"
                                          : "multilevelCycle:badHierarchy";
    call.perturb(data, 1);

    const standin::CallOutcome outcome = callAndCheck(mexFunction, call, "multilevelCycle");
    const size_t expectedCount = named ? 3 : 2;
    bool asBuilt = call.arguments.size() == expectedCount && call.nlhs <= 1;
    for (size_t a = 0; a < call.arguments.size() && asBuilt; ++a) {
        asBuilt = call.arguments[a] == call.owned[a];
    }
    if (!asBuilt) {
        standin::destroyAll(outcome.results);
        return 0;
    }
    if (fault.damaged) {
        require(outcome.failed && outcome.identifier == expectedError,
                "a faulty hierarchy not reported as such");
        return 0;
    }
    const bool zeroDiagonal = hasZeroGaussSeidelDiagonal(plain);
    if (zeroDiagonal) {
        require(outcome.failed && outcome.identifier == "multilevelCycle:badDiagonal",
                "a zero or missing diagonal not reported");
        return 0;
    }
    require(!outcome.failed, "a valid call failed");
    const std::vector<double> z = standin::doublesOf(outcome.results[0]);
    require(z.size() == first && mxGetN(outcome.results[0]) == 1, "not a column of n elements");
    coarsen::reference::StepCounts counts;
    const std::vector<double> expected = coarsen::reference::multilevelCycle(
        plain, static_cast<char>(std::toupper(cycle[0])), r, counts);
    for (size_t i = 0; i < first; ++i) {
        require(sameValue(z[i], expected[i]), "an element differs from the plain cycle");
    }
    standin::destroyAll(outcome.results);
    return 0;
}
