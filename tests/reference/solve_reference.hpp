// The solve's flexible CG and flexible GMRES written out as amgSolve's
// Octave form reads, over the plain cycle, with a fresh vector for every intermediate result and
// every sum in the documented order.
#pragma once

#include <cstdint>
#include <vector>

#include "cycle_reference.hpp"

namespace coarsen::reference {

/// What the solve returns, as pcg shapes it.
struct SolveResult {
    std::vector<double> x;
    int flag = 1;
    int32_t iterations = 0;
    double relativeResidual = 0.0;
    std::vector<double> residualNorms;
    bool bestReturned = false;  ///< the best iterate replaced the last one
    int32_t cycles = 0;         ///< cycles applied
};

/// A x = b, A = levels[0].a, from x0, one cycle of `shape` per iteration,
/// to |b - A x| <= tolerance * |b| in at most maxIterations: flexible
/// GMRES(30) when the first level keeps its transpose, else flexible CG,
/// each as multilevel_solve.hpp writes it.
SolveResult solve(const std::vector<HierarchyLevel>& levels, char shape,
                  const std::vector<double>& b, const std::vector<double>& x0, double tolerance,
                  int32_t maxIterations);

}  // namespace coarsen::reference
