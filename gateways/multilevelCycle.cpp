// multilevelCycle: z = multilevelCycle(H, r) or multilevelCycle(H, r, cycle)
//
// One cycle of the hierarchy H of amgSetup applied to r, from zero, as
// amgCycle defines it: the levels' operators, aggregates, smoothers and the
// coarsest level's factors read straight from H's fields, every working
// vector allocated once per call (see multilevel_cycle.hpp for the order
// of every sum). `cycle` is 'V', 'K' or 'W' (either case; default
// H(1).options.cycle). The result is a column of n = size(H(1).A, 1)
// elements.
#include <vector>

#include "gateway.hpp"
#include "hierarchy_argument.hpp"
#include "interrupt_poll.hpp"
#include "mex.h"
#include "multilevel_cycle.hpp"

namespace {

using namespace coarsen;

constexpr const char* usage = "z = multilevelCycle(H, r, cycle)";

void runCycle(const Gateway& gateway) {
    if (gateway.nrhs < 2 || gateway.nrhs > 3) {
        failCall(gateway, "nargin", "expected 2 or 3 arguments, got %d. Usage: %s", gateway.nrhs,
                 usage);
    }
    requireResultCount(gateway, 1, usage);
    const Hierarchy h{gateway, gateway.prhs[0]};
    const HierarchyMatrix first = readFirstOperator(h);
    const DoubleArray r = readDoubleArray(gateway, 1, "r");
    requireExactly(gateway, "r", r.count, first.n, "n, the order of H(1).A");
    const CycleShape shape =
        readShape(gateway, gateway.nrhs == 3 ? gateway.prhs[2]
                                             : h.subfield(0, "options", "cycle", "options.cycle"));
    // The result first: no host call that could leave by longjmp follows,
    // so the working memory below is always released.
    double* z =
        createDoubleResult(gateway, 0, static_cast<size_t>(first.n), 1, ResultFill::undefined);
    const std::vector<HierarchyLevel> levels = readLevels(h, first.n);
    InterruptCheck interrupt = hostInterruptCheck();
    try {
        multilevelCycle(levels, shape, r.data, z, interrupt);
    } catch (const CycleBadDiagonal& bad) {
        failBadDiagonal(gateway, bad);
    }
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"multilevelCycle", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { runCycle(gateway); });
}
