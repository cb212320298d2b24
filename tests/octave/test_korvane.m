% Korvane through Octave: labels, shapes, inputs left alone, every argument
% error, and a large grid.

% The 6-cycle 1-2-3-4-5-6-1, rows ascending, weights 1.
rowStart = int32([0 2 4 6 8 10]);
colIndex = int32([2 6 1 3 2 4 3 5 4 6 1 5]);
value = ones(1, 12);
expectEqual(Korvane(4, rowStart, colIndex, value, 6, 12), int32([1 1 3 3 6 6]), '6-cycle, maxSize 4');
expectEqual(Korvane(6, rowStart, colIndex, value, 6, 12), int32([1 1 1 1 1 1]), '6-cycle, maxSize 6');
expectEqual(Korvane(4.7, rowStart, colIndex, value, 6, 12), int32([1 1 3 3 6 6]), 'maxSize truncated');

% Output shape: row in, row out; column in, column out.
expectEqual(Korvane(4, rowStart(:), colIndex, value, 6, 12), int32([1; 1; 3; 3; 6; 6]), 'column');

% The star with centre 1 and leaves 2..6: every leaf absorbed into pair {2, 1}.
starRowStart = int32([0 5 6 7 8 9]);
starColIndex = int32([2 3 4 5 6 1 1 1 1 1]);
expectEqual(Korvane(2, starRowStart, starColIndex, ones(1, 10), 6, 10), int32([2 2 2 2 2 2]), 'star');

% A node without entries keeps 0; longer arrays are read only up to nnz.
expectEqual(Korvane(2, int32([0 1 -1]), int32([2 1 9]), [1 1 5], 3, 2), int32([1 1 0]), 'empty row');

% Besides a row without entries, only a node whose row lists its own column
% two or more times gets 0, when every other neighbour joins an aggregate
% before it: drawn then, its search finds no closed path. With its diagonal
% listed once it forms an aggregate by itself.
zeroCases = {
  % rowStart, colIndex, labels, case
  int32(0), int32([1 1]), int32(0), 'diagonal twice, no neighbour'
  int32(0), int32(1), int32(1), 'diagonal once, no neighbour'
  int32([0 3 5]), int32([1 1 2 1 3 2]), int32([0 3 3]), 'diagonal twice, the neighbour taken first'
  int32([0 2 4]), int32([1 2 1 3 2]), int32([1 3 3]), 'diagonal once, the neighbour taken first'
  int32([0 3]), int32([1 1 2 1]), int32([2 2]), 'diagonal twice, the node taken as a partner'};
for k = 1:size(zeroCases, 1)
  [starts, columns, expected, name] = zeroCases{k, :};
  expectEqual(Korvane(2, starts, columns, ones(size(columns)), numel(starts), numel(columns)), ...
              expected, name);
end

% The inputs are left as they were.
before = {rowStart, colIndex, value};
Korvane(4, rowStart, colIndex, value, 6, 12);
expectEqual({rowStart, colIndex, value}, before, 'inputs unchanged');

% Errors, with Octave running on after each.
K = @(varargin) Korvane(varargin{:});
valid = {4, rowStart, colIndex, value, 6, 12};
function args = replaced(args, position, replacement)
  args{position} = replacement;
end
cases = {
  {valid(1:5), 'Korvane:nargin'}, ...
  {[valid, {1}], 'Korvane:nargin'}, ...
  {replaced(valid, 1, int32(4)), 'Korvane:badClass', 'maxSize'}, ...
  {replaced(valid, 2, double(rowStart)), 'Korvane:badClass', 'rowStart'}, ...
  {replaced(valid, 3, complex(colIndex, colIndex)), 'Korvane:badClass', 'colIndex'}, ...
  {replaced(valid, 4, sparse(value)), 'Korvane:badClass', 'value'}, ...
  {replaced(valid, 5, true), 'Korvane:badClass', 'n'}, ...
  {replaced(valid, 1, [4 4]), 'Korvane:badScalar', 'maxSize'}, ...
  {replaced(valid, 6, NaN), 'Korvane:badScalar', 'nnz'}, ...
  {replaced(valid, 5, Inf), 'Korvane:badScalar', 'n'}, ...
  {replaced(valid, 5, 2^31), 'Korvane:badScalar', 'n'}, ...
  {replaced(valid, 5, 0), 'Korvane:badSize', 'n = 0'}, ...
  {replaced(valid, 6, -1), 'Korvane:badSize', 'nnz = -1'}, ...
  {replaced(valid, 2, rowStart(1:5)), 'Korvane:badSize', 'rowStart'}, ...
  {replaced(valid, 2, reshape(int32([0 2 4 6 8 10]), 1, 2, 3)), 'Korvane:badSize', 'rowStart'}, ...
  {replaced(valid, 3, colIndex(1:11)), 'Korvane:badSize', 'colIndex'}, ...
  {replaced(valid, 4, value(1:11)), 'Korvane:badSize', 'value'}, ...
  {replaced(valid, 1, 1.9), 'Korvane:badMaxSize', 'maxSize = 1'}, ...
  {replaced(valid, 1, 357913941), 'Korvane:badMaxSize', '2147483647'}, ...
  {replaced(valid, 2, int32([0 2 4 6 8 13])), 'Korvane:badRowStart', 'rowStart(6)'}, ...
  {replaced(valid, 2, int32([0 4 2 6 8 10])), 'Korvane:badRowStart', 'rowStart(3)'}, ...
  {replaced(valid, 2, int32([1 2 4 6 8 10])), 'Korvane:badRowStart', 'rowStart(1)'}, ...
  {replaced(valid, 2, int32(-ones(1, 6))), 'Korvane:badRowStart', 'every rowStart is -1'}, ...
  {replaced(valid, 3, int32([2 6 1 3 2 4 3 5 4 6 1 7])), 'Korvane:badColumn', 'colIndex(12) = 7'}, ...
  {replaced(valid, 3, int32([3 6 1 3 2 4 3 5 4 6 1 5])), 'Korvane:asymmetricPattern', 'row 1 lists column 3'}, ...
};
for c = cases
  c = c{1};
  args = c{1};
  if numel(c) > 2
    expectError(@() K(args{:}), c{2}, c{3});
  else
    expectError(@() K(args{:}), c{2});
  end
end
expectError(@() callWithResults(2, @Korvane, valid{:}), 'Korvane:nargout', 'at most 1');
% A repeated entry without a repeated mirror entry.
expectError(@() Korvane(4, rowStart, [colIndex int32(5)], [value 1], 6, 13), ...
            'Korvane:asymmetricPattern', 'row 5 lists column 6 1 time(s)');
expectEqual(Korvane(4, rowStart, colIndex, value, 6, 12), int32([1 1 3 3 6 6]), 'after the errors');

% A 1000 x 1000 grid, 5-point pattern with its diagonal, rows ascending.
side = 1000;
n = side * side;
[x, y] = ndgrid(1:side, 1:side);
node = sub2ind([side side], x(:), y(:));
rows = node; cols = node;
right = x(:) < side; up = y(:) < side;
rows = [rows; node(right); node(right) + 1; node(up); node(up) + side];
cols = [cols; node(right) + 1; node(right); node(up) + side; node(up)];
A = sparse(rows, cols, 1, n, n);
[c, r] = find(A.');                % entries in row order, columns ascending
gridRowStart = int32(find([true; diff(r) > 0]) - 1).';
gridLabels = Korvane(4, gridRowStart, int32(c), ones(numel(c), 1), n, numel(c));
if ~(isa(gridLabels, 'int32') && isequal(size(gridLabels), [1 n]) && all(gridLabels > 0) ...
     && all(gridLabels(gridLabels) == gridLabels))
  error('test_korvane:grid', 'grid labels are not positive seeds labelled themselves');
end

helpText = evalc('help Korvane');
if isempty(strfind(helpText, 'Aggregates of a weighted graph'))
  error('test_korvane:help', 'help Korvane does not print the help text');
end
disp('test_korvane: all passed');
