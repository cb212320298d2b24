function benchModules(outputFile)
%BENCHMODULES  Times each module against the same job written with Octave's
%   vectorised built-ins, in one process, and prints the ratios.
%   BENCHMODULES(FILE) also writes the table to FILE (Markdown).
  if nargin < 1
    outputFile = '';
  end
  lines = {};
  side = 1000;
  A = gridLaplacian(side);
  n = size(A, 1);
  [rowStart, colIndex, value, n, nnzCount] = sparseToRowStart(A, 'symmetric');
  [~, rowNumbers] = find(A);
  lines{end + 1} = sprintf('2-D grid %d x %d: n = %d, nnz = %d', side, side, n, nnzCount);
  lines{end + 1} = '';
  lines{end + 1} = '| job | module ms | peer ms | peer / module |';
  lines{end + 1} = '|---|---|---|---|';

  % Quenlet against find over the rises of the row numbers.
  moduleTime = bestTime(@() Quenlet(rowNumbers, n, nnzCount));
  peerTime = bestTime(@() vectorisedRowStart(rowNumbers, n));
  if ~isequal(Quenlet(rowNumbers, n, nnzCount), vectorisedRowStart(rowNumbers, n))
    error('benchModules:differ', 'Quenlet and its vectorised peer disagree');
  end
  lines{end + 1} = row('Quenlet vs vectorised Octave', moduleTime, peerTime);

  if exist('Plimsor') == 3
    columnScale = ones(n, 1);
    theta = 0.25;
    [r1, c1, v1] = Plimsor(rowStart, colIndex, value, n, nnzCount, columnScale, theta);
    plimsorJob = @() callPlimsor(rowStart, colIndex, value, n, nnzCount, columnScale, theta);
    if exist('hostFloor') == 3
      % The module and the floor take turns, so that both meet the host's
      % memory in the same state (fresh pages early in a process, reused
      % ones later): the difference is then the module's own time.
      times = bestTimes({plimsorJob, @() callFloor(n, numel(v1))});
      moduleTime = times(1);
      floorTime = times(2);
    else
      moduleTime = bestTime(plimsorJob);
    end
    peerTime = bestTime(@() vectorisedWeights(rowStart, colIndex, value, n, nnzCount, columnScale, theta));
    [r2, c2, v2] = vectorisedWeights(rowStart, colIndex, value, n, nnzCount, columnScale, theta);
    if ~isequal(rowStartToSparse(r1, c1, v1, n), rowStartToSparse(r2, c2, v2, n))
      error('benchModules:differ', 'Plimsor and its vectorised peer disagree');
    end
    lines{end + 1} = row('Plimsor vs vectorised Octave', moduleTime, peerTime);
    if exist('hostFloor') == 3
      lines{end + 1} = sprintf('| host floor: creating Plimsor''s results only | %.2f | | |', 1000 * floorTime);
      lines{end + 1} = sprintf('| Plimsor own time (less the floor) | %.2f | | |', 1000 * (moduleTime - floorTime));
    end
    if exist('Korvane') == 3
      weights = {r1, c1, v1};
      for maxSize = [4]
        moduleTime = bestTime(@() Korvane(maxSize, weights{1}, weights{2}, weights{3}, n, numel(weights{3})));
        lines{end + 1} = sprintf('| Korvane maxSize %d on the grid''s weights | %.2f | | |', maxSize, 1000 * moduleTime);
      end
    end
  end
  appendLines(lines, outputFile, 'w');   % the run's first table starts the file
end

function line = row(name, moduleTime, peerTime)
  line = sprintf('| %s | %.2f | %.2f | %.1fx |', name, 1000 * moduleTime, 1000 * peerTime, ...
                 peerTime / moduleTime);
end

function callPlimsor(varargin)
  [a, b, c] = Plimsor(varargin{:});
end

function callFloor(n, outNnz)
  [a, b, c] = hostFloor(2, 0, n, outNnz, outNnz);
end

function rowStart = vectorisedRowStart(r, n)
  % The row-start vector the way one writes it with built-ins.
  rowStart = -ones(1, n, 'int32');
  opens = [true; r(2:end) > r(1:end - 1) + 1e-12];
  entries = find(opens);
  rowStart(fix(r(entries))) = int32(entries - 1);
end

function [outRowStart, outColIndex, outValue] = vectorisedWeights(rowStart, colIndex, value, n, nnzCount, columnScale, theta)
  % The weight matrix with built-ins: row minima by accumularray, the
  % threshold, then (S + S')/2 over the entries above 1e-16.
  starts = double(rowStart);
  has = find(starts ~= -1);
  lengths = diff([starts(has), nnzCount]);
  steps = zeros(nnzCount, 1);
  steps(starts(has(lengths > 0)) + 1) = diff([0, has(lengths > 0)]);
  rows = cumsum(steps);
  columns = double(colIndex(:));
  v = value(:) .* columnScale(columns);
  rowMin = min(0, accumarray(rows, v, [n 1], @min, 0));
  ratio = v ./ rowMin(rows);
  ratio(theta > ratio) = 0;
  kept = ratio > 1e-16;
  S = sparse(rows(kept), columns(kept), ratio(kept), n, n);
  W = (S + S.') / 2;
  [c, r, w] = find(W.');
  outRowStart = Quenlet(r, n, numel(r));
  outColIndex = int32(c.');
  outValue = w.';
end

function A = gridLaplacian(side)
  e = ones(side, 1);
  T = spdiags([-e 2 * e -e], -1:1, side, side);
  I = speye(side);
  A = kron(I, T) + kron(T, I);
end
