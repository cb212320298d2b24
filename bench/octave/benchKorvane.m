function benchKorvane(outputFile)
%BENCHKORVANE  Korvane seen from Octave on grids, maxSize 4: time per node
%   on 2-D grids of 10^5 and 10^6 nodes (on Plimsor's weights) and on 3-D
%   7-point grids of 10^6 and 10^7 nodes (weights 1), and a cycle of 40,000
%   nodes with maxSize 50,000. BENCHKORVANE(FILE) appends the table to FILE
%   (Markdown).
%
%   The growth per node is measured two ways. With the grids of one kind
%   taking turns, every call starts on a graph the previous call did not
%   touch, as a call on a graph of 10^6 nodes always does (it does not fit
%   in the caches). With repeated calls on the same graph, the graph of 10^5
%   nodes is still in the caches from the call before, the larger one is
%   not. With a baseline build on the path (timeWithBaseline), its times
%   come from the same rounds. Beside the times, the closed paths the
%   search must meet (korvanePaths) and the time per such path.
  lines = {'', ['| Korvane job | ms (min) | ms (median) | ns per node | closed paths | ns per path | ' ...
                 'baseline ms (min) | baseline / now |'], '|---|---|---|---|---|---|---|---|'};
  sides = [316 1000];
  graphs = cell(1, 2);
  nodes = zeros(1, 2);
  for s = 1:2
    [wRowStart, wColIndex, wValue, n] = gridWeights(sides(s));
    graphs{s} = {4, wRowStart, wColIndex, wValue, n, numel(wValue)};
    nodes(s) = n;
    paths(s) = korvanePaths(graphs{s}{:});
  end
  makeJob = @(suffix, s) @() feval(['Korvane' suffix], graphs{s}{:});
  [best, middle, baseBest] = timeWithBaseline(makeJob, 2, 7);
  lines = [lines, rows(best, middle, baseBest, nodes, paths, ...
                       {'grid 316 x 316, maxSize 4, the grids taking turns', ...
                        'grid 1000 x 1000, maxSize 4, the grids taking turns'}, ...
                       'growth per node, 10^5 to 10^6 nodes, taking turns')];
  repeated = [bestTime(makeJob('', 1)), bestTime(makeJob('', 2))];
  lines = [lines, rows(repeated, repeated, [], nodes, paths, ...
                       {'grid 316 x 316, maxSize 4, repeated calls', ...
                        'grid 1000 x 1000, maxSize 4, repeated calls'}, ...
                       'growth per node, repeated calls')];
  clear graphs;

  cubeSides = [100 215];
  cubes = cell(1, 2);
  for s = 1:2
    [rowStart, colIndex, value, n] = benchGraph('grid3d', cubeSides(s));
    cubes{s} = {4, rowStart, colIndex, value, n, numel(value)};
    nodes(s) = n;
    paths(s) = korvanePaths(cubes{s}{:});
  end
  makeJob = @(suffix, s) @() feval(['Korvane' suffix], cubes{s}{:});
  [best, middle, baseBest] = timeWithBaseline(makeJob, 2, 5);
  lines = [lines, rows(best, middle, baseBest, nodes, paths, ...
                       {'3-D grid 100^3 (10^6 nodes), maxSize 4, taking turns', ...
                        '3-D grid 215^3 (9.9 x 10^6 nodes), maxSize 4, taking turns'}, ...
                       'growth per node, 10^6 to 10^7 nodes, taking turns')];
  clear cubes;

  [rowStart, colIndex, value, n] = cycle(40000);
  makeJob = @(suffix, s) @() feval(['Korvane' suffix], 50000, rowStart, colIndex, value, n, numel(value));
  [best, middle, baseBest] = timeWithBaseline(makeJob, 1, 7);
  paths = NaN;  % a path of 40,000 nodes: too deep for the counting search's recursion
  lines = [lines, rows(best, middle, baseBest, n, paths, {'cycle of 40,000 nodes, maxSize 50,000'}, '')];
  if nargin < 1
    outputFile = '';
  end
  appendLines(lines, outputFile);
end

function lines = rows(best, middle, baseBest, nodes, paths, names, growthName)
  lines = {};
  for s = 1:numel(names)
    if isempty(baseBest)
      base = ' | ';
    else
      base = sprintf('%.1f | %.2fx', 1000 * baseBest(s), baseBest(s) / best(s));
    end
    lines{end + 1} = sprintf('| %s | %.1f | %.1f | %.1f | %d | %.1f | %s |', names{s}, 1000 * best(s), ...
                             1000 * middle(s), 1e9 * best(s) / nodes(s), paths(s), ...
                             1e9 * best(s) / paths(s), base);
  end
  if ~isempty(growthName)
    perNode = best ./ nodes;
    if isempty(baseBest)
      base = ' | ';
    else
      base = sprintf('(baseline %.2fx) | ', (baseBest(2) / nodes(2)) / (baseBest(1) / nodes(1)));
    end
    perPath = best ./ paths;
    lines{end + 1} = sprintf('| %s | | | %.2fx | %.2fx | %.2fx | %s |', growthName, perNode(2) / perNode(1), ...
                             (paths(2) / nodes(2)) / (paths(1) / nodes(1)), perPath(2) / perPath(1), base);
  end
end

function [wRowStart, wColIndex, wValue, n] = gridWeights(side)
  e = ones(side, 1);
  T = spdiags([-e 2 * e -e], -1:1, side, side);
  A = kron(speye(side), T) + kron(T, speye(side));
  [rowStart, colIndex, value, n, nnzCount] = sparseToRowStart(A, 'symmetric');
  [wRowStart, wColIndex, wValue] = Plimsor(rowStart, colIndex, value, n, nnzCount, ones(n, 1), 0.25);
end

function [rowStart, colIndex, value, n] = cycle(n)
  % Node i lists i - 1 and i + 1 (around the ends), ascending.
  before = [n, 1:n - 1];
  after = [2:n, 1];
  columns = sort([before; after], 1);
  rowStart = int32(0:2:2 * n - 1);
  colIndex = int32(columns(:).');
  value = ones(1, 2 * n);
end
