// multilevelSolve: [x, flag, relres, iter, resvec] =
//                      multilevelSolve(H, b, x0, tol, maxit, verbose)
//
// The whole solve of A x = b, A = H(1).A, on the hierarchy H of amgSetup in
// one call: flexible CG (flexible GMRES(30) where H(1).transposed is not
// empty) around the cycle that H(1).options.cycle names, the hierarchy
// read in place as multilevelCycle reads it (the core runs on a 32-bit
// copy of its offsets and rows where they fit), every working vector
// allocated once (see multilevel_solve.hpp for the method and the order of
// every sum). x0 is the start; verbose (optional, default false)
// prints every iteration's relative residual. The results are shaped as
// pcg shapes them: x a column of n, flag, relres and iter scalars, resvec
// a column of iter + 1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gateway.hpp"
#include "hierarchy_argument.hpp"
#include "interrupt_poll.hpp"
#include "mex.h"
#include "multilevel_solve.hpp"

namespace {

using namespace coarsen;

constexpr const char* usage =
    "[x, flag, relres, iter, resvec] = multilevelSolve(H, b, x0, tol, maxit, verbose)";

// The residual norms, alive while resvec is created after the solve: kept
// at module level (see ModuleWorkspaceRelease).
struct SolveWorkspace {
    SolveOutcome outcome;
};
void releaseWorkspace(SolveWorkspace& workspace) { workspace = SolveWorkspace{}; }
SolveWorkspace callWorkspace;

void printIteration(int32_t iteration, double relativeResidual) {
    mexPrintf("multilevelSolve: iteration %d, relative residual %.3e\n", iteration,
              relativeResidual);
}

// A real full double vector of n finite elements.
const double* readFiniteVector(const Gateway& gateway, int position, const char* name, int32_t n) {
    const DoubleArray vector = readDoubleArray(gateway, position, name);
    requireExactly(gateway, name, vector.count, n, "n, the order of H(1).A");
    for (size_t i = 0; i < vector.count; ++i) {
        if (!std::isfinite(vector.data[i])) {
            failCall(gateway, "badVector", "%s(%zu) = %g is not finite", name, i + 1,
                     vector.data[i]);
        }
    }
    return vector.data;
}

// verbose: a real logical or double scalar, true when nonzero.
bool readSwitch(const Gateway& gateway, int position, const char* name) {
    const mxArray* value = gateway.prhs[position];
    if (!(mxIsLogical(value) || mxIsDouble(value)) || mxIsComplex(value) || mxIsSparse(value) ||
        mxGetNumberOfElements(value) != 1) {
        failCall(gateway, "badScalar", "%s must be a real logical or double scalar, got a %s array",
                 name, describeArray(value).c_str());
    }
    if (mxIsLogical(value)) {
        return *mxGetLogicals(value) != 0;
    }
    return *mxGetPr(value) != 0.0;
}

void runSolve(const Gateway& gateway) {
    if (gateway.nrhs < 5 || gateway.nrhs > 6) {
        failCall(gateway, "nargin", "expected 5 or 6 arguments, got %d. Usage: %s", gateway.nrhs,
                 usage);
    }
    requireResultCount(gateway, 5, usage);
    const Hierarchy h{gateway, gateway.prhs[0]};
    const HierarchyMatrix first = readFirstOperator(h);
    const int32_t n = first.n;
    const double* b = readFiniteVector(gateway, 1, "b", n);
    const double* x0 = readFiniteVector(gateway, 2, "x0", n);
    SolveSettings settings;
    settings.tolerance = readDouble(gateway, 3, "tol");
    if (!(settings.tolerance > 0)) {
        failCall(gateway, "badScalar", "tol = %g must be positive", settings.tolerance);
    }
    settings.maxIterations = readCount(gateway, 4, "maxit");
    if (settings.maxIterations < 0) {
        failCall(gateway, "badScalar", "maxit = %d must not be negative", settings.maxIterations);
    }
    if (gateway.nrhs == 6 && readSwitch(gateway, 5, "verbose")) {
        settings.report = printIteration;
    }
    const CycleShape shape = readShape(gateway, h.subfield(0, "options", "cycle", "options.cycle"));

    // Every result but resvec first, before any working memory is taken: no
    // host call that could leave by longjmp follows until the solve is over
    // and only the module-level norms are left.
    const int results = std::max(gateway.nlhs, 1);
    double* x = createDoubleResult(gateway, 0, static_cast<size_t>(n), 1, ResultFill::undefined);
    double* scalars[3] = {nullptr, nullptr, nullptr};  // flag, relres, iter
    for (int slot = 1; slot < std::min(results, 4); ++slot) {
        scalars[slot - 1] = createDoubleResult(gateway, slot, 1, 1);
    }
    const ModuleWorkspaceRelease<SolveWorkspace> release(callWorkspace);
    SolveOutcome& outcome = callWorkspace.outcome;
    {
        const std::vector<HierarchyLevel> levels = readLevels(h, n);
        std::copy(x0, x0 + n, x);
        InterruptCheck interrupt = hostInterruptCheck();
        try {
            multilevelSolve(levels, shape, b, x, settings, outcome, interrupt);
        } catch (const CycleBadDiagonal& bad) {
            failBadDiagonal(gateway, bad);
        }
    }
    const double values[3] = {static_cast<double>(outcome.flag), outcome.relativeResidual,
                              static_cast<double>(outcome.iterations)};
    for (int k = 0; k < 3; ++k) {
        if (scalars[k] != nullptr) {
            *scalars[k] = values[k];
        }
    }
    if (results == 5) {
        const std::vector<double>& norms = outcome.residualNorms;
        double* resvec = createDoubleResult(gateway, 4, norms.size(), 1, ResultFill::undefined);
        std::copy(norms.begin(), norms.end(), resvec);
    }
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"multilevelSolve", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { runSolve(gateway); });
}
