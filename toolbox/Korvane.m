%KORVANE  Aggregates of a weighted graph, grown around seeds of low degree.
%   LABELS = KORVANE(MAXSIZE, ROWSTART, COLINDEX, VALUE, N, NNZ) groups the
%   N nodes of the graph in row-start form (ROWSTART, COLINDEX, VALUE, N,
%   NNZ) bottom-up into small aggregates. LABELS is int32 with the first two
%   dimensions of ROWSTART (a row gives a row, a column a column; the
%   helper findAggregates returns a column): element i is the node number of
%   the seed of node i's aggregate, or 0 for a node in no aggregate (see
%   Labels 0 below). Every seed s is a member of its own aggregate,
%   so LABELS(s) == s; labels are seed numbers, not consecutive aggregate
%   numbers.
%
%   Seeds are drawn lowest remaining degree first (degrees above MAXSIZE all
%   count as MAXSIZE; ties go to the node queued first; the remaining
%   degree of a node counts the entries of its row whose column is free). A
%   seed of remaining degree 1 forms a pendant aggregate: the seed, its one
%   free neighbour (the partner) and, only when MAXSIZE is above 2 and the
%   partner's own remaining degree is not 2, the partner's free neighbours
%   of remaining degree exactly 2, in the partner's row order, up to MAXSIZE
%   nodes. So a path is cut into pairs whatever MAXSIZE is. Any other seed
%   forms the best closed path of free nodes through it of at most MAXSIZE
%   nodes: more nodes first, then the larger internal weight (the sum of
%   VALUE over the entries joining two members), then the path met first.
%   MAXSIZE bounds these searches, not the aggregate: neighbours left
%   without a free neighbour are absorbed into the current aggregate, so an
%   aggregate can hold more than MAXSIZE nodes (a star becomes one).
%
%   Arguments:
%     MAXSIZE   real double scalar, truncated toward zero; at least 2.
%     ROWSTART  int32 vector of N elements: per row the 0-based index of its
%               first entry, or -1 for a row without entries (Quenlet makes
%               it from sorted row numbers).
%     COLINDEX  int32 vector of at least NNZ elements: the 1-based column
%               (neighbour node) of each entry, in 1..N.
%     VALUE     real double vector of at least NNZ elements: the entries'
%               weights (Plimsor makes such a weight matrix).
%     N, NNZ    real double scalars: nodes (at least 1) and entries (0 or
%               more), truncated toward zero.
%   The entries of a row may come in any order; that order decides between
%   equal candidates.
%
%   Limits: int32 throughout; N x (MAXSIZE + 1) must not exceed 2147483647;
%   the pattern must be symmetric, counted with multiplicity (row i lists j
%   exactly as often as row j lists i); the values need not be symmetric.
%
%   Labels 0: a node gets 0 exactly when its row holds no entry, or when
%   its row lists its own column (the diagonal) two or more times and every
%   other node its row lists joins an aggregate first: drawn as a seed then,
%   it has no free neighbour to close a path with. A node whose row holds an
%   entry and lists its diagonal at most once always gets a label (a
%   diagonal alone makes the node an aggregate of its own). Matrices from
%   sparse arrays (sparseToRowStart, findAggregates) list no entry twice.
%
%   Cost: the closed-path search grows quickly with MAXSIZE, fastest on
%   dense graphs and on graphs with hubs (nodes of very high degree).
%   Measured on graphs of about 10^5 nodes (weights as Plimsor makes them,
%   one thread), a call stays under a second up to MAXSIZE 17 on a 2-D
%   5-point grid, 11 on a 3-D 7-point grid and on a triangulated grid, 9 on
%   a power-law graph (3 links per node) and on a random graph of mean
%   degree 10, 5 of mean degree 30 and 3 of mean degree 100; past that each
%   step up in MAXSIZE multiplies the time by 2 to 10 or more. A complete
%   graph of 100 nodes takes about 0.1 s with MAXSIZE 4 and more than 3 s
%   with 5. The README has the table. Ctrl-C stops a running call within a
%   fraction of a second, with the error Korvane:interrupted (under MATLAB
%   through the matlab_interrupt line of flags.txt, which buildModules uses
%   by default).
%
%   Memory: a call's working memory stays below 110 bytes per node and per
%   entry (110 (N + NNZ) bytes) whatever MAXSIZE, all of it released before
%   the call returns. On a graph whose ROWSTART and COLINDEX together hold
%   more than 16 MiB (N + NNZ above 4,194,304) and whose entries mostly join
%   nodes far apart in the numbering (a mesh numbered at random, a graph
%   with hubs), the call reads a copy of those two arrays in its working
%   memory, 4 bytes more per node and per entry (below 114 (N + NNZ) bytes
%   in all): the same labels, with fewer misses of the address translation.
%   A graph with a row of more than 64 entries (a hub) takes at most 11
%   bytes more per entry (at most 210 KB) for tables that spare the search
%   rescanning hub rows.
%
%   Errors (identifier Korvane:<reason>): nargin, nargout (more than one
%   result), badClass, badScalar (not one finite element inside int32),
%   badSize (N below 1, NNZ negative, ROWSTART not holding N elements in its
%   first two dimensions, COLINDEX or VALUE shorter than NNZ), badMaxSize
%   (below 2, or N x (MAXSIZE + 1) too large), badRowStart, badColumn,
%   asymmetricPattern, outOfMemory, interrupted (Ctrl-C during the call).
%
%   Example:
%     % the 6-cycle 1-2-3-4-5-6-1, weights 1
%     rowStart = int32([0 2 4 6 8 10]);
%     colIndex = int32([2 6 1 3 2 4 3 5 4 6 1 5]);
%     labels = Korvane(4, rowStart, colIndex, ones(1, 12), 6, 12)
%     % labels = 1  1  3  3  6  6
%
%   See also Plimsor, Quenlet, findAggregates, aggregationMatrix.

% Help text only: the function itself is the compiled module Korvane.
error('Korvane:notBuilt', 'Korvane: the compiled module is missing; run buildModules first');
