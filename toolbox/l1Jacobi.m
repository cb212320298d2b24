%L1JACOBI  l1-Jacobi sweeps on A x = b.
%   X = L1JACOBI(A, B, X0, SWEEPS) starts from X0 and runs SWEEPS l1-Jacobi
%   sweeps on A x = b, for a real sparse N x N matrix A (not necessarily
%   symmetric); B and X0 are real full double arrays of N elements, and X
%   has the shape of X0. Each sweep sets, for every row at once,
%       x <- x + (b - A * x) ./ d,   d(i) = sum over j of |A(i, j)|.
%   Unlike Gauss-Seidel, the result does not depend on the numbering of
%   the unknowns. Summation order: (A * x)(i) and d(i) start at 0 and add
%   the row's stored entries in ascending column order, left to right; so
%   the result is the same bits on every machine. A row without a nonzero
%   entry has d(i) = 0 and gives Inf or NaN, as the formula does.
%
%   SWEEPS is a real double scalar, truncated toward zero, 0 or more; a
%   call of many sweeps stops at Ctrl-C within about one sweep.
%
%   Errors (identifier l1Jacobi:<reason>): nargin, nargout (more than one
%   result), badClass, badScalar (SWEEPS not one finite element inside
%   int32, or negative), badSize (A not square, B or X0 not holding N
%   elements), outOfMemory, interrupted.
%
%   Example:
%     A = gallery('poisson', 30);  b = ones(900, 1);
%     x = l1Jacobi(A, b, zeros(900, 1), 3);
%     norm(b - A * x) / norm(b)                % below 1 and falling
%
%   See also symmetricGaussSeidel, galerkinProduct.

% Help text only: the function itself is the compiled module l1Jacobi.
error('l1Jacobi:notBuilt', 'l1Jacobi: the compiled module is missing; run buildModules first');
