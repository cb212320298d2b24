function benchKorvane(outputFile)
%BENCHKORVANE  Korvane seen from Octave: time per node on grids of 10^5 and
%   10^6 nodes (on Plimsor's weights), and on a power-law graph of 10^5
%   nodes for maxSize 4, 6 and 8. BENCHKORVANE(FILE) appends the table to
%   FILE (Markdown).
%
%   The growth per node is measured two ways. With the two grids taking
%   turns, every call starts on a graph the previous call did not touch, as
%   a call on a graph of 10^6 nodes always does (it does not fit in the
%   caches). With repeated calls on the same graph, the graph of 10^5 nodes
%   is still in the caches from the call before, the larger one is not.
  lines = {'', '| Korvane job | ms | ns per node |', '|---|---|---|'};
  sides = [316 1000];
  jobs = cell(1, 2);
  nodes = zeros(1, 2);
  for s = 1:2
    [wRowStart, wColIndex, wValue, n] = gridWeights(sides(s));
    jobs{s} = @() Korvane(4, wRowStart, wColIndex, wValue, n, numel(wValue));
    nodes(s) = n;
  end
  ways = {'the grids taking turns', 1e9 * bestTimes(jobs) ./ nodes; ...
          'repeated calls', 1e9 * [bestTime(jobs{1}), bestTime(jobs{2})] ./ nodes};
  for w = 1:2
    perNode = ways{w, 2};
    for s = 1:2
      lines{end + 1} = sprintf('| grid %d x %d, maxSize 4, %s | %.1f | %.1f |', sides(s), ...
                               sides(s), ways{w, 1}, nodes(s) * perNode(s) / 1e6, perNode(s));
    end
    lines{end + 1} = sprintf('| growth per node, 10^5 to 10^6 nodes, %s | | %.2fx |', ...
                             ways{w, 1}, perNode(2) / perNode(1));
  end
  [rowStart, colIndex, value, n] = powerLawGraph(100000, 3);
  for maxSize = [4 6 8]
    time = bestTime(@() Korvane(maxSize, rowStart, colIndex, value, n, numel(value)));
    lines{end + 1} = sprintf('| power-law graph, 10^5 nodes, maxSize %d | %.1f | %.1f |', maxSize, ...
                             1000 * time, 1e9 * time / n);
  end
  text = strjoin(lines, "\n");
  fprintf('%s\n', text);
  if nargin > 0 && ~isempty(outputFile)
    file = fopen(outputFile, 'a');
    fprintf(file, '%s\n', text);
    fclose(file);
  end
end

function [wRowStart, wColIndex, wValue, n] = gridWeights(side)
  e = ones(side, 1);
  T = spdiags([-e 2 * e -e], -1:1, side, side);
  A = kron(speye(side), T) + kron(T, speye(side));
  [rowStart, colIndex, value, n, nnzCount] = sparseToRowStart(A, 'symmetric');
  [wRowStart, wColIndex, wValue] = Plimsor(rowStart, colIndex, value, n, nnzCount, ones(n, 1), 0.25);
end

function [rowStart, colIndex, value, n] = powerLawGraph(n, links)
  % Preferential attachment: each new node links to `links` earlier nodes
  % drawn in proportion to their degree (fixed seed), weights 1.
  rand('seed', 11);
  ends = zeros(1, 2 * links * n);
  count = 0;
  edges = zeros(links * n, 2);
  edgeCount = 0;
  core = links + 1;
  for a = 1:core
    for b = a + 1:core
      edgeCount = edgeCount + 1;
      edges(edgeCount, :) = [a b];
      ends(count + 1:count + 2) = [a b];
      count = count + 2;
    end
  end
  for node = core + 1:n
    chosen = [];
    while numel(chosen) < links
      target = ends(1 + floor(rand() * count));
      if ~any(chosen == target)
        chosen(end + 1) = target;
      end
    end
    edges(edgeCount + 1:edgeCount + links, :) = [repmat(node, links, 1), chosen(:)];
    edgeCount = edgeCount + links;
    ends(count + 1:count + 2 * links) = [repmat(node, 1, links), chosen];
    count = count + 2 * links;
  end
  edges = edges(1:edgeCount, :);
  A = sparse([edges(:, 1); edges(:, 2)], [edges(:, 2); edges(:, 1)], 1, n, n);
  [rowStart, colIndex, value, n] = sparseToRowStart(A, 'symmetric');
end
