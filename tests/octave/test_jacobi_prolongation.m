% jacobiProlongation through Octave: the same bits as its formula in
% Octave's sparse arithmetic, on grids, an anisotropic problem with its
% strength matrix, and matrices of awkward values without symmetry; and the
% errors.
1;   % a script, whose first statement is not a function

% The formula as amgSetup wrote it in Octave, P0 leaving nodes of aggregate 0
% out.
function [P, D] = octaveForm(A, S, aggregate, nc, omega)
  n = size(A, 1);
  F = A .* logical(S);
  F = F - spdiags(diag(F), 0, n, n);
  D = full(sum(A, 2)) - full(sum(F, 2));
  placed = find(aggregate(:) > 0);
  P0 = sparse(placed, aggregate(placed), 1, n, nc);
  P = (1 - omega) * P0 - spdiags(omega ./ D, 0, n, n) * (F * P0);
end

function checkCase(A, S, aggregate, nc, omega, name)
  [P, D] = jacobiProlongation(A, S, aggregate, nc, omega);
  [expectedP, expectedD] = octaveForm(A, S, aggregate, nc, omega);
  expectEqual(P, expectedP, [name ': P']);
  expectEqual(D, expectedD, [name ': D']);
end

side = 30;
e = ones(side, 1);
T = spdiags([-e 2 * e -e], -1:1, side, side);
anisotropic = kron(speye(side), T) + 0.01 * kron(T, speye(side));
[rowStart, colIndex, value, n, nnzCount] = sparseToRowStart(anisotropic, 'symmetric');
[wRowStart, wColIndex, wValue] = Plimsor(rowStart, colIndex, value, n, nnzCount, ones(n, 1), 0.25);
strength = rowStartToSparse(wRowStart, wColIndex, wValue, n, numel(wValue));
[~, aggregate, nc] = aggregationMatrix(findAggregates(anisotropic, 'symmetric', true));
checkCase(anisotropic, strength, aggregate, nc, 2 / 3, 'anisotropic, its strength');
poisson = gallery('poisson', 20);
[~, aggregate2, nc2] = aggregationMatrix(findAggregates(poisson, 'symmetric', true));
checkCase(poisson, poisson, aggregate2, nc2, 2 / 3, 'Poisson, every coupling strong');
checkCase(poisson, speye(400), aggregate2, nc2, 2 / 3, 'Poisson, every coupling weak');
checkCase(poisson, poisson, aggregate2, nc2, 1, 'omega 1: no P0 term');
[P, D] = jacobiProlongation(poisson, poisson, aggregate2, nc2, 0);
expectEqual(P, sparse(1:400, aggregate2, 1, 400, nc2), 'omega 0: P0 itself');

% Awkward values without symmetry, a strength pattern of its own, nodes in
% no aggregate, empty aggregates.
rand('state', 6);
for trial = 1:5
  m = 10 * trial;
  B = sprand(m, m, 0.3) - 0.5 * sprand(m, m, 0.2) + speye(m) * 2;
  S = sprand(m, m, 0.4);
  groups = floor(rand(m, 1) * (trial + 3));
  checkCase(B, S, groups, trial + 3, 2 / 3, sprintf('random matrix %d', trial));
end
[P, D] = jacobiProlongation(sparse(0, 0), sparse(0, 0), zeros(0, 1), 2, 2 / 3);
expectEqual(P, sparse(0, 2), 'no nodes: P');
expectEqual(D, zeros(0, 1), 'no nodes: D');   % (Octave's sum of a 0 x 0 matrix is 0)

% Errors name the argument at fault.
L = gallery('poisson', 4);
ok = ones(16, 1);
expectError(@() jacobiProlongation(L, L, ok, 1), 'jacobiProlongation:nargin', 'expected 5');
expectError(@() jacobiProlongation(full(L), L, ok, 1, 0.5), 'jacobiProlongation:badClass', 'A must');
expectError(@() jacobiProlongation(L, L > 0, ok, 1, 0.5), 'jacobiProlongation:badClass', 'S must');
expectError(@() jacobiProlongation(L, speye(15), ok, 1, 0.5), 'jacobiProlongation:badSize', ...
            'S is of order 15');
expectError(@() jacobiProlongation(L, L, ones(15, 1), 1, 0.5), 'jacobiProlongation:badSize', ...
            'aggregate holds 15');
expectError(@() jacobiProlongation(L, L, 3 * ok, 2, 0.5), 'jacobiProlongation:badAggregate', ...
            'aggregate(1) = 3');
expectError(@() jacobiProlongation(L, L, ok, 1, [0.5 0.5]), 'jacobiProlongation:badScalar', ...
            'omega');
expectError(@() callWithResults(3, @jacobiProlongation, L, L, ok, 1, 0.5), ...
            'jacobiProlongation:nargout', 'at most 2');
disp('test_jacobi_prolongation: all passed');
