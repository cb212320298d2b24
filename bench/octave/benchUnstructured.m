function benchUnstructured(outputFile)
%BENCHUNSTRUCTURED  Plimsor (theta 0.25) and Korvane (maxSize 4 and 8, on
%   Plimsor's weights) on the graph Laplacian of the Delaunay triangulation
%   of 10^6 seeded random points, in the points' own (random) numbering and
%   in symrcm's bandwidth-reducing one, beside the 2-D grid of 10^6 nodes;
%   all jobs take turns; for Korvane also the closed paths the search must
%   meet (korvanePaths) and the time per such path. BENCHUNSTRUCTURED(FILE)
%   appends the table to FILE (Markdown).
  rand('seed', 42);
  points = rand(1e6, 2);
  triangles = delaunay(points(:, 1), points(:, 2));
  n = size(points, 1);
  ends = [triangles(:, [1 2]); triangles(:, [2 3]); triangles(:, [3 1])];
  A = spones(sparse(ends(:, 1), ends(:, 2), 1, n, n));
  A = spones(A + A.');
  L = spdiags(full(sum(A, 2)), 0, n, n) - A;
  order = symrcm(L);
  side = 1000;
  e = ones(side, 1);
  T = spdiags([-e 2 * e -e], -1:1, side, side);
  G = kron(speye(side), T) + kron(T, speye(side));
  matrices = {L, L(order, order), G};
  names = {'Delaunay, random numbering', 'Delaunay, symrcm numbering', '2-D grid 1000 x 1000'};
  inputs = cell(1, 3);
  weights = cell(1, 3);
  for g = 1:3
    [rowStart, colIndex, value, m, nnzCount] = sparseToRowStart(matrices{g}, 'symmetric');
    inputs{g} = {rowStart, colIndex, value, m, nnzCount, ones(m, 1), 0.25};
    [wRowStart, wColIndex, wValue] = Plimsor(inputs{g}{:});
    weights{g} = {wRowStart, wColIndex, wValue, m, numel(wValue)};
    entries(g) = nnzCount;
    nodes(g) = m;
  end
  clear matrices L A G;
  % Jobs 1-3 Plimsor, 4-6 Korvane(4), 7-9 Korvane(8), graphs in turn.
  makeJob = @(suffix, k) jobFor(suffix, k, inputs, weights);
  [best, middle, baseBest] = timeWithBaseline(makeJob, 9, 5);
  lines = {'', sprintf('Delaunay graph of 10^6 random points: n = %d, nnz = %d', nodes(1), entries(1)), '', ...
           ['| job | graph | ms (min) | ms (median) | ns per entry or node | closed paths | ns per path | ' ...
            'baseline ms (min) | baseline / now |'], '|---|---|---|---|---|---|---|---|---|'};
  jobNames = {'Plimsor', 'Korvane(4)', 'Korvane(8)'};
  for k = 1:9
    kind = ceil(k / 3);
    g = k - 3 * (kind - 1);
    if kind == 1
      perUnit = best(k) / entries(g);
      pathColumns = ' | ';
    else
      perUnit = best(k) / nodes(g);
      paths = korvanePaths(4 + 4 * (kind == 3), weights{g}{:});
      pathColumns = sprintf('%d | %.1f', paths, 1e9 * best(k) / paths);
    end
    if isempty(baseBest)
      base = ' | ';
    else
      base = sprintf('%.1f | %.2fx', 1000 * baseBest(k), baseBest(k) / best(k));
    end
    lines{end + 1} = sprintf('| %s | %s | %.1f | %.1f | %.1f | %s | %s |', jobNames{kind}, names{g}, ...
                             1000 * best(k), 1000 * middle(k), 1e9 * perUnit, pathColumns, base);
  end
  ratio = @(a, b) best(a) / best(b);
  lines{end + 1} = '';
  lines{end + 1} = sprintf(['Random against symrcm numbering: Plimsor %.2fx, Korvane(4) %.2fx, Korvane(8) %.2fx. ' ...
                            'Against the grid, per entry (Plimsor) or node (Korvane(4)): random %.2fx and %.2fx, ' ...
                            'symrcm %.2fx and %.2fx.'], ratio(1, 2), ratio(4, 5), ratio(7, 8), ...
                           (best(1) / entries(1)) / (best(3) / entries(3)), (best(4) / nodes(1)) / (best(6) / nodes(3)), ...
                           (best(2) / entries(2)) / (best(3) / entries(3)), (best(5) / nodes(2)) / (best(6) / nodes(3)));
  if nargin < 1
    outputFile = '';
  end
  appendLines(lines, outputFile);
end

function job = jobFor(suffix, k, inputs, weights)
  kind = ceil(k / 3);
  g = k - 3 * (kind - 1);
  if kind == 1
    job = @() allResults(['Plimsor' suffix], inputs{g});
  else
    maxSize = 4 + 4 * (kind == 3);
    job = @() feval(['Korvane' suffix], maxSize, weights{g}{:});
  end
end

function results = allResults(name, arguments)
  [a, b, c] = feval(name, arguments{:});
  results = {a, b, c};
end
