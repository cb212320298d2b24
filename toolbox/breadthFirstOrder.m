%BREADTHFIRSTORDER  Breadth-first order of a sparse matrix's graph, where its numbering is scattered.
%   P = BREADTHFIRSTORDER(A) is the breadth-first order of the graph of the
%   real sparse N x N matrix A, an N x 1 double column of the node numbers
%   1..N, so that in A(P, P) each node's neighbours are numbered near it:
%   node 1 starts; each node taken from the queue appends, in ascending row
%   order of its column A(:, j), every row not yet in the order; when the
%   queue runs empty, the lowest-numbered node not yet in the order starts
%   the next component (an isolated node is a component of its own). The
%   order depends on A's pattern alone (an entry stored as zero counts, the
%   values are not read), so it is the same on every machine. For a
%   pattern that is not symmetric the search goes from node j to the rows
%   i of the entries A(i, j) of its column; P is still a permutation.
%
%   [P, FARSHARE] = BREADTHFIRSTORDER(A, REACH) orders only where A's own
%   numbering shows no locality: FARSHARE is the share of A's stored
%   entries off the diagonal that lie more than REACH rows from it,
%   abs(i - j) > REACH for the entry A(i, j) (0 when there are none), and P
%   is the order where FARSHARE > 1/2, else empty (0 x 1: keep the
%   numbering). REACH is a real double scalar, truncated toward zero, 0 or
%   more. AMGSETUP takes the order this way.
%
%   Both passes read each column once (time about N + nnz(A)) and stop at
%   Ctrl-C.
%
%   Errors (identifier breadthFirstOrder:<reason>): nargin, nargout (more
%   than one result without REACH, more than two with it), badClass (A not
%   a real sparse double matrix, REACH not a real double), badSize (A not
%   square), badScalar (REACH not one finite element inside int32, or
%   negative), outOfMemory, interrupted.
%
%   Example:
%     A = gallery('poisson', 100);             % a grid in natural numbering
%     q = randperm(10000);  B = A(q, q);       % the same grid, scattered
%     [p, farShare] = breadthFirstOrder(B, 1024);   % farShare about 0.8
%     C = B(p, p);                             % neighbours numbered near
%     [p, farShare] = breadthFirstOrder(A, 1024)   % p empty, farShare 0:
%                                              % A's numbering is kept
%
%   See also amgSetup, symrcm.

% Help text only: the function itself is the compiled module breadthFirstOrder.
error('breadthFirstOrder:notBuilt', ...
      'breadthFirstOrder: the compiled module is missing; run buildModules first');
