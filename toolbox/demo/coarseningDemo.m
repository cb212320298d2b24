function coarseningDemo(buildFolder)
%COARSENINGDEMO  Coarsening hierarchies of two graphs, and pictures of their aggregates.
%   COARSENINGDEMO() builds, for a 2-D grid Laplacian of about 10^5 nodes
%   and for the graph Laplacian of a Delaunay triangulation of random
%   points, a hierarchy of coarser operators: at each level the strength
%   matrix (Plimsor), its aggregates (Korvane), the aggregation matrix P and
%   the Galerkin product P' * A * P, until the level is small. It prints one
%   line per level and writes three pictures of the Delaunay graph's
%   hierarchy (plotAggregates):
%     aggregates.png  the finest aggregates in a window of a few hundred
%                     nodes;
%     levels.png      the first three levels side by side over one window,
%                     each coarse node at the centroid of its aggregate;
%     sizes.png       the share of aggregates of each size, per level.
%   For the grid it also solves a system with the multilevel solver
%   (amgSetup, amgSolve) and prints its levels, iterations and times beside
%   those of pcg with an incomplete Cholesky factor.
%
%   COARSENINGDEMO(BUILDFOLDER) writes the pictures into BUILDFOLDER/demo
%   (default: build/demo below the current folder).
%
%   The modules and the toolbox helpers must be on the path (make demo puts
%   build/octave there). The pictures need a graphics toolkit; octave-cli
%   has gnuplot alone.

  if nargin < 1
    buildFolder = 'build';
  end
  options = struct('theta', 0.25, 'maxSize', 4, 'smallest', 64);

  side = 316;                                       % 99,856 nodes
  grid = gridLaplacian(side);
  fprintf('2-D grid Laplacian, %d x %d:\n', side, side);
  coarsenHierarchy(grid, options);
  solveOnHierarchy(grid);

  rand('seed', 42);
  points = 50000;
  xy = rand(points, 2);
  fprintf('\nGraph Laplacian of a Delaunay triangulation of %d random points:\n', points);
  levels = coarsenHierarchy(delaunayLaplacian(xy(:, 1), xy(:, 2)), options);

  pictureFolder = fullfile(buildFolder, 'demo');
  if ~exist(pictureFolder, 'dir')
    mkdir(pictureFolder);
  end
  writeAggregatePictures(pictureFolder, levels, xy, options.maxSize);
end

function levels = coarsenHierarchy(A, options)
  % One line per level: the level's operator, then its aggregates. LEVELS
  % holds each aggregated level's operator A and Korvane's labels.
  fprintf('%5s %9s %10s %10s %6s %7s %9s %11s %11s\n', 'level', 'nodes', 'entries', ...
          'aggregates', 'mean', 'largest', 'left out', 'Plimsor ms', 'Korvane ms');
  level = 0;
  levels = struct('A', {}, 'labels', {});
  while size(A, 1) > options.smallest
    n = size(A, 1);
    [rowStart, colIndex, value, ~, nnzCount] = sparseToRowStart(A, 'symmetric');
    started = tic();
    [wRowStart, wColIndex, wValue] = Plimsor(rowStart, colIndex, value, n, nnzCount, ...
                                             ones(n, 1), options.theta);
    plimsorTime = toc(started);
    started = tic();
    labels = Korvane(options.maxSize, wRowStart, wColIndex, wValue, n, numel(wValue));
    korvaneTime = toc(started);
    [P, aggregate, aggregateCount] = aggregationMatrix(labels);
    sizes = accumarray(aggregate(aggregate > 0).', 1);
    fprintf('%5d %9d %10d %10d %6.2f %7d %9d %11.1f %11.1f\n', level, n, nnzCount, ...
            aggregateCount, mean(sizes), max(sizes), nnz(labels == 0), ...
            1000 * plimsorTime, 1000 * korvaneTime);
    levels(end + 1) = struct('A', A, 'labels', labels); %#ok<AGROW>
    if aggregateCount == 0 || aggregateCount == n
      break;                                        % no coarsening left to do
    end
    A = P.' * A * P;
    A = (A + A.') / 2;                              % keep it exactly symmetric
    level = level + 1;
  end
  fprintf('%5d %9d %10d   (coarsest)\n', level, size(A, 1), nnz(A));
end

function solveOnHierarchy(A)
  % The multilevel solver's hierarchy of A (amgSetup: the same modules,
  % plus the Galerkin product and the smoother), its table, and A x = b
  % solved to a relative residual of 1e-8, b random; pcg with ichol (zero
  % fill) on the same system for comparison.
  rand('seed', 7);
  b = rand(size(A, 1), 1);
  fprintf('\nSolving A x = b with the multilevel solver (amgSetup, amgSolve):\n');
  started = tic();
  H = amgSetup(A);
  setupTime = toc(started);
  amgSummary(H);
  started = tic();
  [~, flag, relres, iter] = amgSolve(H, b, 1e-8);
  solveTime = toc(started);
  fprintf('amgSolve: %d iterations to relative residual %.1e (flag %d), setup %.2f s + solve %.2f s\n', ...
          iter, relres, flag, setupTime, solveTime);
  started = tic();
  L = ichol(A);
  [~, flag, relres, iter] = pcg(A, b, 1e-8, 2000, L, L.');
  fprintf('pcg + ichol: %d iterations to relative residual %.1e (flag %d), %.2f s\n', ...
          iter, relres, flag, toc(started));
end

function A = gridLaplacian(side)
  % The 5-point Laplacian of a side x side grid.
  e = ones(side, 1);
  T = spdiags([-e 2 * e -e], -1:1, side, side);
  I = speye(side);
  A = kron(I, T) + kron(T, I);
end

function L = delaunayLaplacian(x, y)
  % The graph Laplacian of the triangulation's edges, all weights 1.
  triangles = delaunay(x, y);
  edges = [triangles(:, [1 2]); triangles(:, [2 3]); triangles(:, [3 1])];
  n = numel(x);
  adjacency = spones(sparse(edges(:, 1), edges(:, 2), 1, n, n));
  adjacency = spones(adjacency + adjacency.');
  L = spdiags(full(sum(adjacency, 2)), 0, n, n) - adjacency;
end

% The pictures: the Delaunay graph's hierarchy drawn by plotAggregates.

function writeAggregatePictures(folder, levels, xy, maxSize)
  % octave-cli's one toolkit, gnuplot, warns that it is discouraged, and
  % print that Ghostscript is missing, which the cairo path does not need.
  previous = warning();
  restore = onCleanup(@() warning(previous));
  warning('off', 'Octave:gnuplot-graphics');
  warning('off', 'print:nogs');
  if exist('OCTAVE_VERSION', 'builtin') && isempty(available_graphics_toolkits())
    error('coarseningDemo:noGraphics', ...
          'coarseningDemo: Octave has no graphics toolkit for the pictures; install gnuplot (Debian: gnuplot-nox)');
  end
  graphName = sprintf('Delaunay graph of %d random points', size(levels(1).A, 1));
  writePicture(finestAggregatesPicture(levels(1), xy, maxSize, graphName), ...
               fullfile(folder, 'aggregates.png'), [900 960]);
  writePicture(levelsPicture(levels(1:min(3, end)), xy, maxSize), ...
               fullfile(folder, 'levels.png'), [1800 680]);
  writePicture(sizesPicture(levels(1:min(4, end)), maxSize, graphName), ...
               fullfile(folder, 'sizes.png'), [1000 600]);
end

function h = finestAggregatesPicture(level, xy, maxSize, graphName)
  % The whole aggregates around the middle of the square, about 400 nodes.
  inWindow = wholeAggregatesNear(level.labels, xy, 0.045);
  h = plotAggregates(level.A(inWindow, inWindow), level.labels(inWindow), xy(inWindow, :), ...
                     'maxSize', maxSize, 'visible', 'off');
  panel = get(h, 'currentaxes');
  title(panel, textLines(h, {[graphName ': the finest aggregates in a window'], ...
                             get(get(panel, 'title'), 'string'), ...
                             'thick: edges inside an aggregate, grey: edges between aggregates'}), ...
        'fontsize', 12);
end

function h = levelsPicture(levels, xy, maxSize)
  % The levels side by side over one window, larger than the finest
  % picture's so that the coarsest panel still shows a few dozen nodes.
  h = figure('visible', 'off', 'color', 'w');
  levelXY = xy;
  for level = 1:numel(levels)
    [P, ~, aggregateCount] = aggregationMatrix(levels(level).labels);
    inWindow = wholeAggregatesNear(levels(level).labels, levelXY, 0.055);
    panel = axes('parent', h, 'position', [(level - 1) / 3 + 0.01, 0.02, 1 / 3 - 0.02, 0.84]);
    plotAggregates(levels(level).A(inWindow, inWindow), levels(level).labels(inWindow), ...
                   levelXY(inWindow, :), 'maxSize', maxSize, 'parent', panel);
    title(panel, textLines(h, {sprintf('level %d: %d nodes, %d aggregates', level - 1, ...
                                       size(levels(level).A, 1), aggregateCount), ...
                               ['window: ' get(get(panel, 'title'), 'string')]}), 'fontsize', 12);
    levelXY = centroids(P, levelXY);             % where the next level's nodes sit
  end
end

function h = sizesPicture(levels, maxSize, graphName)
  % Per level, the share of its aggregates that hold 1, 2, ... nodes.
  sizeCounts = cell(numel(levels), 1);
  for level = 1:numel(levels)
    [~, aggregate] = aggregationMatrix(levels(level).labels);
    sizeCounts{level} = accumarray(reshape(aggregate(aggregate > 0), [], 1), 1);
  end
  largest = max(cellfun(@max, sizeCounts));
  shares = zeros(largest, numel(levels));
  names = cell(numel(levels), 1);
  for level = 1:numel(levels)
    shares(:, level) = 100 * accumarray(sizeCounts{level}, 1, [largest 1]) / numel(sizeCounts{level});
    names{level} = sprintf('level %d (%d aggregates)', level - 1, numel(sizeCounts{level}));
  end
  h = figure('visible', 'off', 'color', 'w');
  panel = axes('parent', h);
  bar(panel, 1:largest, shares, 'grouped');
  hold(panel, 'on');
  top = 1.08 * max(shares(:));
  plot(panel, [maxSize maxSize] + 0.5, [0 top], 'k--');
  text(maxSize + 0.6, 0.93 * top, textLines(h, {'beyond maxSize:', 'nodes absorbed'}), ...
       'parent', panel, 'verticalalignment', 'top');
  hold(panel, 'off');
  axis(panel, [0.4, largest + 0.6, 0, top]);
  set(panel, 'xtick', 1:largest);
  xlabel(panel, 'nodes in the aggregate');
  ylabel(panel, 'share of the level''s aggregates (%)');
  legend(panel, names, 'location', 'northwest');
  title(panel, sprintf('Aggregate sizes per level, %s, maxSize %d', graphName, maxSize));
end

function inWindow = wholeAggregatesNear(labels, xy, halfWidth)
  % The nodes of the aggregates whose centroid lies within halfWidth of the
  % middle of the unit square (and nodes in no aggregate that do), so that
  % a window shows whole aggregates, and the next level's window shows
  % these aggregates as its nodes.
  [P, aggregate] = aggregationMatrix(labels);
  middles = centroids(P, xy);
  position = xy;
  position(aggregate > 0, :) = middles(aggregate(aggregate > 0), :);
  inWindow = all(abs(position - 0.5) <= halfWidth, 2);
end

function middles = centroids(P, xy)
  % The centroid of each aggregate's nodes, one row per column of P.
  middles = (P.' * xy) ./ full(sum(P, 1)).';
end

function writePicture(h, file, pixels)
  % A PNG of PIXELS(1) x PIXELS(2), its text at the axes' font sizes.
  % Octave's gnuplot toolkit writes PNG through its cairo terminal at 72
  % dots per inch; print's plain PNG path there would need Ghostscript.
  if onGnuplot(h)
    set(h, 'paperunits', 'inches', 'paperposition', [0 0 pixels / 72]);
    print(h, '-dpngcairo', file);
  else
    set(h, 'paperunits', 'inches', 'paperposition', [0 0 pixels / 100]);
    print(h, '-dpng', '-r100', file);
  end
  close(h);
  fprintf('Wrote %s\n', file);
end

function joined = textLines(h, parts)
  % Text of several lines: a cell array, which gnuplot cannot take; it
  % breaks lines at the two characters \n in a single string instead.
  joined = parts;
  if onGnuplot(h)
    joined = parts{1};
    for k = 2:numel(parts)
      joined = [joined '\n' parts{k}]; %#ok<AGROW>
    end
  end
end

function yes = onGnuplot(h)
  yes = exist('OCTAVE_VERSION', 'builtin') && strcmp(graphics_toolkit(h), 'gnuplot');
end
