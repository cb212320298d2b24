function x = amgCycle(H, r, cycle)
%AMGCYCLE  One multilevel cycle of a hierarchy: an approximate solution of A * x = r.
%   X = AMGCYCLE(H, R) applies one cycle of the hierarchy H (from
%   AMGSETUP), of the kind H was set up with, to the residual R, starting
%   from zero: on each level the smoother, the restriction of the residual
%   to the aggregates (their sums; P' * residual on a level that holds a
%   prolongation matrix P), the coarse correction, its prolongation (each
%   unknown takes its aggregate's value; P * correction) and the smoother
%   again; the coarsest level is solved directly.
%
%   X = AMGCYCLE(H, R, CYCLE) chooses the cycle:
%     'V'  one coarse correction per level: a fixed, linear and symmetric
%          operator (for a symmetric A);
%     'K'  on each coarse level one or two steps of a Krylov method whose
%          preconditioner is the next level's cycle: flexible CG steps for
%          a symmetric A, minimal-residual steps otherwise; the second step
%          only where the first left more than a quarter of the residual.
%          It depends on R nonlinearly, so the outer method must be
%          flexible (as AMGSOLVE's is);
%     'W'  two coarse corrections per level, the second on the residual the
%          first left: the fixed form of the K-cycle, linear and symmetric.
%   Gauss-Seidel sweeps forward then backward, so that the cycles 'V' and
%   'W' are symmetric.
%
%   The cycle runs compiled (MULTILEVELCYCLE), reading H's fields in place,
%   with every sum in one order: the result is the same bits on every
%   machine. R may be any real numeric vector or array of N elements; X is
%   a column. Where AMGSETUP took a breadth-first order (H(1).order), R is
%   permuted into the levels' numbering and X back out of it.
%
%   Example:
%     A = gallery('poisson', 100);
%     H = amgSetup(A);
%     r = ones(size(A, 1), 1);
%     x = amgCycle(H, r, 'V');
%     norm(r - A * x) / norm(r)          % well below 1
%
%   Errors (identifier amgCycle:<reason>): nargin, badHierarchy, badCycle;
%   and those of multilevelCycle (levels not as amgSetup makes them, R not
%   of N elements).
%
%   See also amgSetup, amgSolve, amgPreconditioner.

  if nargin < 2 || nargin > 3
    error('amgCycle:nargin', 'amgCycle: expected 2 or 3 arguments, got %d', nargin);
  end
  checkHierarchy(H, 'amgCycle');
  if nargin < 3
    cycle = H(1).options.cycle;
  end
  if ~ischar(cycle) || ~any(strcmpi(cycle, {'V', 'K', 'W'}))
    error('amgCycle:badCycle', 'amgCycle: the cycle must be ''V'', ''K'' or ''W''');
  end
  r = r(:);
  if ~isa(r, 'double') || issparse(r)
    r = full(double(r));
  end
  order = hierarchyOrder(H);   % the levels' numbering, or [] for A's own
  if ~isempty(order) && numel(r) == numel(order)
    x = zeros(numel(r), 1);
    x(order) = multilevelCycle(H, r(order), upper(cycle));
  else
    % (an R of the wrong size gets multilevelCycle's error, naming it)
    x = multilevelCycle(H, r, upper(cycle));
  end
end
