function [x, flag, relres, iter, resvec] = amgSolve(H, b, tol, maxit, x0)
%AMGSOLVE  Solve A * x = b with a multilevel hierarchy.
%   X = AMGSOLVE(H, B) solves A * X = B for the hierarchy H of AMGSETUP
%   (A = H(1).A, or H(1).A = A(H(1).order, H(1).order) where amgSetup took
%   a breadth-first order: B and X are then permuted in and out here), to a relative residual norm(B - A * X) / norm(B) of 1e-8 in
%   at most 100 iterations. Each iteration applies one cycle (AMGCYCLE) of
%   the kind H was set up with inside an outer Krylov method that accepts
%   a cycle depending on its input, as the K-cycle does: flexible
%   conjugate gradients (each direction made conjugate to the one before)
%   for a symmetric A, flexible GMRES restarted every 30 iterations for a
%   hierarchy set up with 'nonsymmetric'.
%
%   X = AMGSOLVE(H, B, TOL, MAXIT, X0) sets the tolerance, the most
%   iterations and the starting vector (empty for the defaults 1e-8, 100
%   and zeros).
%
%   The solve runs compiled (MULTILEVELSOLVE: the whole solve in one call,
%   every sum in one order, so its results are the same bits on every
%   machine). For the call it takes, besides a few vectors of N, a 32-bit
%   copy of the hierarchy's column offsets and row indices (4 bytes for
%   every entry and column of its matrices, a quarter of their memory;
%   32 MB for the 2-D Poisson problem of 10^6 unknowns), which makes each
%   cycle read fewer bytes.
%
%   [X, FLAG, RELRES, ITER, RESVEC] = AMGSOLVE(...) also returns, as pcg
%   does:
%     FLAG    0: converged to TOL; 1: MAXIT iterations without converging;
%             2: the cycle returned values that are not finite; 3:
%             stagnated (an iteration changed X by less than its rounding);
%             4: a scalar of the method became zero or not finite;
%     RELRES  norm(B - A * X) / norm(B) of the X returned (computed anew);
%     ITER    the iterations done;
%     RESVEC  the residual norm before the first iteration and after each,
%             as the method updates it.
%   Without FLAG among the results, a failure to converge is reported by a
%   warning (amgSolve:notConverged). When flexible CG does not converge, X
%   is the iterate of the smallest residual; flexible GMRES, whose
%   residual does not grow, returns its last iterate. For B = 0 the result
%   is X = 0.
%
%   For a singular A (the Laplacian of a connected graph), B must lie in
%   A's range (for a graph Laplacian: sum(B) = 0) for the residual to fall.
%
%   With the option 'verbose' of AMGSETUP, every iteration prints its
%   residual.
%
%   Errors (identifier amgSolve:<reason>): nargin, badHierarchy, badVector,
%   badTolerance, badMaxit; and those of multilevelSolve (a hierarchy not
%   as amgSetup makes it, a zero diagonal met by Gauss-Seidel, Ctrl-C).
%
%   Example:
%     A = gallery('poisson', 300);                % 90,000 unknowns
%     b = A * ones(size(A, 1), 1);
%     H = amgSetup(A);
%     [x, flag, relres, iter] = amgSolve(H, b, 1e-8, 50);
%     % flag 0, relres below 1e-8, iter about 10
%
%   See also amgSetup, amgPreconditioner, amgCycle, multilevelSolve, pcg.

  if nargin < 2 || nargin > 5
    error('amgSolve:nargin', 'amgSolve: expected 2 to 5 arguments, got %d', nargin);
  end
  checkHierarchy(H, 'amgSolve');
  A = H(1).A;
  n = size(A, 1);
  if ~isnumeric(b) || ~isreal(b) || ~isvector(b) || numel(b) ~= n
    error('amgSolve:badVector', 'amgSolve: b must be a real vector of %d elements', n);
  end
  b = full(double(b(:)));
  if nargin < 3 || isempty(tol)
    tol = 1e-8;
  end
  if nargin < 4 || isempty(maxit)
    maxit = 100;
  end
  if ~isnumeric(tol) || ~isreal(tol) || ~isscalar(tol) || ~(tol > 0)
    error('amgSolve:badTolerance', 'amgSolve: tol must be a positive scalar');
  end
  if ~isnumeric(maxit) || ~isreal(maxit) || ~isscalar(maxit) || ~(maxit >= 0) || maxit ~= fix(maxit)
    error('amgSolve:badMaxit', 'amgSolve: maxit must be a whole number, 0 or more');
  end
  if nargin < 5 || isempty(x0)
    x = zeros(n, 1);
  else
    if ~isnumeric(x0) || ~isreal(x0) || ~isvector(x0) || numel(x0) ~= n
      error('amgSolve:badVector', 'amgSolve: x0 must be a real vector of %d elements', n);
    end
    x = full(double(x0(:)));
  end
  if ~all(isfinite(b)) || ~all(isfinite(x))
    error('amgSolve:badVector', 'amgSolve: b and x0 must hold finite values');
  end

  verbose = H(1).options.verbose;
  order = hierarchyOrder(H);   % the levels' numbering, or [] for A's own
  if ~isempty(order)
    b = b(order);
    x = x(order);
  end
  % The whole solve in one compiled call (maxit beyond 2^31 - 1 is no limit
  % that a solve could reach).
  [x, flag, relres, iter, resvec] = multilevelSolve(H, b, x, tol, min(maxit, 2^31 - 1), verbose);
  if ~isempty(order)
    x(order) = x;
  end
  if verbose
    fprintf('amgSolve: flag %d after %d iterations, relative residual %.3e\n', flag, iter, relres);
  end
  if nargout < 2 && flag ~= 0
    warning('amgSolve:notConverged', ...
            'amgSolve: stopped with flag %d after %d iterations at relative residual %.3e', ...
            flag, iter, relres);
  end
end
