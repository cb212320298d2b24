function [P, aggregate, aggregateCount] = aggregationMatrix(labels)
%AGGREGATIONMATRIX  Aggregates numbered 1..nc and the n x nc aggregation matrix.
%   [P, AGGREGATE, NC] = AGGREGATIONMATRIX(LABELS) takes the labels that
%   Korvane returns (the seed node of each node's aggregate, 0 for a node
%   in no aggregate) and numbers the aggregates 1..NC in ascending order of
%   their seeds:
%     AGGREGATE  double, the shape of LABELS: the aggregate number of each
%                node, 0 for a node in no aggregate;
%     P          the n x NC sparse matrix with P(i, AGGREGATE(i)) = 1 and
%                a row of zeros for a node in no aggregate: the
%                piecewise-constant prolongation of a multilevel method,
%                whose coarse operator is P' * A * P;
%     NC         the number of aggregates.
%
%   Errors (identifier aggregationMatrix:<reason>): nargin, badLabels (not
%   a real vector of whole numbers in 0..n).
%
%   Example:
%     labels = int32([1 1 3 3 6 6]);
%     [P, aggregate] = aggregationMatrix(labels);
%     full(P)          % 6 x 3, one 1 per row
%     aggregate        % 1 1 2 2 3 3
%
%   See also Korvane, findAggregates.

  if nargin ~= 1
    error('aggregationMatrix:nargin', 'aggregationMatrix: expected 1 argument, got %d', nargin);
  end
  n = numel(labels);
  if ~(isnumeric(labels) && isreal(labels) && ~issparse(labels) && (isvector(labels) || n == 0))
    error('aggregationMatrix:badLabels', 'aggregationMatrix: labels must be a real numeric vector');
  end
  seeds = double(labels(:));
  if any(seeds < 0 | seeds > n | seeds ~= fix(seeds))
    error('aggregationMatrix:badLabels', ...
          'aggregationMatrix: labels must be whole numbers in 0..n = %d', n);
  end
  labelled = seeds > 0;
  numberOfSeed = zeros(n, 1);
  seedNodes = unique(seeds(labelled));
  aggregateCount = numel(seedNodes);
  numberOfSeed(seedNodes) = 1:aggregateCount;
  numbers = zeros(n, 1);
  numbers(labelled) = numberOfSeed(seeds(labelled));
  aggregate = reshape(numbers, size(labels));
  P = sparse(find(labelled), numbers(labelled), 1, n, aggregateCount);
end
