function M = amgPreconditioner(H, cycle)
%AMGPRECONDITIONER  A multilevel cycle as a preconditioner for pcg, gmres or minres.
%   M = AMGPRECONDITIONER(H) is a function handle that applies one cycle of
%   the hierarchy H (from AMGSETUP) to a vector, M(r) ~ A \ r, in the form
%   pcg, gmres, minres, bicgstab and the other Krylov methods take as their
%   preconditioner argument. They need an operator that is fixed (the same
%   linear map at every call) and, for pcg and minres, symmetric: the
%   handle applies a V-cycle for a hierarchy set up with 'cycle', 'V', and
%   for the default K-cycle its fixed form, the W-cycle (two coarse
%   corrections on each level, the second on the residual the first left;
%   see AMGCYCLE). For a hierarchy set up with 'nonsymmetric' both are
%   fixed but not symmetric: use gmres or bicgstab.
%
%   M = AMGPRECONDITIONER(H, CYCLE) applies the cycle CYCLE instead: 'V',
%   'W', or 'K' (which varies with its input: only for flexible methods).
%
%   Errors (identifier amgPreconditioner:<reason>): nargin, badHierarchy,
%   badCycle.
%
%   Example:
%     A = gallery('poisson', 200);
%     b = ones(size(A, 1), 1);
%     M = amgPreconditioner(amgSetup(A));
%     [x, flag, relres, iter] = pcg(A, b, 1e-8, 100, M);   % about 10 iterations
%
%   See also amgSetup, amgSolve, amgCycle, pcg, gmres, minres.

  if nargin < 1 || nargin > 2
    error('amgPreconditioner:nargin', 'amgPreconditioner: expected 1 or 2 arguments, got %d', nargin);
  end
  checkHierarchy(H, 'amgPreconditioner');
  if nargin < 2
    if strcmp(H(1).options.cycle, 'V')
      cycle = 'V';
    else
      cycle = 'W';
    end
  end
  if ~ischar(cycle) || ~any(strcmpi(cycle, {'V', 'W', 'K'}))
    error('amgPreconditioner:badCycle', 'amgPreconditioner: the cycle must be ''V'', ''W'' or ''K''');
  end
  cycle = upper(cycle);
  M = @(r) amgCycle(H, r, cycle);
end
