% Plimsor through Octave: results, shapes, the caller's arrays, fewer
% results, every argument error, and a grid Laplacian against (S + S')/2.

rowStart = int32([0 3 5]);
colIndex = int32([1 2 3 1 2 1 3]);
value = [4 -1 -2 -1 4 -2 4];

% Results and their shapes
[r, c, v] = Plimsor(rowStart, colIndex, value, 3, 7, [1 1 1], 0.6);
expectEqual(r, int32([0 2 3]), 'theta 0.6 row starts');
expectEqual(c, int32([2 3 1 1]), 'theta 0.6 columns');
expectEqual(v, [0.5 1 0.5 1], 'theta 0.6 values');
[r, c, v] = Plimsor(rowStart, colIndex, value, 3, 7, [1 1 1], 0.5);
expectEqual({r, c, v}, {int32([0 2 3]), int32([2 3 1 1]), [0.75 1 0.75 1]}, 'theta 0.5');
[r, c, v] = Plimsor(rowStart, colIndex, value, 3, 7, [1 1 0], 0.6);
expectEqual({r, c, v}, {int32([0 2 3]), int32([2 3 1 1]), [1 0.5 1 0.5]}, 'columnScale [1 1 0]');
[r, c, v] = Plimsor(zeros(1, 0, 'int32'), zeros(1, 0, 'int32'), [], 0, 0, [], 0.5);
expectEqual({r, c, v}, {zeros(1, 0, 'int32'), zeros(1, 0, 'int32'), zeros(1, 0)}, 'n = 0');
[r, c, v] = Plimsor(int32([-1 -1 -1]), zeros(1, 0, 'int32'), [], 3, 0, [1 1 1], 0.5);
expectEqual({r, c, v}, {int32([-1 -1 -1]), zeros(1, 0, 'int32'), zeros(1, 0)}, 'nnz = 0');
[r, c, v] = Plimsor(int32([0 1]), int32([1 1 2]), [-1 2 -1], 2, 3, [1 1], 2);
expectEqual({r, c, v}, {int32([0 0]), zeros(1, 0, 'int32'), zeros(1, 0)}, 'theta 2');
[r, c, v] = Plimsor(int32([0; 1]), int32([1; 1; 2]), [-1; 2; -1], 2, 3, [1; 1], NaN);
expectEqual({r, c, v}, {int32([0 1]), int32([1 2]), [1 1]}, 'theta NaN, column vectors');

% The caller's arrays are unchanged
valueBefore = value;
[r, c, v] = Plimsor(rowStart, colIndex, value, 3, 7, [1 1 1], 0.6);
expectEqual({rowStart, colIndex, value}, {int32([0 3 5]), int32([1 2 3 1 2 1 3]), valueBefore}, ...
            'arguments unchanged');

% Fewer results
r = Plimsor(rowStart, colIndex, value, 3, 7, [1 1 1], 0.6);
expectEqual(r, int32([0 2 3]), 'one result');
[r, c] = Plimsor(rowStart, colIndex, value, 3, 7, [1 1 1], 0.6);
expectEqual({r, c}, {int32([0 2 3]), int32([2 3 1 1])}, 'two results');
Plimsor(rowStart, colIndex, value, 3, 7, [1 1 1], 0.6);

% Errors
args = {rowStart, colIndex, value, 3, 7, [1 1 1], 0.6};
with = @(k, x) [args(1:k-1), {x}, args(k+1:end)];
expectError(@() Plimsor(args{1:6}), 'Plimsor:nargin', 'expected 7 arguments');
expectError(@() Plimsor(args{:}, 1), 'Plimsor:nargin', 'got 8');
expectError(@() callWithResults(4, @Plimsor, args{:}), 'Plimsor:nargout', 'at most 3');
bad = {
  1, double(rowStart), 'Plimsor:badClass', 'rowStart'
  2, double(colIndex), 'Plimsor:badClass', 'colIndex'
  3, int32(value), 'Plimsor:badClass', 'value'
  3, value + 1i, 'Plimsor:badClass', 'value'
  3, sparse(value), 'Plimsor:badClass', 'value'
  6, single([1 1 1]), 'Plimsor:badClass', 'columnScale'
  6, {1, 1, 1}, 'Plimsor:badClass', 'columnScale'
  4, int32(3), 'Plimsor:badClass', 'n must'
  7, true, 'Plimsor:badClass', 'theta'
  4, [], 'Plimsor:badScalar', 'n must'
  5, [7 7], 'Plimsor:badScalar', 'nnz must'
  4, NaN, 'Plimsor:badScalar', 'n ='
  5, Inf, 'Plimsor:badScalar', 'nnz ='
  5, 2^32, 'Plimsor:badScalar', 'nnz ='
  7, [0.5 0.5], 'Plimsor:badScalar', 'theta'
  7, 0.5 + 1i, 'Plimsor:badClass', 'theta'
  4, 2, 'Plimsor:badSize', 'rowStart'
  5, 8, 'Plimsor:badSize', 'colIndex'
  2, int32([1 2 3]), 'Plimsor:badSize', 'colIndex'
  3, [1 2], 'Plimsor:badSize', 'value'
  6, [1 1], 'Plimsor:badSize', 'columnScale'
  1, int32([0 3 8]), 'Plimsor:badRowStart', 'rowStart(3) = 8'
  1, int32([0 5 3]), 'Plimsor:badRowStart', 'rowStart(3) = 3'
  1, int32([-1 3 5]), 'Plimsor:badRowStart', 'rowStart(2) = 3'
  1, int32([-1 -1 -1]), 'Plimsor:badRowStart', 'every rowStart is -1'
  2, int32([1 2 3 1 0 1 3]), 'Plimsor:badColumn', 'colIndex(5) = 0'
  2, int32([1 2 3 1 2 1 4]), 'Plimsor:badColumn', 'colIndex(7) = 4'
  2, int32([1 3 2 1 2 1 3]), 'Plimsor:unsortedRow', 'row 1'
};
for k = 1:rows(bad)
  a = with(bad{k, 1}, bad{k, 2});
  expectError(@() Plimsor(a{:}), bad{k, 3}, bad{k, 4});
end
expectError(@() Plimsor(zeros(1, 0, 'int32'), zeros(1, 0, 'int32'), [], -1, 0, [], 0.5), ...
            'Plimsor:badSize', 'n = -1');
expectError(@() Plimsor(int32(-1), zeros(1, 0, 'int32'), [], 1, -2, 1, 0.5), ...
            'Plimsor:badSize', 'nnz = -2');

% Octave keeps running and a valid call still gives the right result
[r, c, v] = Plimsor(rowStart, colIndex, value, 3, 7, [1 1 1], 0.6);
expectEqual({r, c, v}, {int32([0 2 3]), int32([2 3 1 1]), [0.5 1 0.5 1]}, 'after the errors');

% A 2-D grid Laplacian against (S + S')/2 computed with sparse operations
nx = 40; ny = 30; n = nx * ny;
e = ones(nx, 1);
Tx = spdiags([-e 2*e -e], -1:1, nx, nx);
ey = ones(ny, 1);
Ty = spdiags([-ey 2*ey -ey], -1:1, ny, ny);
A = kron(speye(ny), Tx) + kron(Ty, speye(nx));
[cols, rowsOfA, vals] = find(A.');          % entries row by row, columns ascending
counts = accumarray(rowsOfA, 1, [n 1]).';
starts = [0 cumsum(counts(1:end-1))];
starts(counts == 0) = -1;
theta = 0.25;
[wr, wc, wv] = Plimsor(int32(starts), int32(cols.'), vals.', n, numel(vals), ones(1, n), theta);
% The same weight matrix with vectorised operations
m = min(accumarray(rowsOfA, vals, [n 1], @min), 0);
ratio = vals ./ m(rowsOfA);
ratio(theta > ratio) = 0;
S = sparse(rowsOfA, cols, ratio, n, n);
S(S <= 1e-16) = 0;
W = (S + S.') / 2;
wCounts = diff([double(wr(wr >= 0)) numel(wc)]);
wRows = repelem(find(wr >= 0), wCounts);
Wplimsor = sparse(wRows, double(wc), wv, n, n);
if ~isequal(Wplimsor, W)
  error('test_plimsor:grid', 'the grid weight matrix differs from (S + S'')/2');
end
if any(wr < 0) || numel(wc) ~= nnz(W)
  error('test_plimsor:grid', 'the grid weight matrix has %d entries, expected %d', numel(wc), nnz(W));
end

% The help text is found beside the module
helpText = evalc('help Plimsor');
if isempty(strfind(helpText, 'weight'))
  error('test_plimsor:help', 'help Plimsor does not print the help text');
end
disp('test_plimsor: all passed');
