function h = plotAggregates(A, labels, xy, varargin)
%PLOTAGGREGATES  Picture of a graph's aggregates at its nodes' coordinates.
%   H = PLOTAGGREGATES(A, LABELS, XY) draws the graph of the square matrix A
%   (an edge joins i and j when A(i, j) or A(j, i) is stored, i ~= j; the
%   values do not matter) with node i at XY(i, :), and returns the handle of
%   the figure:
%     - an edge inside an aggregate is thick, in its aggregate's colour;
%     - an edge between two aggregates, or to a node in no aggregate, is
%       thin and grey;
%     - a node is a dot in its aggregate's colour, and a node in no
%       aggregate (label 0) a black cross;
%     - aggregates joined by an edge get different colours (a greedy
%       colouring of the aggregate graph that picks, among the colours no
%       neighbour has, the one used least so far);
%     - the title gives n, the number of aggregates and of nodes left out,
%       and maxSize when given.
%   LABELS is a vector of n whole numbers: nodes with the same positive
%   label form one aggregate, 0 marks a node in no aggregate. The labels of
%   Korvane or findAggregates (seed numbers), the aggregate numbers of
%   aggregationMatrix, or a part of either (the nodes of a window) will do.
%   XY is n x 2.
%
%   Options, as name-value pairs:
%     'maxSize'   the maxSize the labels were made with, for the title;
%     'parent'    an axes to draw into (default: the axes of a new figure);
%     'visible'   'on' (default) or 'off' for the new figure: 'off' draws
%                 without a display, for print.
%
%   The picture can be written without a display:
%     h = plotAggregates(A, labels, xy, 'visible', 'off');
%     print(h, '-dpng', 'aggregates.png');   % Octave with gnuplot: '-dpngcairo'
%     close(h);
%
%   Errors (identifier plotAggregates:<reason>): nargin, badMatrix (not a
%   square numeric or logical matrix), badLabels (not n whole numbers of 0
%   or more), badCoordinates (XY not a real, finite n x 2 array), badOption.
%
%   Example:
%     [x, y] = meshgrid(1:12);
%     A = gallery('poisson', 12);
%     labels = findAggregates(A, 'maxSize', 4, 'symmetric', true);
%     h = plotAggregates(A, labels, [x(:), y(:)], 'maxSize', 4);
%
%   See also findAggregates, aggregationMatrix, Korvane.

  if nargin < 3 || mod(nargin - 3, 2) ~= 0
    error('plotAggregates:nargin', ...
          'plotAggregates: expected A, labels and xy followed by name-value pairs');
  end
  options = readOptions(varargin);
  if ~((isnumeric(A) || islogical(A)) && ismatrix(A) && size(A, 1) == size(A, 2))
    error('plotAggregates:badMatrix', 'plotAggregates: A must be a square numeric or logical matrix');
  end
  n = size(A, 1);
  if ~(isnumeric(labels) && isreal(labels) && ~issparse(labels) && numel(labels) == n ...
       && all(labels(:) >= 0 & labels(:) == fix(labels(:)) & isfinite(labels(:))))
    error('plotAggregates:badLabels', ...
          'plotAggregates: labels must be n = %d whole numbers of 0 or more', n);
  end
  if ~(isnumeric(xy) && isreal(xy) && ~issparse(xy) && isequal(size(xy), [n 2]) ...
       && all(isfinite(xy(:))))
    error('plotAggregates:badCoordinates', ...
          'plotAggregates: xy must be a real, finite n x 2 array (n = %d)', n);
  end
  xy = double(xy);

  % Aggregates numbered 1..aggregateCount in ascending order of their labels.
  labels = double(labels(:));
  aggregate = zeros(n, 1);
  [seeds, ~, aggregate(labels > 0)] = unique(labels(labels > 0));
  aggregateCount = numel(seeds);
  [first, second] = graphEdges(A);
  colour = colourAggregates(aggregate, aggregateCount, first, second);
  palette = colourPalette(max([colour; 0]));

  if isempty(options.parent)
    h = figure('visible', options.visible, 'color', 'w');
    axesHandle = axes('parent', h);
  else
    axesHandle = options.parent;
    h = ancestor(axesHandle, 'figure');
  end
  holdState = ishold(axesHandle);
  hold(axesHandle, 'on');

  inside = aggregate(first) > 0 & aggregate(first) == aggregate(second);
  drawEdges(axesHandle, xy, first(~inside), second(~inside), [0.72 0.72 0.72], 0.6, 'edgesBetween');
  insideFirst = first(inside);
  insideSecond = second(inside);
  insideColour = colour(aggregate(insideFirst));
  for c = 1:size(palette, 1)
    ofColour = insideColour == c;
    drawEdges(axesHandle, xy, insideFirst(ofColour), insideSecond(ofColour), palette(c, :), 2.5, ...
              sprintf('edgesInside%d', c));
  end
  nodeColour = zeros(n, 1);
  nodeColour(aggregate > 0) = colour(aggregate(aggregate > 0));
  for c = 1:size(palette, 1)
    nodes = find(nodeColour == c);
    if ~isempty(nodes)
      line(xy(nodes, 1), xy(nodes, 2), 'parent', axesHandle, 'linestyle', 'none', ...
           'marker', '.', 'markersize', 9, 'color', palette(c, :), 'tag', sprintf('nodes%d', c));
    end
  end
  leftOut = find(aggregate == 0);
  if ~isempty(leftOut)
    line(xy(leftOut, 1), xy(leftOut, 2), 'parent', axesHandle, 'linestyle', 'none', ...
         'marker', 'x', 'markersize', 8, 'linewidth', 1.5, 'color', [0 0 0], 'tag', 'leftOut');
  end

  if ~holdState
    hold(axesHandle, 'off');
  end
  axis(axesHandle, 'equal');
  if n > 0
    % Limits hugging the nodes: equal axes alone round them outward to ticks.
    % The margin stays a visible part of the coordinates' size, so that the
    % limits still rise when every node sits at one point (n = 1, say),
    % where the span is 0; nodes all at the origin get a unit margin.
    low = min(xy, [], 1);
    high = max(xy, [], 1);
    span = max([high - low, 1e-6 * max(abs([low, high]))]);
    if span == 0
      span = 1;
    end
    margin = 0.03 * span;
    axis(axesHandle, [low(1) - margin, high(1) + margin, low(2) - margin, high(2) + margin]);
  end
  axis(axesHandle, 'off');
  title(axesHandle, titleText(n, aggregateCount, numel(leftOut), options.maxSize));
end

function options = readOptions(pairs)
  options = struct('maxSize', [], 'parent', [], 'visible', 'on');
  for k = 1:2:numel(pairs)
    name = pairs{k};
    setting = pairs{k + 1};
    if ~ischar(name)
      error('plotAggregates:badOption', 'plotAggregates: option names must be character vectors');
    end
    switch lower(name)
      case 'maxsize'
        if ~(isnumeric(setting) && isreal(setting) && isscalar(setting) && isfinite(setting))
          error('plotAggregates:badOption', 'plotAggregates: maxSize must be a finite real scalar');
        end
        options.maxSize = double(setting);
      case 'parent'
        if ~(isscalar(setting) && ishghandle(setting) && strcmp(get(setting, 'type'), 'axes'))
          error('plotAggregates:badOption', 'plotAggregates: parent must be an axes handle');
        end
        options.parent = setting;
      case 'visible'
        if ~ischar(setting) || ~any(strcmpi(setting, {'on', 'off'}))
          error('plotAggregates:badOption', 'plotAggregates: visible must be ''on'' or ''off''');
        end
        options.visible = lower(setting);
      otherwise
        error('plotAggregates:badOption', 'plotAggregates: unknown option ''%s''', name);
    end
  end
end

function [first, second] = graphEdges(A)
  % Each edge once, first < second, from the pattern of A and A.'.
  [rows, columns] = find(A);
  lower = min(rows, columns);
  upper = max(rows, columns);
  pairs = unique([lower(lower ~= upper), upper(lower ~= upper)], 'rows');
  % unique gives 0 x 0 for a graph without edges: keep two columns.
  pairs = reshape(pairs, [], 2);
  first = pairs(:, 1);
  second = pairs(:, 2);
end

function colour = colourAggregates(aggregate, aggregateCount, first, second)
  % Greedy colouring of the aggregate graph, aggregates in number order:
  % each takes, among the colours none of its coloured neighbours has, the
  % one used least so far (the lowest on a tie), so that the colours share
  % the picture evenly. A new colour is opened only when every colour in
  % use is taken by a neighbour.
  between = aggregate(first) > 0 & aggregate(second) > 0 & aggregate(first) ~= aggregate(second);
  a = aggregate(first(between));
  b = aggregate(second(between));
  touching = sparse([a; b], [b; a], 1, aggregateCount, aggregateCount);
  colour = zeros(aggregateCount, 1);
  uses = zeros(1, 4);                 % four colours open from the start
  for k = 1:aggregateCount
    free = setdiff(1:numel(uses), colour(touching(:, k) ~= 0));
    if isempty(free)
      uses(end + 1) = 0; %#ok<AGROW>
      free = numel(uses);
    end
    [~, pick] = min(uses(free));
    colour(k) = free(pick);
    uses(colour(k)) = uses(colour(k)) + 1;
  end
end

function palette = colourPalette(count)
  % Distinct colours that stand out from grey edges and black crosses; more
  % than the base set are spread around the hue circle.
  base = [0.12 0.47 0.71; 0.89 0.35 0.05; 0.17 0.63 0.17; 0.84 0.15 0.16; ...
          0.58 0.40 0.74; 0.09 0.70 0.76; 0.89 0.47 0.76; 0.74 0.66 0.05];
  if count <= size(base, 1)
    palette = base(1:count, :);
  else
    extra = count - size(base, 1);
    palette = [base; hsv2rgb([((1:extra)' - 0.5) / extra, 0.7 * ones(extra, 1), 0.8 * ones(extra, 1)])];
  end
end

function drawEdges(axesHandle, xy, first, second, colour, width, tag)
  % All the edges in one line object: segments separated by NaN.
  if isempty(first) || isempty(second)
    return;
  end
  x = [xy(first, 1), xy(second, 1), NaN(numel(first), 1)].';
  y = [xy(first, 2), xy(second, 2), NaN(numel(first), 1)].';
  line(x(:), y(:), 'parent', axesHandle, 'color', colour, 'linewidth', width, 'tag', tag);
end

function caption = titleText(n, aggregateCount, leftOutCount, maxSize)
  caption = sprintf('n = %d, %d aggregate%s', n, aggregateCount, plural(aggregateCount));
  if leftOutCount > 0
    caption = sprintf('%s, %d left out', caption, leftOutCount);
  end
  if ~isempty(maxSize)
    caption = sprintf('%s, maxSize %g', caption, maxSize);
  end
end

function ending = plural(count)
  % 's' unless one thing is counted.
  ending = repmat('s', 1, count ~= 1);
end
