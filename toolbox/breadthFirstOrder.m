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
%   [P, FARSHARE, B] = BREADTHFIRSTORDER(A, REACH) orders only where A's own
%   numbering shows no locality: FARSHARE is the share of A's stored
%   entries off the diagonal that lie more than REACH rows from it,
%   abs(i - j) > REACH for the entry A(i, j) (0 when there are none), and P
%   is the order where FARSHARE > 1/2, else empty (0 x 1: keep the
%   numbering). REACH is a real double scalar, truncated toward zero, 0 or
%   more. B is A(P, P), the same entries (stored zeros too) and bits as
%   Octave's and MATLAB's own indexing gives, permuted in the same call
%   (column k of B is column P(k) of A, its rows renumbered and sorted),
%   or a 0 x 0 sparse matrix where P is empty. AMGSETUP takes the order
%   and B this way.
%
%   Each pass reads each column once (time about N + nnz(A)), and all stop
%   at Ctrl-C.
%
%   Errors (identifier breadthFirstOrder:<reason>): nargin, nargout (more
%   than one result without REACH, more than three with it), badClass (A not
%   a real sparse double matrix, REACH not a real double), badSize (A not
%   square), badScalar (REACH not one finite element inside int32, or
%   negative), outOfMemory, interrupted.
%
%   Example:
%     A = gallery('poisson', 100);             % a grid in natural numbering
%     q = randperm(10000);  B = A(q, q);       % the same grid, scattered
%     [p, farShare, C] = breadthFirstOrder(B, 1024);   % farShare about 0.8
%     isequal(C, B(p, p))                      % true: neighbours numbered near
%     [p, farShare] = breadthFirstOrder(A, 1024)   % p empty, farShare 0:
%                                              % A's numbering is kept
%
%   See also amgSetup, symrcm.

% Help text only: the function itself is the compiled module breadthFirstOrder.
error('breadthFirstOrder:notBuilt', ...
      'breadthFirstOrder: the compiled module is missing; run buildModules first');
