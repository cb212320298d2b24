// The solve of A x = b on a hierarchy, A its first level's operator: an
// outer Krylov method that accepts a preconditioner depending on its input
// (the K-cycle does), one multilevel cycle per iteration, all in one call
// with every working vector allocated once.
//
// Flexible conjugate gradients, for a hierarchy whose first level is
// symmetric (each new direction made A-conjugate to the one before):
//   r = b - A x;  norms[0] = |r|;  target = tolerance * |b|
//   repeat:
//     if norms[iter] <= target: r = b - A x (the true residual); stop with
//       flag 0 if |r| <= target, else go on from this r
//     stop (flag 1) after maxIterations iterations
//     z = cycle(r), and s = r - A z as the cycle leaves it (its residual
//       order, multilevel_cycle.hpp); stop (flag 2) unless every z(i) is
//       finite
//     w = r - s (A z without a product of its own)
//     the first iteration: p = z, q = w; after it, with
//       c = (z' q) / rho: p = z - c * p, q = w - c * q (q = A p)
//     rho = p' q; stop (flag 4) unless rho is nonzero and finite
//     alpha = (p' r) / rho;  step = alpha * p
//     stop (flag 3) if step' step <= eps^2 * (x' x) (x would not change)
//     x = x + step;  r = r - alpha * q;  norms[iter + 1] = |r|
// On a stop with flag other than 0, x is the iterate of the smallest
// updated residual when its true residual is smaller than the last
// iterate's. relativeResidual = |b - A x| / |b| for the x returned; a
// flag 0 whose relativeResidual exceeds the tolerance (rounding of the
// division) becomes flag 1. For b = 0: x = 0, flag 0, no iteration,
// norms = {0}.
//
// Flexible GMRES restarted every 30 iterations, for a hierarchy whose first
// level keeps its transpose (not symmetric); right-preconditioned, each
// preconditioned direction kept:
//   r = b - A x;  norms[0] = |r|
//   while iter < maxIterations and |r| > target: a restart of
//     m = min(30, maxIterations - iter) steps at most, from beta = |r|,
//     v(1) = r / beta, g = (beta, 0, ..., 0):
//     step j = 1, 2, ...: z(j) = cycle(v(j)), stop (flag 2) unless finite;
//       w = v(j) - s, s = v(j) - A z(j) as the cycle leaves it (A z(j)
//       without a product of its own); for i = 1..j (modified
//       Gram-Schmidt): h(i, j) = v(i)' w,
//       w = w - h(i, j) * v(i); h(j + 1, j) = |w|; iter = iter + 1;
//       the rotations of the earlier steps applied to column j, a new one
//       made from (h(j, j), h(j + 1, j)) and applied to it and to g;
//       norms[iter] = |g(j + 1)| (the least-squares residual); the restart
//       ends when h(j + 1, j) = 0 or norms[iter] <= target, else
//       v(j + 1) = w / h(j + 1, j)
//     y from the rotated triangle R y = g (back substitution); stop
//     (flag 4) unless every y(k) is finite; x = x + Z y; r = b - A x
//     (and stop after a flag 2)
//   flag 0 once |r| <= target.
//   A rotation of (a, c) with c = 0 is the identity; otherwise, with
//   t = max(|a|, |c|), rho = t * sqrt((a / t)^2 + (c / t)^2), cosine a / rho
//   and sine c / rho, (p, q) becomes (cos * p + sin * q, cos * q - sin * p)
//   and h(j, j) becomes rho. Back substitution: y(k) = (g(k) - R(k, k + 1)
//   y(k + 1) - R(k, k + 2) y(k + 2) - ...) / R(k, k), the products taken
//   off in ascending order; Z y = 0 + Z(:, 1) y(1) + Z(:, 2) y(2) + ...,
//   left to right, then x + (Z y).
// relativeResidual = |b - A x| / |b| for the last x, with flag 0 becoming
// flag 1 as above.
//
// Every sum has one order, so the result is the same bits on every machine:
//  - A x and u' v as level_products.hpp sums them; |u| = sqrt(u' u);
//  - b - A x: the product first, then b(i) - (A x)(i) for every i;
//  - every other vector update elementwise as written above, left to
//    right (r(i) - s(i), z(i) - c * p(i), w(i) - c * q(i), x(i) + step(i),
//    r(i) - alpha * q(i), v(i) - s(i), w(i) - h * v(i), w(i) / h,
//    r(i) / beta), without fused multiply-adds; eps = 2^-52;
//  - the cycle as multilevel_cycle.hpp says.
#pragma once

#include <cstdint>
#include <vector>

#include "interrupt_check.hpp"
#include "multilevel_cycle.hpp"

namespace coarsen {

/// How the solve stopped; the numbers are those of the hosts' pcg.
enum class SolveFlag : int32_t {
    converged = 0,
    iterationLimit = 1,
    cycleNotFinite = 2,
    stagnated = 3,
    breakdown = 4
};

/// What the solve asks for.
struct SolveSettings {
    double tolerance = 1e-8;      ///< on |b - A x| / |b|, > 0
    int32_t maxIterations = 100;  ///< 0 or more
    /// Called after every iteration with its number (1, 2, ...) and its
    /// updated relative residual |r| / |b|; nullptr for none.
    void (*report)(int32_t iteration, double relativeResidual) = nullptr;
};

/// What the solve found.
struct SolveOutcome {
    SolveFlag flag = SolveFlag::iterationLimit;
    int32_t iterations = 0;
    double relativeResidual = 0.0;
    std::vector<double> residualNorms;  ///< iterations + 1: |r| before the first and after each
    /// True when the solve ran on a 32-bit copy of every level's offsets
    /// and rows (narrow_levels.hpp), taken once b is nonzero, the index type
    /// is wider and every level's entry count fits.
    bool narrowIndices = false;
};

/// Solves A x = b around the cycle of `shape` over `levels` (ending with the
/// first coarsest level): flexible CG when the first level keeps no
/// transpose, flexible GMRES(30) when it does. An Index wider than 32 bits
/// is copied to a 32-bit NarrowLevels first when every level fits (the same
/// bits, a quarter fewer bytes read per entry). b and x hold n elements of
/// the first level and do not
/// overlap; x holds the start and receives the result. Polls `interrupt`
/// before every iteration (counted as n + nnz of A) and inside every cycle.
/// Throws std::bad_alloc, Interrupted or CycleBadDiagonal; x is then
/// undefined.
template <typename Index>
void multilevelSolve(const std::vector<CycleLevel<Index>>& levels, CycleShape shape,
                     const double* b, double* x, const SolveSettings& settings,
                     SolveOutcome& outcome, InterruptCheck& interrupt);

}  // namespace coarsen
