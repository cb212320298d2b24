function benchPowerLaw(outputFile)
%BENCHPOWERLAW  Korvane on preferential-attachment graphs (3 links a new
%   node, weights 1) of 10^5, 3 x 10^5 and 10^6 nodes, and on ten disjoint
%   copies of the 10^5 graph (as many nodes as the largest, the hubs of the
%   smallest: the control for size alone), for maxSize 4, 6 and 8. The four
%   graphs take turns, so every call starts on a graph the call before did
%   not touch (the cold reading of the growth per node). Beside the times,
%   the closed paths the search must meet (korvanePaths) and the time per
%   such path. BENCHPOWERLAW(FILE) appends the table to FILE (Markdown).
  sizes = [1e5 3e5 1e6 1e5];
  copies = [1 1 1 10];
  names = {'10^5 nodes', '3 x 10^5 nodes', '10^6 nodes', 'ten copies of the 10^5 graph'};
  graphs = cell(1, 4);
  for g = 1:4
    [rowStart, colIndex, value, n] = benchGraph('powerLaw', sizes(g), copies(g));
    graphs{g} = {rowStart, colIndex, value, n, numel(value)};
    counts = accumarray(double(colIndex(:)), 1, [n 1]);
    largest(g) = max(counts);
    nodes(g) = n;
  end
  lines = {'', ['| Korvane, power-law graph | largest degree | maxSize | ms (min) | ms (median) | ns per node | ' ...
                 'closed paths | ns per path | baseline ms (min) | baseline / now |'], ...
           '|---|---|---|---|---|---|---|---|---|---|'};
  rounds = struct('m4', 7, 'm6', 5, 'm8', 3);
  for maxSize = [4 6 8]
    makeJob = @(suffix, g) @() feval(['Korvane' suffix], maxSize, graphs{g}{:});
    [best, middle, baseBest] = timeWithBaseline(makeJob, 4, rounds.(sprintf('m%d', maxSize)));
    paths = zeros(1, 4);
    for g = 1:4
      paths(g) = korvanePaths(maxSize, graphs{g}{:});
      lines{end + 1} = sprintf('| %s | %d | %d | %.1f | %.1f | %.0f | %d | %.0f | %s |', names{g}, ...
                               largest(g), maxSize, 1000 * best(g), 1000 * middle(g), ...
                               1e9 * best(g) / nodes(g), paths(g), 1e9 * best(g) / paths(g), ...
                               baselineColumns(best, baseBest, g));
    end
    perNode = best ./ nodes;
    perPath = best ./ paths;
    lines{end + 1} = sprintf('| growth, 10^5 to 10^6 nodes | | %d | | | %.2fx | %.2fx | %.2fx | %s |', ...
                             maxSize, perNode(3) / perNode(1), (paths(3) / nodes(3)) / (paths(1) / nodes(1)), ...
                             perPath(3) / perPath(1), baselineGrowth(baseBest, nodes, 3, 1));
    lines{end + 1} = sprintf('| growth, ten copies against one | | %d | | | %.2fx | %.2fx | %.2fx | %s |', ...
                             maxSize, perNode(4) / perNode(1), (paths(4) / nodes(4)) / (paths(1) / nodes(1)), ...
                             perPath(4) / perPath(1), baselineGrowth(baseBest, nodes, 4, 1));
  end
  if nargin < 1
    outputFile = '';
  end
  appendLines(lines, outputFile);
end

function text = baselineColumns(best, baseBest, g)
  if isempty(baseBest)
    text = ' | ';
  else
    text = sprintf('%.1f | %.2fx', 1000 * baseBest(g), baseBest(g) / best(g));
  end
end

function text = baselineGrowth(baseBest, nodes, larger, smaller)
  if isempty(baseBest)
    text = ' | ';
  else
    text = sprintf('(baseline %.2fx) | ', (baseBest(larger) / nodes(larger)) / (baseBest(smaller) / nodes(smaller)));
  end
end
