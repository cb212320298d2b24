% symmetricGaussSeidel and l1Jacobi through Octave: bit for bit the plain
% loops in reference/, the shape of x kept, x converging, and the errors.
addpath(fullfile(fileparts(mfilename('fullpath')), 'reference'));

rand('state', 11);
n = 60;
R = sprand(n, n, 0.08);
S = (R + R') / 3 + spdiags(1 + rand(n, 1) * 3, 0, n, n);     % symmetric, awkward values
N = R - sprand(n, n, 0.05) / 2 + 2 * speye(n);               % not symmetric
b = rand(n, 1) - 0.5;
x0 = rand(n, 1);
for sweeps = [0 1 3]
  expectEqual(symmetricGaussSeidel(S, b, x0, sweeps), ...
              symmetricGaussSeidelReference(S, b, x0, sweeps), sprintf('SGS, %d sweeps', sweeps));
  % A matrix that is not symmetric is read by its columns: the sweeps of N.'.
  expectEqual(symmetricGaussSeidel(N, b, x0, sweeps), ...
              symmetricGaussSeidelReference(N, b, x0, sweeps), sprintf('SGS of N.'', %d', sweeps));
  expectEqual(l1Jacobi(N, b, x0, sweeps), l1JacobiReference(N, b, x0, sweeps), ...
              sprintf('l1-Jacobi, %d sweeps', sweeps));
end
expectEqual(size(symmetricGaussSeidel(S, b', x0', 1)), [1 n], 'x as a row');
expectEqual(size(l1Jacobi(S, b, x0', 1)), [1 n], 'x as a row, l1-Jacobi');
expectEqual(symmetricGaussSeidel(S, b, x0, 2.7), symmetricGaussSeidel(S, b, x0, 2), ...
            'sweeps truncated toward zero');

% Both reduce the residual of a Poisson problem, sweep after sweep.
A = gallery('poisson', 20);
f = ones(400, 1);
for smoother = {@symmetricGaussSeidel, @l1Jacobi}
  r1 = norm(f - A * smoother{1}(A, f, zeros(400, 1), 1));
  r5 = norm(f - A * smoother{1}(A, f, zeros(400, 1), 5));
  if ~(r5 < r1 && r1 < norm(f))
    error('test_smoothers:noConvergence', '%s: residuals %g, %g', func2str(smoother{1}), r1, r5);
  end
end

% Errors name the argument at fault.
expectError(@() symmetricGaussSeidel(A, f, f), 'symmetricGaussSeidel:nargin', 'expected 4');
expectError(@() symmetricGaussSeidel(full(A), f, f, 1), 'symmetricGaussSeidel:badClass', 'A must');
expectError(@() symmetricGaussSeidel(A, f(1:399), f, 1), 'symmetricGaussSeidel:badSize', 'b holds');
expectError(@() symmetricGaussSeidel(A, f, f, -2), 'symmetricGaussSeidel:badScalar', 'sweeps');
expectError(@() symmetricGaussSeidel(A - diag(diag(A)) + speye(400) - sparse(7, 7, 1, 400, 400), ...
                                     f, f, 1), 'symmetricGaussSeidel:badDiagonal', 'A(7,7)');
expectError(@() l1Jacobi(A, f, single(f), 1), 'l1Jacobi:badClass', 'x must');
expectError(@() l1Jacobi(A, f, f, -1), 'l1Jacobi:badScalar', 'sweeps = -1');

for name = {'symmetricGaussSeidel', 'l1Jacobi'}
  helpText = evalc(['help ' name{1}]);
  if isempty(strfind(helpText, 'Summation order'))
    error('test_smoothers:help', 'help %s does not print the help text', name{1});
  end
end
disp('test_smoothers: all passed');
