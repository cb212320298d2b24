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

% Errors name the argument at fault.
expectError(@() galerkinProduct(A, aggregate), 'galerkinProduct:nargin', 'expected 3');
expectError(@() galerkinProduct(full(L), ones(36, 1), 1), 'galerkinProduct:badClass', 'A must');
expectError(@() galerkinProduct(L, int32(ones(36, 1)), 1), 'galerkinProduct:badClass', 'aggregate');
expectError(@() galerkinProduct(L, ones(35, 1), 1), 'galerkinProduct:badSize', 'aggregate holds 35');
expectError(@() galerkinProduct(L, 2 * ones(36, 1), 1), 'galerkinProduct:badAggregate', ...
            'aggregate(1) = 2');
expectError(@() galerkinProduct(L, ones(36, 1), -1), 'galerkinProduct:badSize', 'nc = -1');

helpText = evalc('help galerkinProduct');
if isempty(strfind(helpText, 'Summation order'))
  error('test_galerkin_product:help', 'help galerkinProduct does not print the help text');
end
disp('test_galerkin_product: all passed');
