%SYMMETRICGAUSSSEIDEL  Symmetric Gauss-Seidel sweeps on A x = b.
%   X = SYMMETRICGAUSSSEIDEL(A, B, X0, SWEEPS) starts from X0 and runs
%   SWEEPS symmetric Gauss-Seidel sweeps on A x = b, for a real sparse
%   symmetric N x N matrix A; B and X0 are real full double arrays of N
%   elements, and X has the shape of X0. Each sweep is a forward pass over
%   the rows i = 1..N, then a backward pass i = N..1, each setting
%       x(i) = (b(i) - sum over j ~= i of A(j, i) * x(j)) * (1 / A(i, i))
%   with the newest x(j). The columns of A are read as its rows, which is
%   what makes the sweeps cost about two passes over A's bytes (for a
%   matrix that is not symmetric, pass A.'). Summation order: the products
%   are taken off b(i) one at a time, the values the pass has not renewed
%   yet first and the newest last: going forward rows j > i ascending,
%   then j < i ascending; going back j < i descending, then j > i
%   descending. The reciprocal 1 / A(i, i) is rounded once and multiplies
%   the sum. So the result is the same bits on every machine.
%
%   SWEEPS is a real double scalar, truncated toward zero, 0 or more; a
%   call of many sweeps stops at Ctrl-C within about one sweep. The
%   diagonal of A must be present and nonzero.
%
%   Errors (identifier symmetricGaussSeidel:<reason>): nargin, nargout
%   (more than one result), badClass, badScalar (SWEEPS not one finite
%   element inside int32, or negative), badSize (A not square, B or X0 not
%   holding N elements), badDiagonal (A(i, i) zero or not stored, found
%   during the first forward pass), interrupted.
%
%   Example:
%     A = gallery('poisson', 30);  b = ones(900, 1);
%     x = symmetricGaussSeidel(A, b, zeros(900, 1), 3);
%     norm(b - A * x) / norm(b)                % below 1 and falling
%
%   See also l1Jacobi, galerkinProduct.

% Help text only: the function itself is the compiled module symmetricGaussSeidel.
error('symmetricGaussSeidel:notBuilt', ...
      'symmetricGaussSeidel: the compiled module is missing; run buildModules first');
