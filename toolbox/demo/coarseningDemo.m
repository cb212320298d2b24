function coarseningDemo(buildFolder)
%COARSENINGDEMO  Coarsening hierarchies of two graphs, and a picture of the aggregates.
%   COARSENINGDEMO() builds, for a 2-D grid Laplacian of about 10^5 nodes
%   and for the graph Laplacian of a Delaunay triangulation of random
%   points, a hierarchy of coarser operators: at each level the strength
%   matrix (Plimsor), its aggregates (Korvane), the aggregation matrix P and
%   the Galerkin product P' * A * P, until the level is small. It prints one
%   line per level and writes a PNG picture of the grid's finest aggregates.
%
%   COARSENINGDEMO(BUILDFOLDER) writes the picture into BUILDFOLDER/demo
%   (default: build/demo below the current folder).
%
%   The modules and the toolbox helpers must be on the path (make demo puts
%   build/octave there).

  if nargin < 1
    buildFolder = 'build';
  end
  options = struct('theta', 0.25, 'maxSize', 4, 'smallest', 64);

  side = 316;                                       % 99,856 nodes
  grid = gridLaplacian(side);
  fprintf('2-D grid Laplacian, %d x %d:\n', side, side);
  finestLabels = coarsenHierarchy(grid, options);

  rand('seed', 42);
  points = 50000;
  fprintf('\nGraph Laplacian of a Delaunay triangulation of %d random points:\n', points);
  coarsenHierarchy(delaunayLaplacian(rand(points, 1), rand(points, 1)), options);

  pictureFolder = fullfile(buildFolder, 'demo');
  if ~exist(pictureFolder, 'dir')
    mkdir(pictureFolder);
  end
  picture = fullfile(pictureFolder, 'grid-aggregates.png');
  writeAggregatePicture(picture, finestLabels, grid, side);
  fprintf('\nWrote the finest aggregates of the grid to %s\n', picture);
end

function finestLabels = coarsenHierarchy(A, options)
  % One line per level: the level's operator, then its aggregates.
  fprintf('%5s %9s %10s %10s %6s %7s %9s %11s %11s\n', 'level', 'nodes', 'entries', ...
          'aggregates', 'mean', 'largest', 'left out', 'Plimsor ms', 'Korvane ms');
  level = 0;
  finestLabels = [];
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
    if isempty(finestLabels)
      finestLabels = labels;
    end
    if aggregateCount == 0 || aggregateCount == n
      break;                                        % no coarsening left to do
    end
    A = P.' * A * P;
    A = (A + A.') / 2;                              % keep it exactly symmetric
    level = level + 1;
  end
  fprintf('%5d %9d %10d   (coarsest)\n', level, size(A, 1), nnz(A));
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

function writeAggregatePicture(file, labels, A, side)
  % The aggregates of the grid's top-left corner of 96 x 96 nodes, 8 pixels
  % a node: each aggregate a colour of a palette of twelve, drawn at random
  % among those its neighbouring aggregates do not have; nodes in no
  % aggregate are white, and a dark line separates neighbouring aggregates.
  [P, aggregate, aggregateCount] = aggregationMatrix(labels);
  touching = spones(P.' * spones(A) * P);
  palette = [0.12 0.47 0.71; 1.00 0.50 0.05; 0.17 0.63 0.17; 0.84 0.15 0.16; ...
             0.58 0.40 0.74; 0.55 0.34 0.29; 0.89 0.47 0.76; 0.74 0.74 0.13; ...
             0.09 0.75 0.81; 0.68 0.78 0.91; 1.00 0.73 0.47; 0.60 0.87 0.54];
  rand('seed', 1);
  colour = zeros(aggregateCount, 1);
  for a = 1:aggregateCount
    free = setdiff(1:size(palette, 1), colour(find(touching(:, a))));
    if isempty(free)
      free = 1:size(palette, 1);
    end
    colour(a) = free(1 + floor(rand() * numel(free)));
  end
  window = min(side, 96);
  scale = 8;
  cells = reshape(aggregate, side, side).';          % row y holds nodes y*side + (1..side)
  cells = cells(1:window, 1:window);
  pixels = kron(cells, ones(scale));
  rgb = ones([size(pixels), 3]);
  inAggregate = pixels > 0;
  for channel = 1:3
    layer = ones(size(pixels));
    layer(inAggregate) = palette(colour(pixels(inAggregate)), channel);
    rgb(:, :, channel) = layer;
  end
  edge = [pixels(:, 1:end - 1) ~= pixels(:, 2:end), false(size(pixels, 1), 1)] | ...
         [pixels(1:end - 1, :) ~= pixels(2:end, :); false(1, size(pixels, 2))];
  for channel = 1:3
    layer = rgb(:, :, channel);
    layer(edge) = 0.15;
    rgb(:, :, channel) = layer;
  end
  imwrite(uint8(round(255 * rgb)), file);
end
