%MULTILEVELSOLVE  The whole multilevel solve of A * x = b in one compiled call.
%   [X, FLAG, RELRES, ITER, RESVEC] = MULTILEVELSOLVE(H, B, X0, TOL, MAXIT)
%   solves A * X = B, A = H(1).A, for the hierarchy H of AMGSETUP, from the
%   start X0, with one cycle of the kind H(1).options.cycle names per
%   iteration (MULTILEVELCYCLE's cycle) inside flexible conjugate gradients
%   for a symmetric H(1).A, or flexible GMRES restarted every 30 iterations
%   where H(1).transposed is not empty (set up with 'nonsymmetric'), to a
%   relative residual norm(B - A * X) / norm(B) of TOL in at most MAXIT
%   iterations. AMGSOLVE calls it; call it directly only where
%   AMGSOLVE's argument handling is not wanted.
%   MULTILEVELSOLVE(H, B, X0, TOL, MAXIT, VERBOSE) with VERBOSE true prints
%   each iteration's relative residual as it is reached.
%
%   Flexible CG: r = B - A * X; each iteration z = cycle(r), whose last
%   sweep also leaves s = r - A * z, so that w = r - s stands for A * z
%   without a product of its own; after the first iteration z is made
%   A-conjugate to the previous direction p, c = (z' * q) / rho,
%   p = z - c * p and q = w - c * q (A * p), else p = z and q = w; then
%   rho = p' * q, alpha = (p' * r) / rho, X = X + alpha * p,
%   r = r - alpha * q. When the updated residual reaches TOL * norm(B) the
%   true one is computed, and the solve goes on from it unless it is below
%   the target too. The results are pcg's: FLAG 0 converged, 1 MAXIT
%   iterations done, 2 the cycle gave values that are not finite, 3
%   stagnated (a step below X's rounding), 4 rho zero or not finite; RELRES
%   the true relative residual of the X returned; ITER the iterations;
%   RESVEC (ITER + 1 elements) the updated residual norms, before the first
%   iteration and after each. On a FLAG other than 0, X is the iterate of
%   the smallest updated residual where its true residual is smaller than
%   the last one's.
%
%   Flexible GMRES: from r = B - A * X and beta = norm(r), each restart
%   keeps the directions v (v(:, 1) = r / beta) and their cycles z; step j
%   forms w = A * z(:, j) as v(:, j) - s (s the residual v(:, j) -
%   A * z(:, j) that the cycle leaves), makes it orthogonal to v(:, 1:j) one at a time
%   (modified Gram-Schmidt), keeps the Hessenberg column and reduces it by
%   plane rotations, the residual of the least-squares problem being the
%   step's RESVEC entry; the restart ends after 30 steps, at a zero new
%   column norm or at TOL, and X = X + z * y for the triangle's solution y.
%   FLAG as above (3 does not occur); X is the last iterate.
%
%   For B = 0, X = 0 with FLAG 0 and RELRES 0.
%
%   Every working vector is allocated once (for GMRES the 31 directions and
%   30 cycles of a restart). The hierarchy's values are read in place; its
%   column offsets and row indices, 64-bit integers in Octave's sparse
%   matrices, are copied once per call to 32 bits (where every level holds
%   fewer than 2^31 entries), so that every cycle streams a quarter fewer
%   bytes: working memory of half the hierarchy's index arrays, 4 bytes
%   for every entry and column of its matrices (32 MB for the 2-D Poisson
%   problem of 10^6 unknowns, whose A takes 80 MB), and 12 bytes for every
%   unknown of a level of Gauss-Seidel sweeps of at most 2^18 unknowns or
%   without locality, each row's diagonal found once with its reciprocal
%   (4 MB there), freed when the call returns.
%   Every
%   sum has one order, so that the results are the same bits on every
%   machine (and the same with the copy as without it):
%   A * x (of the first and the true residuals) over A's columns
%   ascending, rows ascending within a column; dot
%   products and norms from 0 over ascending indices (a norm the square
%   root of the vector's dot product with itself); the rotations as
%   (c * p + s * q, c * q - s * p) with c and s from the scaled square root
%   of a^2 + b^2; the triangle solved from its last row up, products taken
%   off in ascending order; z * y from 0 over the directions in order; the
%   cycle as MULTILEVELCYCLE sums. Octave's own dot products sum in other orders, so
%   the results agree with the same method written in Octave to rounding.
%   Ctrl-C stops the solve (polled before every iteration and inside every
%   cycle).
%
%   Errors (identifier multilevelSolve:<reason>): nargin, nargout,
%   badHierarchy (as MULTILEVELCYCLE's), badClass (B or X0 not real full
%   double), badSize (B or X0 not of N elements), badVector (B or X0 not
%   finite), badScalar (TOL not positive, MAXIT not a count of 0 or more,
%   VERBOSE not a real logical or double scalar), badCycle, badDiagonal,
%   outOfMemory, interrupted.
%
%   Example:
%     A = gallery('poisson', 100);
%     H = amgSetup(A);
%     b = A * ones(size(A, 1), 1);
%     [x, flag, relres, iter] = multilevelSolve(H, b, zeros(size(b)), 1e-8, 50);
%     % flag 0, relres below 1e-8
%
%   See also amgSolve, multilevelCycle, amgSetup, pcg.
