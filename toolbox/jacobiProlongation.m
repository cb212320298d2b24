%JACOBIPROLONGATION  Prolongation of an aggregation smoothed along A's strong part.
%   [P, D] = JACOBIPROLONGATION(A, S, AGGREGATE, NC, OMEGA) is the sparse
%   N x NC prolongation of the aggregates AGGREGATE (a real double vector
%   of N whole numbers in 0..NC; 0 leaves a node's row of P0 empty) of the
%   real sparse N x N matrix A, smoothed by one damped Jacobi step of A's
%   strong part:
%       P = (1 - OMEGA) * P0 - (OMEGA ./ D) .* (F * P0),
%   where P0 is the piecewise-constant prolongation, P0(i, AGGREGATE(i)) = 1,
%   F holds A's off-diagonal entries at the places where the real sparse
%   N x N strength matrix S stores a nonzero, and D = sum(A, 2) - sum(F, 2)
%   is A's diagonal with the weak couplings lumped into it (the second
%   result, an N x 1 vector). The caller decides what a D that is not
%   positive means; P is computed with it all the same.
%
%   Each value is that of the formula in the hosts' sparse arithmetic, step
%   by step: the row sums start at +0 and add the row's entries in
%   ascending column order; (F * P0)(i, K) sums F(i, j) over AGGREGATE(j) = K
%   in ascending j; every step's exact zeros are not stored, nor are P's. So
%   P is the same bits as
%       F = A .* logical(S);  F = F - spdiags(diag(F), 0, N, N);
%       D = full(sum(A, 2)) - full(sum(F, 2));
%       P0 = sparse(find(AGGREGATE), AGGREGATE(AGGREGATE > 0), 1, N, NC);
%       P = (1 - OMEGA) * P0 - spdiags(OMEGA ./ D, 0, N, N) * (F * P0);
%   for a matrix A of finite values, in one pass over A and S.
%
%   Errors (identifier jacobiProlongation:<reason>): nargin, nargout (more
%   than two results), badClass (A or S not a real sparse double matrix,
%   AGGREGATE not a real full double array, NC or OMEGA not a real double
%   scalar), badScalar (NC not one finite element inside int32, OMEGA not
%   one element), badSize (A or S not square, S not of order N, AGGREGATE
%   not holding N elements, NC negative), badAggregate (an element of
%   AGGREGATE not a whole number in 0..NC), outOfMemory.
%
%   Example:
%     A = gallery('poisson', 30);                       % 900 x 900
%     [P0, aggregate, nc] = aggregationMatrix(findAggregates(A, 'symmetric', true));
%     [P, D] = jacobiProlongation(A, A, aggregate, nc, 2 / 3);
%     Ac = galerkinProduct(A, P, 'symmetric');          % its coarse operator
%
%   See also galerkinProduct, aggregationMatrix, amgSetup.

% Help text only: the function itself is the compiled module jacobiProlongation.
error('jacobiProlongation:notBuilt', ...
      'jacobiProlongation: the compiled module is missing; run buildModules first');
