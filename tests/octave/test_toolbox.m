% The toolbox helpers: conversions to and from row-start form, aggregate
% numbering and the aggregation matrix, and the one-call aggregation.

% Round trips over matrices with empty rows, a full matrix and symmetry.
rand('seed', 7);
matrices = {sparse([0 2 0; 1 0 3; 0 0 0]), sprand(40, 40, 0.1), sparse(5, 5), ...
            sparse(0, 0), gallery('poisson', 6), speye(3) * 2};
for k = 1:numel(matrices)
  A = matrices{k};
  [rowStart, colIndex, value, n, nnzCount] = sparseToRowStart(A);
  expectEqual(class(rowStart), 'int32', sprintf('matrix %d rowStart class', k));
  expectEqual(size(rowStart), [1 n], sprintf('matrix %d rowStart size', k));
  expectEqual(rowStartToSparse(rowStart, colIndex, value, n, nnzCount), A, ...
              sprintf('matrix %d round trip', k));
  if isequal(A, A.')
    [s1, s2, s3] = sparseToRowStart(A, 'symmetric');
    expectEqual({s1, s2, s3}, {rowStart, colIndex, value}, sprintf('matrix %d symmetric form', k));
  end
end
[rowStart, colIndex, value] = sparseToRowStart(sparse([0 2 0; 1 0 3; 0 0 0]));
expectEqual({rowStart, colIndex, value}, {int32([0 1 -1]), int32([2 1 3]), [2 1 3]}, 'small form');
[rowStart, colIndex, value] = sparseToRowStart([0 5; 6 0]);
expectEqual({rowStart, colIndex, value}, {int32([0 1]), int32([2 1]), [5 6]}, 'full matrix');

% A start equal to the next row's is an empty row too.
expectEqual(rowStartToSparse(int32([0 0 1]), int32([1 3 1]), [1 2 3], 3, 2), ...
            sparse([2 3], [1 3], [1 2], 3, 3), 'a zero-length row');

expectError(@() sparseToRowStart(), 'sparseToRowStart:nargin');
expectError(@() sparseToRowStart(sparse(2, 3)), 'sparseToRowStart:badMatrix');
expectError(@() sparseToRowStart({1}), 'sparseToRowStart:badMatrix');
expectError(@() sparseToRowStart(sparse(2, 2), 'upper'), 'sparseToRowStart:badOption');
expectError(@() rowStartToSparse(int32(0), int32(1), 1), 'rowStartToSparse:nargin');
expectError(@() rowStartToSparse([0 1], int32([1 1]), [1 1], 2), 'rowStartToSparse:badClass');
expectError(@() rowStartToSparse(int32([0 1]), int32([1 1]), [1 1], 3), 'rowStartToSparse:badSize');
expectError(@() rowStartToSparse(int32([0 1]), int32([1 1]), [1 1], 2.5), 'rowStartToSparse:badSize');
expectError(@() rowStartToSparse(int32([1 0]), int32([1 1]), [1 1], 2), 'rowStartToSparse:badRowStart');
expectError(@() rowStartToSparse(int32([0 3]), int32([1 1]), [1 1], 2), 'rowStartToSparse:badRowStart');
expectError(@() rowStartToSparse(int32([-1 -1]), int32([1 1]), [1 1], 2), 'rowStartToSparse:badRowStart');
expectError(@() rowStartToSparse(int32([0 1]), int32([1 3]), [1 1], 2), 'rowStartToSparse:badColumn');

% Aggregate numbers follow the seeds' order; P has one 1 per labelled row.
labels = int32([6 3 3 0 6 6]);
[P, aggregate, nc] = aggregationMatrix(labels);
expectEqual(aggregate, [2 1 1 0 2 2], 'aggregate numbers');
expectEqual(nc, 2, 'aggregate count');
expectEqual(full(P), [0 1; 1 0; 1 0; 0 0; 0 1; 0 1], 'aggregation matrix');
[P, aggregate, nc] = aggregationMatrix(zeros(0, 1, 'int32'));
expectEqual(size(P), [0 0], 'empty labels');
expectError(@() aggregationMatrix(), 'aggregationMatrix:nargin');
expectError(@() aggregationMatrix([1 2 7]), 'aggregationMatrix:badLabels');
expectError(@() aggregationMatrix([1 0.5]), 'aggregationMatrix:badLabels');
expectError(@() aggregationMatrix({1}), 'aggregationMatrix:badLabels');

% One call from a matrix to aggregates.
A = gallery('poisson', 20);
[labels, W] = findAggregates(A, 'symmetric', true);
expectEqual(size(labels), [400 1], 'labels size');
expectEqual(double(labels(double(labels))), double(labels), 'every seed labels itself');
expectEqual(isequal(W, W.'), true, 'symmetric weights');
expectEqual(findAggregates(A), labels, 'same labels without the symmetric shortcut');
[P, aggregate, nc] = aggregationMatrix(labels);
expectEqual(full(sum(P, 2)), ones(400, 1), 'one aggregate per node');
expectEqual(findAggregates(sparse(0, 0)), zeros(0, 1, 'int32'), 'empty matrix');
expectError(@() findAggregates(A, 'maxSize'), 'findAggregates:nargin');
expectError(@() findAggregates(A, 'size', 3), 'findAggregates:badOption');
expectError(@() findAggregates(A, 'maxSize', 1), 'Korvane:badMaxSize');
% Every bad option is named by an identifier (logical(NaN) raised none).
badOptions = {{'symmetric', NaN}, {'symmetric', 2}, {'symmetric', -1}, {'symmetric', 'yes'}, ...
              {'symmetric', [true false]}, ...
              {'weights', 'adjacent'}, {'weights', 1}};
for k = 1:numel(badOptions)
  expectError(@() findAggregates(A, badOptions{k}{:}), 'findAggregates:badOption');
end

% Edge weights: a ring whose links 1-6, 2-3 and 4-5 weigh 9, the others 1.
% Read as edge weights, only the heavy links are strong and the pairs
% follow them; read as a Laplacian, every weight is Inf and the pairs
% follow the node order. The diagonal (self-loops) is ignored.
ring = sparse([1 2 3 4 5 1], [2 3 4 5 6 6], [1 9 1 9 1 9], 6, 6);
ring = ring + ring.';
heavy = sparse([1 2 4], [6 3 5], 1, 6, 6);
for input = {ring, ring + 3 * speye(6), full(ring)}
  [labels, W] = findAggregates(input{1}, 'weights', 'adjacency', 'maxSize', 4);
  expectEqual(labels, int32([1 2 2 4 4 1]).', 'adjacency labels');
  expectEqual(W, heavy + heavy.', 'adjacency strength: the heavy links alone');
end
expectEqual(findAggregates(ring, 'maxSize', 4), int32([1 1 3 3 6 6]).', 'Laplacian reading');
expectEqual(findAggregates(ring, 'weights', 'laplacian', 'maxSize', 4), ...
            int32([1 1 3 3 6 6]).', 'the default named');

% The helpers hand the modules no repeated entry: a sparse matrix sums
% repeated triplets, so node 1's diagonal, given twice here, is one entry,
% and node 1 gets a label (listed twice, it would get 0: see test_korvane).
A = sparse([1 1 1 2 2 3], [1 1 2 1 3 2], -ones(1, 6), 3, 3);
[rowStart, colIndex] = sparseToRowStart(A);
expectEqual({rowStart, colIndex}, {int32([0 2 4]), int32([1 2 1 3 2])}, 'one entry per place');
expectEqual(findAggregates(A, 'maxSize', 2), int32([1 3 3]).', 'labels of summed triplets');

% Every module and helper beside them prints its help text.
for name = {'Quenlet', 'Plimsor', 'Korvane', 'sparseToRowStart', 'rowStartToSparse', ...
            'findAggregates', 'aggregationMatrix', 'plotAggregates'}
  helpText = evalc(['help ' name{1}]);
  if isempty(strfind(helpText, 'Example')) || isempty(strfind(upper(helpText), upper(name{1})))
    error('test_toolbox:help', 'help %s does not print its help text with an example', name{1});
  end
end
disp('test_toolbox: all passed');
