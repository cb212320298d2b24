function [labels, W] = findAggregates(A, varargin)
%FINDAGGREGATES  Aggregates of a sparse matrix's graph in one call.
%   LABELS = FINDAGGREGATES(A) forms the symmetric strength matrix W of the
%   square matrix A with Plimsor and aggregates its graph with Korvane.
%   LABELS is int32 n x 1: the seed node of each node's aggregate, 0 for a
%   node in no aggregate (its row of W holds no entry). AGGREGATIONMATRIX
%   numbers the aggregates 1..nc and gives the prolongation P.
%
%   [LABELS, W] = FINDAGGREGATES(A) also returns W as a sparse matrix.
%
%   Options, as name-value pairs:
%     'theta'        strength threshold of Plimsor (default 0.25): an entry
%                    weaker than theta times its row's most negative entry
%                    is dropped;
%     'maxSize'      size bound of Korvane's searches (default 4); the cost
%                    grows quickly with it on dense graphs and on graphs
%                    with hubs (practical values 2 to 8);
%     'columnScale'  one scale factor per column (default all ones);
%     'symmetric'    true when A is symmetric (default false): its
%                    conversion then skips the transpose.
%
%   Errors (identifier findAggregates:<reason>): nargin, badOption; and
%   those of sparseToRowStart, Plimsor and Korvane.
%
%   Example:
%     A = gallery('poisson', 30);                        % 900 x 900
%     labels = findAggregates(A, 'maxSize', 4, 'symmetric', true);
%     [P, aggregate, nc] = aggregationMatrix(labels);
%     Ac = P' * A * P;                                   % the coarse operator
%
%   See also aggregationMatrix, sparseToRowStart, Plimsor, Korvane.

  if nargin < 1 || mod(nargin - 1, 2) ~= 0
    error('findAggregates:nargin', ...
          'findAggregates: expected A followed by name-value pairs');
  end
  n = size(A, 1);
  theta = 0.25;
  maxSize = 4;
  columnScale = ones(n, 1);
  symmetric = false;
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
        if ~(islogical(setting) || isnumeric(setting)) || ~isscalar(setting)
          error('findAggregates:badOption', 'findAggregates: symmetric must be true or false');
        end
        symmetric = logical(setting);
      otherwise
        error('findAggregates:badOption', 'findAggregates: unknown option ''%s''', name);
    end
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
