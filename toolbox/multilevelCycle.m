%MULTILEVELCYCLE  One multilevel cycle of a hierarchy, compiled.
%   Z = MULTILEVELCYCLE(H, R) applies one cycle of the hierarchy H (from
%   AMGSETUP), of the kind H(1).options.cycle names, to the residual R,
%   starting from zero, as AMGCYCLE defines it; Z is a column of
%   N = size(H(1).A, 1) elements. Z = MULTILEVELCYCLE(H, R, CYCLE) names the
%   cycle, 'V', 'K' or 'W' (either case). AMGCYCLE calls it; call it
%   directly only where AMGCYCLE's argument handling is not wanted.
%
%   It reads H's fields in place (A, transposed, aggregate, coarseSize,
%   prolongation where the level holds one, options.smoother,
%   options.sweeps and, at the first level with one, solver) and takes every working vector of every level once per call.
%   Every sum has one order, so that Z is the same bits on every machine:
%   every residual r - A * x of a level in one of two orders: where more
%   than half of the entries off the diagonal in the level's columns 1, 17,
%   33, ... of A lie more than 1024 rows from it (a numbering without
%   locality), t = r, then over A's
%   columns j descending, t(i) = t(i) - A(i, j) * x(j) for its rows i
%   ascending; elsewhere row by row, t(i) = r(i), then t(i) = t(i) -
%   A(i, j) * x(j) over row i's entries j ascending (row i of A read as
%   column i, of A on a symmetric level and of H(level).transposed on
%   another); the products A * c and A * d of the K-cycle's coarse steps,
%   and A * x of the W-cycle's first cycle, taken as r - s, s the residual
%   that the cycle of c, d or x left (as its last sweep forms it); dot
%   products from 0
%   over ascending indices; restriction to the aggregates from 0 over the
%   unknowns in ascending order, or, on a level with a prolongation P,
%   c(j) = P(:, j)' * t from 0 over column j's stored rows ascending, and
%   the prolongation y = P * c over P's columns ascending, rows ascending
%   within a column (y(i) = y(i) + P(i, j) * c(j) from y = 0), then added
%   to x; the smoothers as SYMMETRICGAUSSSEIDEL and
%   L1JACOBI sum, except that the first forward Gauss-Seidel pass of a
%   level's smoothing from zero leaves out the entries A(j, i) with j > i
%   (whose x(j) are still zero) instead of subtracting A(j, i) * 0, which
%   differs only in the sign of a zero; the coarsest solve 'dense' as inverse * r by columns,
%   'cholesky' as R' \ and then R \ in dot-product form (each row's
%   products taken off one at a time, ascending), 'lu' as L \ and then
%   U \ by columns. Because Octave's own dot products and dense products
%   sum in other orders, Z agrees with AMGCYCLE's Octave form to rounding,
%   not bit for bit. Ctrl-C stops a long cycle (each level's visit polls).
%
%   Errors (identifier multilevelCycle:<reason>): nargin, nargout,
%   badHierarchy (a field missing, or of the wrong class, size or value;
%   the message names H(level).field), badClass (R not real full double),
%   badSize (R not holding N elements), badCycle, badDiagonal (Gauss-Seidel
%   met a zero or missing diagonal entry: H(level).A(i,i)), outOfMemory,
%   interrupted.
%
%   Example:
%     A = gallery('poisson', 100);
%     H = amgSetup(A, 'coarsest', 100);
%     r = ones(size(A, 1), 1);
%     z = multilevelCycle(H, r, 'K');
%     norm(r - A * z) / norm(r)          % well below 1
%
%   See also amgCycle, amgSetup, amgSolve.
