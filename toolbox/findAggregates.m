function [labels, W] = findAggregates(A, varargin)
%FINDAGGREGATES  Aggregates of a sparse matrix's graph in one call.
%   LABELS = FINDAGGREGATES(A) forms the symmetric strength matrix W of the
%   square matrix A with Plimsor and aggregates its graph with Korvane.
%   LABELS is an int32 n x 1 column, whatever the shape Korvane itself
%   returns (a row shaped like its rowStart): the seed node of each node's
%   aggregate, 0 for a node in no aggregate (its row of W holds no entry).
%   AGGREGATIONMATRIX numbers the aggregates 1..nc and gives the
%   prolongation P.
%
%   By default A follows the sign convention of a Laplacian or an M-matrix:
%   a strong connection is a negative off-diagonal entry, measured against
%   the most negative entry of its row. A matrix of positive edge weights
%   (an adjacency matrix) read that way gives every weight Inf, and the
%   aggregates then ignore the weights: pass 'weights', 'adjacency' for it.
%
%   [LABELS, W] = FINDAGGREGATES(A) also returns W as a sparse matrix.
%
%   Options, as name-value pairs:
%     'theta'        strength threshold of Plimsor (default 0.25): an entry
%                    weaker than theta times its row's most negative entry
%                    is dropped;
%     'maxSize'      size bound of Korvane's searches (default 4); the cost
%                    grows quickly with it, fastest on dense graphs and on
%                    graphs with hubs (help Korvane gives, by kind of graph,
%                    the maxSize that keeps a call under a second);
%     'columnScale'  one scale factor per column (default all ones);
%     'symmetric'    true when A is symmetric (default false): its
%                    conversion then skips the transpose;
%     'weights'      how the entries of A are read: 'laplacian' (default),
%                    as above; or 'adjacency': the off-diagonal entries are
%                    edge weights, larger is stronger, the diagonal is
%                    ignored, and Plimsor receives their negation (so a
%                    negative entry counts as weak, like a positive one of a
%                    Laplacian).
%
%   MAXSIZE bounds the closed paths the search looks for, not an aggregate's
%   size: free neighbours left without a free neighbour of their own are
%   absorbed (a star becomes one aggregate). A seed with one free neighbour
%   takes that neighbour and, unless the neighbour's own remaining degree is
%   2, the neighbour's free neighbours of remaining degree 2, up to MAXSIZE
%   nodes in all: a path is cut into pairs (help Korvane).
%
%   Errors (identifier findAggregates:<reason>): nargin, badOption (an
%   unknown option, or symmetric not one true or false value, or weights
%   neither 'laplacian' nor 'adjacency'); and those of sparseToRowStart,
%   Plimsor and Korvane.
%
%   Example:
%     A = gallery('poisson', 30);                        % 900 x 900
%     labels = findAggregates(A, 'maxSize', 4, 'symmetric', true);
%     [P, aggregate, nc] = aggregationMatrix(labels);
%     Ac = P' * A * P;                                   % the coarse operator
%
%     % a ring of six nodes whose links 1-6, 2-3 and 4-5 are strong
%     W = sparse([1 2 3 4 5 1], [2 3 4 5 6 6], [1 9 1 9 1 9], 6, 6);
%     labels = findAggregates(W + W', 'weights', 'adjacency', 'maxSize', 4)
%     % labels = 1 2 2 4 4 1 (as a column): the pairs follow the strong links
%
%   See also aggregationMatrix, plotAggregates, sparseToRowStart, Plimsor, Korvane.

  if nargin < 1 || mod(nargin - 1, 2) ~= 0
    error('findAggregates:nargin', ...
          'findAggregates: expected A followed by name-value pairs');
  end
  n = size(A, 1);
  theta = 0.25;
  maxSize = 4;
  columnScale = ones(n, 1);
  symmetric = false;
  adjacency = false;
  for k = 1:2:numel(varargin)
    name = varargin{k};
    setting = varargin{k + 1};
    if ~ischar(name)
      error('findAggregates:badOption', 'findAggregates: option names must be character vectors');
    end
    switch lower(name)
      case 'theta'
        theta = setting;
      case 'maxsize'
        maxSize = setting;
      case 'columnscale'
        columnScale = setting;
      case 'symmetric'
        % true, false, 1 or 0: any other number is more likely a slip than a
        % yes, and the shortcut skips the transpose on the caller's word.
        if ~(islogical(setting) || isnumeric(setting)) || ~isscalar(setting) ...
           || ~(setting == 0 || setting == 1)
          error('findAggregates:badOption', 'findAggregates: symmetric must be true or false');
        end
        symmetric = logical(setting);
      case 'weights'
        if ~ischar(setting) || ~any(strcmpi(setting, {'laplacian', 'adjacency'}))
          error('findAggregates:badOption', ...
                'findAggregates: weights must be ''laplacian'' or ''adjacency''');
        end
        adjacency = strcmpi(setting, 'adjacency');
      otherwise
        error('findAggregates:badOption', 'findAggregates: unknown option ''%s''', name);
    end
  end
  if adjacency
    A = edgeWeightsAsLaplacianSigns(A);
  end
  if symmetric
    [rowStart, colIndex, value, n, nnzCount] = sparseToRowStart(A, 'symmetric');
  else
    [rowStart, colIndex, value, n, nnzCount] = sparseToRowStart(A);
  end
  [wRowStart, wColIndex, wValue] = Plimsor(rowStart, colIndex, value, n, nnzCount, ...
                                           columnScale, theta);
  if n == 0
    labels = zeros(0, 1, 'int32');
  else
    labels = Korvane(maxSize, wRowStart(:), wColIndex, wValue, n, numel(wValue));
  end
  if nargout > 1
    W = rowStartToSparse(wRowStart, wColIndex, wValue, n, numel(wValue));
  end
end

function A = edgeWeightsAsLaplacianSigns(A)
  % Positive edge weights become the negative off-diagonal entries Plimsor
  % reads as strong; the diagonal (self-loops) joins no node to another.
  if ~((isnumeric(A) || islogical(A)) && ismatrix(A) && size(A, 1) == size(A, 2))
    return;   % sparseToRowStart names the fault
  end
  n = size(A, 1);
  [rows, columns, weights] = find(A);
  offDiagonal = rows ~= columns;
  A = sparse(rows(offDiagonal), columns(offDiagonal), -double(weights(offDiagonal)), n, n);
end
