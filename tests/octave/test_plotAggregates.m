% plotAggregates: what it draws (read back from the figure's line objects),
% its colouring, drawing into given axes and printing without a display.
1;   % a script: the helpers below come first

function drawing = readDrawing(h, xy)
  % What the figure shows, as node numbers: the edges of the grey line and
  % of the coloured lines (rows sorted), the nodes of the cross markers,
  % each node's colour (its index among the dot colours, 0 for none).
  lines = findobj(h, 'type', 'line');
  tags = get(lines, 'tag');
  between = lines(strcmp(tags, 'edgesBetween'));
  inside = lines(strncmp(tags, 'edgesInside', 11));
  dots = lines(strncmp(tags, 'nodes', 5));
  drawing.between = segments(between, xy);
  drawing.inside = sortrows(cell2mat(arrayfun(@(l) segments(l, xy), inside, 'UniformOutput', false)));
  drawing.leftOut = nodesOf(findobj(h, 'tag', 'leftOut'), xy);
  drawing.betweenIsGreyAndThinner = numel(between) == 1 && ...
      numel(unique(get(between, 'color'))) == 1 && ...
      all(get(between, 'linewidth') < arrayfun(@(l) get(l, 'linewidth'), inside));
  drawing.nodeColour = zeros(size(xy, 1), 1);
  dotColours = cell2mat(arrayfun(@(l) get(l, 'color'), dots, 'UniformOutput', false));
  for k = 1:numel(dots)
    drawing.nodeColour(nodesOf(dots(k), xy)) = k;
  end
  drawing.insideColourOfNodes = true;
  for k = 1:numel(inside)
    ends = segments(inside(k), xy);
    colourOfEnds = dotColours(drawing.nodeColour(ends(:)), :);
    drawing.insideColourOfNodes = drawing.insideColourOfNodes && ...
        all(all(colourOfEnds == get(inside(k), 'color')));
  end
end

function pairs = segments(line, xy)
  % The node pairs of a line of NaN-separated segments, each pair ascending.
  if isempty(line)
    pairs = zeros(0, 2);
    return;
  end
  points = coordinates(line);
  points = points(~isnan(points(:, 1)), :);
  [~, nodes] = ismember(points, xy, 'rows');
  pairs = sortrows(sort(reshape(nodes, 2, []).', 2));
end

function nodes = nodesOf(line, xy)
  nodes = [];
  if ~isempty(line)
    [~, nodes] = ismember(coordinates(line), xy, 'rows');
  end
end

function points = coordinates(line)
  x = get(line, 'xdata');
  y = get(line, 'ydata');
  points = [x(:), y(:)];
end

warning('off', 'Octave:gnuplot-graphics');
warning('off', 'print:nogs');

% A 3 x 3 grid, nodes numbered row by row; labels as a window of a larger
% graph would have them (above n): {1 2 4 5}, {3 6}, {7 8}, and node 9 in
% no aggregate.
%   7 - 8 - 9
%   |   |   |
%   4 - 5 - 6
%   |   |   |
%   1 - 2 - 3
[x, y] = meshgrid(1:3);
xy = [reshape(x.', [], 1), reshape(y.', [], 1)];
edges = [1 2; 2 3; 4 5; 5 6; 7 8; 8 9; 1 4; 4 7; 2 5; 5 8; 3 6; 6 9];
A = sparse(edges(:, 1), edges(:, 2), -1, 9, 9);
A = A + A.' + 4 * speye(9);                       % the diagonal draws nothing
labels = int32([10 10 30 10 10 30 70 70 0]);
h = plotAggregates(A, labels, xy, 'maxSize', 4, 'visible', 'off');
expectEqual(strcmp(get(h, 'type'), 'figure'), true, 'returns the figure');
drawing = readDrawing(h, xy);
expectEqual(drawing.between, [2 3; 4 7; 5 6; 5 8; 6 9; 8 9], 'thin grey edges between aggregates');
expectEqual(drawing.inside, [1 2; 1 4; 2 5; 3 6; 4 5; 7 8], 'thick edges inside aggregates');
expectEqual(drawing.leftOut, 9, 'the node in no aggregate is marked');
expectEqual(drawing.betweenIsGreyAndThinner, true, 'between edges thin and grey');
colour = drawing.nodeColour;
expectEqual(all(colour(1:8) > 0), true, 'every aggregated node has a colour');
expectEqual(numel(unique(colour([1 2 4 5]))) == 1 && colour(3) == colour(6) && colour(7) == colour(8), ...
            true, 'an aggregate has one colour');
expectEqual(colour(1) ~= colour(3) && colour(1) ~= colour(7), true, 'neighbours differ in colour');
expectEqual(drawing.insideColourOfNodes, true, 'inside edges in their aggregate''s colour');
caption = get(get(get(h, 'currentaxes'), 'title'), 'string');
expectEqual(caption, 'n = 9, 3 aggregates, 1 left out, maxSize 4', 'title');
close(h);

% On a larger graph, no edge joins two aggregates of one colour.
[x, y] = meshgrid(1:14);
grid = gallery('poisson', 14);
labels = findAggregates(grid, 'maxSize', 5, 'symmetric', true);
h = plotAggregates(grid, labels, [x(:), y(:)], 'visible', 'off');
drawing = readDrawing(h, [x(:), y(:)]);
between = drawing.between;
expectEqual(any(labels(between(:, 1)) == labels(between(:, 2))), false, 'between means two aggregates');
expectEqual(any(drawing.nodeColour(between(:, 1)) == drawing.nodeColour(between(:, 2))), false, ...
            'neighbouring aggregates in different colours');
expectEqual(strfind(get(get(get(h, 'currentaxes'), 'title'), 'string'), 'maxSize'), [], ...
            'no maxSize in the title unless given');
close(h);

% Graphs without edges whose nodes all sit at one point (a single node, as
% at the coarsest level of a hierarchy): drawn, with rising axis limits.
for points = {[1 1], [0 0], [5 5; 5 5]}
  count = size(points{1}, 1);
  h = plotAggregates(speye(count), ones(count, 1), points{1}, 'visible', 'off');
  limits = axis(get(h, 'currentaxes'));
  expectEqual(limits([1 3]) < limits([2 4]), [true true], sprintf('limits around %s', mat2str(points{1})));
  close(h);
end
h = plotAggregates(speye(1), 1, [0 0], 'visible', 'off');
expectEqual(get(get(get(h, 'currentaxes'), 'title'), 'string'), 'n = 1, 1 aggregate', 'one aggregate');
close(h);

% Into given axes, and printed to PNG without a display.
h = figure('visible', 'off');
panel = subplot(1, 2, 2, 'parent', h);
expectEqual(plotAggregates(A, ones(9, 1), xy, 'parent', panel), h, 'the axes'' figure');
expectEqual(numel(get(panel, 'children')) > 0, true, 'drawn into the given axes');
file = [tempname() '.png'];
if strcmp(graphics_toolkit(h), 'gnuplot')
  print(h, '-dpngcairo', file);
else
  print(h, '-dpng', file);
end
picture = imread(file);
delete(file);
expectEqual(size(picture, 3) == 3 && numel(picture) > 0, true, 'a PNG was written');
close(h);

% Bad arguments, each with the identifier that names it.
badCalls = {
  'plotAggregates:nargin', {A, labels}
  'plotAggregates:nargin', {A, 1:9, xy, 'maxSize'}
  'plotAggregates:badMatrix', {ones(2, 3), [1 1], [0 0; 1 1]}
  'plotAggregates:badMatrix', {{1}, 1, [0 0]}
  'plotAggregates:badLabels', {A, 1:8, xy}
  'plotAggregates:badLabels', {A, [-1, 1:8], xy}
  'plotAggregates:badLabels', {A, [1.5, 1:8], xy}
  'plotAggregates:badLabels', {A, [NaN, 1:8], xy}
  'plotAggregates:badLabels', {A, num2cell(1:9), xy}
  'plotAggregates:badCoordinates', {A, 1:9, xy(:, 1)}
  'plotAggregates:badCoordinates', {A, 1:9, [xy(1:8, :); NaN 0]}
  'plotAggregates:badCoordinates', {A, 1:9, 1i * xy}
  'plotAggregates:badOption', {A, 1:9, xy, 'maxSize', 'four'}
  'plotAggregates:badOption', {A, 1:9, xy, 'visible', 'maybe'}
  'plotAggregates:badOption', {A, 1:9, xy, 'parent', 0.5}
  'plotAggregates:badOption', {A, 1:9, xy, 'colour', 1}
  'plotAggregates:badOption', {A, 1:9, xy, 3, 1}
};
for k = 1:size(badCalls, 1)
  expectError(@() plotAggregates(badCalls{k, 2}{:}), badCalls{k, 1});
end
disp('test_plotAggregates: all passed');
