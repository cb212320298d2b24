% multilevelCycle through Octave: the cycle of amgCycle's Octave form (kept
% in reference/) to rounding on hierarchies of each kind, the result's shape,
% and the errors a user can meet.

function test_multilevel_cycle()
  addpath(fullfile(fileparts(mfilename('fullpath')), 'reference'));
  rand('seed', 5);
  poisson = gallery('poisson', 40);                         % 1600
  n = size(poisson, 1);
  unsymmetric = poisson + sprand(n, n, 0.002) * 0.1;
  neumann = poisson - spdiags(full(sum(poisson, 2)), 0, n, n);
  large = gallery('poisson', 46);                           % 2116: above the dense limit
  largeUnsymmetric = large + sprand(size(large, 1), size(large, 1), 0.001) * 0.1;
  % Strong couplings along the grid's rows only: the first levels'
  % prolongations are smoothed along them.
  e = ones(40, 1);
  T = spdiags([-e 2 * e -e], -1:1, 40, 40);
  anisotropic = kron(speye(40), T) + 0.01 * kron(T, speye(40));
  few = {'coarsest', 30};
  % name, A, setup options, the coarsest solve expected, smoothed prolongations
  cases = {
    'Poisson, Gauss-Seidel',             poisson,     few,                                   'cholesky', false
    'Poisson, l1-Jacobi x2',             poisson,     [few, {'smoother', 'l1jacobi', 'sweeps', 2}], 'cholesky', false
    'Poisson, one level',                poisson,     {'coarsest', 2000},                    'cholesky', false
    'anisotropic, smoothed prolongation', anisotropic, few,                                  'cholesky', true
    'not symmetric',                     unsymmetric, [few, {'nonsymmetric', true}],         'dense', false
    'not symmetric, one level (LU)',     largeUnsymmetric, {'coarsest', 3000, 'nonsymmetric', true}, 'lu', false
    'Neumann (pseudo-inverse)',          neumann,     few,                                   'dense', false
  };
  for k = 1:size(cases, 1)
    [name, A, options, kind, smoothed] = cases{k, :};
    H = amgSetup(A, options{:});
    n = size(A, 1);
    expect(strcmp(H(end).solver.kind, kind), '%s: a %s solve', name, H(end).solver.kind);
    expect(any(arrayfun(@(level) ~isempty(level.prolongation), H)) == smoothed, ...
           '%s: smoothed prolongations', name);
    r = rand(n, 1) - 0.5;
    if strcmp(kind, 'dense') && isempty(H(1).transposed)
      r = r - mean(r);   % in the range of the Neumann operator
    end
    for cycle = {'V', 'K', 'W'}
      z = multilevelCycle(H, r, cycle{1});
      expected = amgCycleReference(H, r, cycle{1});
      expect(isequal(size(z), [n 1]) && norm(z - expected) <= 1e-12 * norm(expected), ...
             '%s, %s-cycle: relative difference %g', name, cycle{1}, ...
             norm(z - expected) / norm(expected));
    end
    expect(isequal(multilevelCycle(H, r'), multilevelCycle(H, r, H(1).options.cycle)), ...
           '%s: the cycle of the options, r as a row', name);
  end
  checkErrors(poisson);
end

function checkErrors(A)
  H = amgSetup(A, 'coarsest', 30);
  r = ones(size(A, 1), 1);
  expectError(@() multilevelCycle(H), 'multilevelCycle:nargin');
  expectError(@() multilevelCycle(H, single(r)), 'multilevelCycle:badClass', 'r must');
  expectError(@() multilevelCycle(H, r(1:5)), 'multilevelCycle:badSize', 'r holds 5');
  expectError(@() multilevelCycle(H, r, 'X'), 'multilevelCycle:badCycle');
  expectError(@() multilevelCycle(struct('A', {}), r), 'multilevelCycle:badHierarchy', 'H must');
  broken = H;
  broken(2).aggregate = broken(2).aggregate(1:end - 1);
  expectError(@() multilevelCycle(broken, r), 'multilevelCycle:badHierarchy', 'H(2).aggregate');
  broken = H;
  broken(1).prolongation = sparse(size(A, 1), H(1).coarseSize + 1);
  expectError(@() multilevelCycle(broken, r), 'multilevelCycle:badHierarchy', ...
              'H(1).prolongation must be empty or a real sparse double matrix of');
  broken(1).prolongation = full(sparse(1:size(A, 1), H(1).aggregate, 1));
  expectError(@() multilevelCycle(broken, r), 'multilevelCycle:badHierarchy', 'H(1).prolongation');
  % A hierarchy saved before the field existed: the aggregates.
  expect(isequal(multilevelCycle(rmfield(H, 'prolongation'), r), multilevelCycle(H, r)), ...
         'a hierarchy without the prolongation field');
  broken = H;
  broken(1).options.smoother = 'jacobi';
  expectError(@() multilevelCycle(broken, r), 'multilevelCycle:badHierarchy', ...
              'H(1).options.smoother');
  broken = H;
  broken(end).solver.R = broken(end).solver.Rt;
  expectError(@() multilevelCycle(broken, r), 'multilevelCycle:badHierarchy', ...
              sprintf('H(%d).solver.R must be upper triangular', numel(H)));
  broken = H(1:end - 1);
  expectError(@() multilevelCycle(broken, r), 'multilevelCycle:badHierarchy', ...
              sprintf('H(%d).solver', numel(H) - 1));
  broken = H;
  broken(2).A(3, 3) = 0;
  expectError(@() multilevelCycle(broken, r), 'multilevelCycle:badDiagonal', 'H(2).A(3,3)');
end

function expect(condition, varargin)
  if ~condition
    error('test_multilevel_cycle:failed', varargin{:});
  end
end
