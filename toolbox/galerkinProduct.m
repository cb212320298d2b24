%GALERKINPRODUCT  Coarse operator P' * A * P of an aggregation, in one pass.
%   AC = GALERKINPRODUCT(A, AGGREGATE, NC) is the NC x NC sparse coarse
%   operator of the real sparse N x N matrix A for the aggregates AGGREGATE
%   (a real double vector of N whole numbers in 0..NC, as aggregationMatrix
%   returns it; 0 marks a node in no aggregate, which is left out): with P
%   the piecewise-constant prolongation, P(i, AGGREGATE(i)) = 1,
%       AC(I, J) = sum of A(i, j) over AGGREGATE(i) = I, AGGREGATE(j) = J.
%
%   Summation order: the entries A(i, j) of each sum are added left to
%   right in A's own storage order, columns j ascending and within a column
%   rows i ascending (the first starts the sum). So the result is exact to
%   that order and the same bits on every machine. For integer-valued A
%   every order gives the same sums, and AC equals P' * (A * P). Sums that
%   are exactly zero (+0 or -0) are not stored, as Octave's and MATLAB's
%   products drop them; a NaN sum is stored.
%
%   Errors (identifier galerkinProduct:<reason>): nargin, nargout (more
%   than one result), badClass (A not a real sparse double matrix,
%   AGGREGATE not a real full double array, NC not a real double scalar),
%   badScalar (NC not one finite element inside int32), badSize (A not
%   square, AGGREGATE not holding N elements, NC negative), badAggregate
%   (an element of AGGREGATE not a whole number in 0..NC), outOfMemory.
%
%   Example:
%     A = gallery('poisson', 30);                       % 900 x 900
%     labels = findAggregates(A, 'symmetric', true);
%     [P, aggregate, nc] = aggregationMatrix(labels);
%     Ac = galerkinProduct(A, aggregate, nc);
%     isequal(Ac, P' * (A * P))                         % true: integer entries
%
%   See also aggregationMatrix, findAggregates, symmetricGaussSeidel.

% Help text only: the function itself is the compiled module galerkinProduct.
error('galerkinProduct:notBuilt', ...
      'galerkinProduct: the compiled module is missing; run buildModules first');
