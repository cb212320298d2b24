function x = amgCycleReference(H, r, cycle)
%AMGCYCLEREFERENCE  amgCycle's Octave form: one cycle of the hierarchy H
%   applied to R, level by level in Octave's own operations (its products
%   and dot products, a fresh vector for each result), the smoothers
%   through their modules. multilevelCycle must agree with it to rounding.
  if nargin < 2 || nargin > 3
    error('amgCycleReference:nargin', 'amgCycleReference: expected 2 or 3 arguments, got %d', nargin);
  end
  if nargin < 3
    cycle = H(1).options.cycle;
  end
  if ~ischar(cycle) || ~any(strcmpi(cycle, {'V', 'K', 'W'}))
    error('amgCycleReference:badCycle', 'amgCycleReference: the cycle must be ''V'', ''K'' or ''W''');
  end
  x = cycleAt(H, 1, r(:), upper(cycle));
end

function x = cycleAt(H, level, r, cycle)
  entry = H(level);
  if ~isempty(entry.solver)
    x = coarsestSolve(entry.solver, r);
    return;
  end
  A = entry.A;
  x = smooth(entry, r, zeros(size(r)));
  nc = entry.coarseSize;
  aggregate = entry.aggregate;
  % The restriction P.' * residual: by the level's prolongation where it
  % holds one, else as sums over the aggregates, in the order of the
  % unknowns (the compiled cycle sums the residual by rows or over A's
  % columns in descending order, and takes the coarse steps' products A * c
  % from the residuals its cycles leave; Octave's products sum their own
  % way).
  smoothed = isfield(entry, 'prolongation') && ~isempty(entry.prolongation);
  if smoothed
    coarseR = entry.prolongation.' * (r - A * x);
  else
    coarseR = accumarray(aggregate, r - A * x, [nc, 1]);
  end
  if cycle == 'V' || ~isempty(H(level + 1).solver)
    coarseX = cycleAt(H, level + 1, coarseR, cycle);
  elseif cycle == 'W'
    coarseX = cycleAt(H, level + 1, coarseR, cycle);
    coarseX = coarseX + cycleAt(H, level + 1, coarseR - H(level + 1).A * coarseX, cycle);
  elseif isempty(entry.transposed)
    coarseX = conjugateSteps(H, level + 1, coarseR);
  else
    coarseX = residualSteps(H, level + 1, coarseR);
  end
  if smoothed
    x = x + entry.prolongation * coarseX;
  else
    x = x + coarseX(aggregate);
  end
  x = smooth(entry, r, x);
end

function x = conjugateSteps(H, level, r)
  % One or two flexible CG steps on H(level).A * x = r, each preconditioned
  % by the level's K-cycle, from a zero start.
  A = H(level).A;
  c = cycleAt(H, level, r, 'K');
  v = A * c;
  rho1 = c.' * v;
  alpha1 = c.' * r;
  if ~(rho1 > 0)
    x = c;   % nothing to minimise along c (a zero or null-space residual)
    return;
  end
  rest = r - (alpha1 / rho1) * v;
  if rest.' * rest <= 0.0625 * (r.' * r)   % |rest| <= |r| / 4
    x = (alpha1 / rho1) * c;
    return;
  end
  d = cycleAt(H, level, rest, 'K');
  w = A * d;
  gamma = d.' * v;
  beta = d.' * w;
  alpha2 = d.' * rest;
  rho2 = beta - gamma * gamma / rho1;
  if ~(rho2 > 0)
    x = (alpha1 / rho1) * c;
    return;
  end
  x = (alpha1 / rho1 - gamma * alpha2 / (rho1 * rho2)) * c + (alpha2 / rho2) * d;
end

function x = residualSteps(H, level, r)
  % The same for a non-symmetric operator: one or two steps that minimise
  % the residual's norm over the cycle's corrections (GCR).
  A = H(level).A;
  c = cycleAt(H, level, r, 'K');
  v = A * c;
  vv = v.' * v;
  if ~(vv > 0)
    x = c;
    return;
  end
  alpha1 = (v.' * r) / vv;
  rest = r - alpha1 * v;
  x = alpha1 * c;
  if rest.' * rest <= 0.0625 * (r.' * r)
    return;
  end
  d = cycleAt(H, level, rest, 'K');
  w = A * d;
  projection = (v.' * w) / vv;
  w = w - projection * v;
  d = d - projection * c;
  ww = w.' * w;
  if ww > 0
    x = x + ((w.' * rest) / ww) * d;
  end
end

function x = smooth(entry, b, x)
  sweeps = entry.options.sweeps;
  if strcmp(entry.options.smoother, 'gs')
    if isempty(entry.transposed)
      x = symmetricGaussSeidel(entry.A, b, x, sweeps);
    else
      x = symmetricGaussSeidel(entry.transposed, b, x, sweeps);
    end
  else
    x = l1Jacobi(entry.A, b, x, sweeps);
  end
end

function x = coarsestSolve(solver, r)
  switch solver.kind
    case 'dense'
      x = solver.inverse * r;
    case 'cholesky'
      x = zeros(size(r));
      x(solver.q) = solver.R \ (solver.Rt \ r(solver.q));
    otherwise
      x = zeros(size(r));
      x(solver.q) = solver.U \ (solver.L \ r(solver.p));
  end
end
