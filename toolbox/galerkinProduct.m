%GALERKINPRODUCT  Coarse operator P' * A * P of an aggregation or a sparse P.
%   AC = GALERKINPRODUCT(A, AGGREGATE, NC) is the NC x NC sparse coarse
%   operator of the real sparse N x N matrix A for the aggregates AGGREGATE
%   (a real double vector of N whole numbers in 0..NC, as aggregationMatrix
%   returns it; 0 marks a node in no aggregate, which is left out): with P
%   the piecewise-constant prolongation, P(i, AGGREGATE(i)) = 1,
%       AC(I, J) = sum of A(i, j) over AGGREGATE(i) = I, AGGREGATE(j) = J.
%
%   AC = GALERKINPRODUCT(A, P) is P' * A * P for a real sparse N x NC
%   prolongation P (a sparse second argument selects this form), and
%   AC = GALERKINPRODUCT(A, P, 'symmetric') computes only its upper
%   triangle and mirrors it: AC(J, I) has the bits of AC(I, J) for I < J,
%   so AC is exactly symmetric, for about half the work of the second
%   product. A is not checked for symmetry; for a symmetric A this is
%   P' * A * P with the rounding of its upper triangle, as
%   triu(P' * (A * P)) + triu(P' * (A * P), 1)' would give it.
%
%   Summation order, aggregates: the entries A(i, j) of each sum are added
%   left to right in A's own storage order, columns j ascending and within
%   a column rows i ascending (the first starts the sum). Prolongation:
%   column J is summed as P' * (A * P): first W = A * P(:, J), each W(i)
%   the terms A(i, j) * P(j, J) over P's rows j ascending; the W(i) that
%   are exactly zero are dropped (as the stored product A * P drops them);
%   then AC(I, J) the terms P(i, I) * W(i) over rows i ascending. So the
%   result is exact to that order and the same bits on every machine. For
%   integer-valued matrices every order gives the same sums, and AC equals
%   P' * (A * P). Sums that are exactly zero (+0 or -0) are not stored, as
%   Octave's and MATLAB's products drop them; a NaN sum is stored.
%
%   Errors (identifier galerkinProduct:<reason>): nargin, nargout (more
%   than one result), badClass (A or P not a real sparse double matrix,
%   AGGREGATE not a real full double array, NC not a real double scalar),
%   badScalar (NC not one finite element inside int32), badSize (A not
%   square, AGGREGATE not holding N elements, NC negative, P not of N
%   rows), badAggregate (an element of AGGREGATE not a whole number in
%   0..NC), badOption (a third argument after P other than 'symmetric'),
%   outOfMemory, interrupted (Ctrl-C during a product with P).
%
%   Example:
%     A = gallery('poisson', 30);                       % 900 x 900
%     labels = findAggregates(A, 'symmetric', true);
%     [P, aggregate, nc] = aggregationMatrix(labels);
%     Ac = galerkinProduct(A, aggregate, nc);
%     isequal(Ac, P' * (A * P))                         % true: integer entries
%     S = P - (2/3) * spdiags(1 ./ diag(A), 0, 900, 900) * (A * P);
%     As = galerkinProduct(A, S, 'symmetric');          % smoothed prolongation
%     isequal(As, As.')                                 % true
%
%   See also aggregationMatrix, findAggregates, symmetricGaussSeidel.

% Help text only: the function itself is the compiled module galerkinProduct.
error('galerkinProduct:notBuilt', ...
      'galerkinProduct: the compiled module is missing; run buildModules first');
