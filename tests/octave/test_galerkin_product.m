% galerkinProduct through Octave: the sums of the plain loop in
% reference/, the host's own product where every order gives the same bits,
% the order that decides, and the errors.
addpath(fullfile(fileparts(mfilename('fullpath')), 'reference'));

% Integer-valued matrices: every order gives the same bits, so the result
% is P' * (A * P) itself, with the host's zeros dropped the same way.
A = gallery('poisson', 25);
[P, aggregate, nc] = aggregationMatrix(findAggregates(A, 'symmetric', true));
expectEqual(galerkinProduct(A, aggregate, nc), P' * (A * P), 'Poisson, the host product');
expectEqual(galerkinProduct(A, aggregate', nc), P' * (A * P), 'aggregate as a row');
L = gallery('poisson', 6);                    % with every node in one aggregate: A's row
expectEqual(galerkinProduct(L, ones(36, 1), 1), sparse(sum(L(:))), 'one aggregate');

% Integer values without symmetry, nodes in no aggregate: the host's
% product too, cancellations dropped alike.
rand('state', 3);
for trial = 1:4
  n = 12 * trial;
  B = round(6 * (sprand(n, n, 0.2) - 0.5 * spones(sprand(n, n, 0.2))));
  groups = floor(rand(n, 1) * (trial + 2));        % 0..trial+1
  nc = trial + 1;
  labelled = find(groups > 0);
  Q = sparse(labelled, groups(labelled), 1, n, nc);
  expectEqual(galerkinProduct(B, groups, nc), Q' * (B * Q), sprintf('integer matrix %d', trial));
end

% Values whose sums depend on their order, nodes in no aggregate, empty
% aggregates, matrices without symmetry.
rand('state', 3);
for trial = 1:6
  n = 5 * trial;
  nc = max(1, round(n / 3));
  B = sprand(n, n, 0.3) - 0.5 * sprand(n, n, 0.2) + speye(n) / 3;
  groups = floor(rand(n, 1) * (nc + 1));    % 0..nc, some 0 and some aggregates empty
  expectEqual(galerkinProduct(B, groups, nc), galerkinProductReference(B, groups, nc), ...
              sprintf('random matrix %d', trial));
end

% The documented order decides: A(1,1) + A(2,1) + A(1,2) = (1e16 + 1) - 1e16
% is 0 and not stored (another order would give 1).
C = sparse([1 2 1], [1 1 2], [1e16 1 -1e16], 2, 2);
expectEqual(galerkinProduct(C, [1 1], 1), sparse(1, 1), 'storage order');
expectEqual(galerkinProductReference(C, [1 1], 1), sparse(1, 1), 'the reference agrees');
expectEqual(galerkinProduct(sparse(0, 0), zeros(0, 1), 2), sparse(2, 2), 'no nodes');

% A sparse prolongation: integer values (every order gives the same bits)
% and the host's product exactly; its 'symmetric' form is the host's upper
% triangle mirrored.
rand('state', 4);
for trial = 1:4
  n = 15 * trial;
  nc = 3 + 2 * trial;
  B = round(6 * (sprand(n, n, 0.2) - 0.5 * spones(sprand(n, n, 0.2))));
  S = B + B.';
  Q = round(4 * (sprand(n, nc, 0.3) - 0.5 * spones(sprand(n, nc, 0.2))));
  expectEqual(galerkinProduct(B, Q), Q' * (B * Q), sprintf('integer prolongation %d', trial));
  C = Q' * (S * Q);
  expectEqual(galerkinProduct(S, Q, 'symmetric'), triu(C) + triu(C, 1).', ...
              sprintf('integer prolongation %d, symmetric', trial));
end

% General values: the host's product to rounding, the 'symmetric' form
% exactly symmetric and, for a symmetric A, its upper triangle that of the
% whole product.
A2 = gallery('poisson', 20);
[P0, aggregate2, nc2] = aggregationMatrix(findAggregates(A2, 'symmetric', true));
Ps = P0 - (2 / 3) * spdiags(1 ./ diag(A2), 0, 400, 400) * (A2 * P0);
rand('state', 5);
cases = {A2, Ps; A2 + spdiags(rand(400, 1) / 3, 0, 400, 400), Ps; ...
         sprand(50, 50, 0.2) + speye(50), sprand(50, 9, 0.2)};
for k = 1:rows(cases)
  [B, Q] = cases{k, :};
  expected = Q' * (B * Q);
  actual = galerkinProduct(B, Q);
  if ~isequal(spones(actual), spones(expected)) || ...
     norm(actual - expected, 1) > 1e-13 * norm(expected, 1)
    error('test_galerkin_product:rounding', 'prolongation case %d: not P'' * (A * P) to rounding', k);
  end
  symmetricPart = galerkinProduct(B, Q, 'symmetric');
  expectEqual(symmetricPart, symmetricPart.', sprintf('prolongation case %d: symmetric', k));
  expectEqual(triu(symmetricPart), triu(actual), sprintf('prolongation case %d: upper', k));
end
expectEqual(galerkinProduct(sparse(0, 0), sparse(0, 3)), sparse(3, 3), 'no rows');
expectEqual(galerkinProduct(L, sparse(36, 0), 'SYMMETRIC'), sparse(0, 0), 'no columns');

% Errors name the argument at fault.
expectError(@() galerkinProduct(A, aggregate), 'galerkinProduct:nargin', 'expected 3');
expectError(@() galerkinProduct(full(L), ones(36, 1), 1), 'galerkinProduct:badClass', 'A must');
expectError(@() galerkinProduct(L, int32(ones(36, 1)), 1), 'galerkinProduct:badClass', 'aggregate');
expectError(@() galerkinProduct(L, ones(35, 1), 1), 'galerkinProduct:badSize', 'aggregate holds 35');
expectError(@() galerkinProduct(L, 2 * ones(36, 1), 1), 'galerkinProduct:badAggregate', ...
            'aggregate(1) = 2');
expectError(@() galerkinProduct(L, ones(36, 1), -1), 'galerkinProduct:badSize', 'nc = -1');
expectError(@() galerkinProduct(L, speye(35)), 'galerkinProduct:badSize', 'P has 35 rows');
expectError(@() galerkinProduct(L, speye(36) > 0), 'galerkinProduct:badClass', 'P must');
expectError(@() galerkinProduct(full(L), speye(36)), 'galerkinProduct:badClass', 'A must');
expectError(@() galerkinProduct(L, speye(36), 'upper'), 'galerkinProduct:badOption', ...
            'the third argument must be ''symmetric''');
expectError(@() galerkinProduct(L, speye(36), 'symmetric', 1), 'galerkinProduct:nargin', ...
            'expected 2 or 3');

helpText = evalc('help galerkinProduct');
if isempty(strfind(helpText, 'Summation order'))
  error('test_galerkin_product:help', 'help galerkinProduct does not print the help text');
end
disp('test_galerkin_product: all passed');
