function benchSolver(outputFile, peerCommand, sizes, baselines)
%BENCHSOLVER  The multilevel solver on four problems against pcg + ichol,
%   backslash and, when PEERCOMMAND is given, PyAMG's two solvers.
%   BENCHSOLVER(FILE, PEERCOMMAND, SIZES, BASELINES) solves, for each order
%   in SIZES (default [1e5 1e6]), the 2-D Poisson problem, the 3-D Poisson
%   problem, the 2-D anisotropic problem (epsilon 0.01) and the graph
%   Laplacian of a Delaunay triangulation of random points (+1 on A(1,1))
%   to a relative residual of 1e-8, b random (seeded). Ours and the peer
%   take turns, three times at 10^5 and twice above, and each is reported
%   by its fastest setup and fastest solve; pcg with ichol (zero fill) and
%   backslash run once (BASELINES false leaves them out; backslash is left
%   out on the 3-D problem above 10^5, whose factor fills far too much).
%   PEERCOMMAND is a shell command to which the file of one system is
%   appended (bench/python/pyamg_solve.py with its first two arguments); it
%   prints a line per solver: name, setup s, solve s, iterations, relres.
%   The table is printed and written to FILE (Markdown).
  if nargin < 2
    peerCommand = '';
  end
  if nargin < 3 || isempty(sizes)
    sizes = [1e5 1e6];
  end
  if nargin < 4
    baselines = true;
  end
  lines = {'| problem | n | ours setup + solve s, iterations | PyAMG SA | PyAMG RS | ours / faster PyAMG | pcg + ichol | ours faster by | backslash s | ours faster by | hierarchy / A memory | operator complexity |', ...
           '|---|---|---|---|---|---|---|---|---|---|---|---|'};
  systemFile = [tempname() '.bin'];
  cleanup = onCleanup(@() deleteIfThere(systemFile));
  for n = sizes
    for kind = 1:4
      [A, name] = benchProblem(kind, n);
      rand('seed', 5);
      b = rand(size(A, 1), 1);
      hasPeer = ~isempty(peerCommand);
      if hasPeer
        writeSystem(systemFile, A, b);
      end
      turns = 2 + (n <= 1e5);
      ours = inf(1, 2);
      peer = struct('smoothed_aggregation', inf(1, 2), 'ruge_stuben', inf(1, 2));
      peerIterations = struct('smoothed_aggregation', NaN, 'ruge_stuben', NaN);
      for turn = 1:turns
        started = tic();
        H = amgSetup(A);
        setupTime = toc(started);
        started = tic();
        [x, flag, relres, iter] = amgSolve(H, b, 1e-8, 100);
        solveTime = toc(started);
        ours = min(ours, [setupTime, solveTime]);
        if flag ~= 0
          fprintf('benchSolver: %s: flag %d, relres %.2e\n', name, flag, relres);
        end
        if hasPeer
          [status, output] = system([peerCommand ' ' systemFile]);
          if status ~= 0
            error('benchSolver:peer', 'benchSolver: the peer failed:\n%s', output);
          end
          for line = strsplit(strtrim(output), "\n")
            words = strsplit(strtrim(line{1}));
            if numel(words) == 5 && isfield(peer, words{1})
              peer.(words{1}) = min(peer.(words{1}), [str2double(words{2}), str2double(words{3})]);
              peerIterations.(words{1}) = str2double(words{4});
            end
          end
        end
        clear H;
      end
      H = amgSetup(A);
      info = amgSummary(H);
      clear H;
      pcgText = '';
      pcgRatio = '';
      directText = '';
      directRatio = '';
      ourTotal = sum(ours);
      if baselines
        started = tic();
        L = ichol(A);
        [~, pcgFlag, ~, pcgIter] = pcg(A, b, 1e-8, 3000, L, L.');
        pcgTime = toc(started);
        clear L;
        pcgText = sprintf('%.2f, %d%s', pcgTime, pcgIter, repmat(' (not converged)', 1, pcgFlag ~= 0));
        pcgRatio = sprintf('%.1fx', pcgTime / ourTotal);
        if kind ~= 2 || n <= 1e5
          started = tic();
          x = A \ b;
          directTime = toc(started);
          clear x;
          directText = sprintf('%.2f', directTime);
          directRatio = sprintf('%.1fx', directTime / ourTotal);
        else
          directText = '(left out)';
        end
      end
      peerText = {'', ''};
      peerRatio = '';
      if hasPeer
        names = {'smoothed_aggregation', 'ruge_stuben'};
        totals = zeros(1, 2);
        for k = 1:2
          times = peer.(names{k});
          totals(k) = sum(times);
          peerText{k} = sprintf('%.2f + %.2f, %d', times(1), times(2), peerIterations.(names{k}));
        end
        peerRatio = sprintf('%.2fx', ourTotal / min(totals));
      end
      lines{end + 1} = sprintf('| %s | %d | %.2f + %.2f, %d | %s | %s | %s | %s | %s | %s | %s | %.2f | %.2f |', ...
                               name, size(A, 1), ours(1), ours(2), iter, peerText{1}, peerText{2}, ...
                               peerRatio, pcgText, pcgRatio, directText, directRatio, ...
                               info.bytesBeyondA / info.bytesOfA, info.operatorComplexity);
      fprintf('%s\n', lines{end});
    end
  end
  fprintf('\n');
  appendLines(lines, outputFile, 'w');
end

function [A, name] = benchProblem(kind, n)
  switch kind
    case 1
      side = round(sqrt(n));
      T = secondDifference(side);
      A = kron(speye(side), T) + kron(T, speye(side));
      name = sprintf('2-D Poisson %d^2', side);
    case 2
      side = round(n^(1 / 3));
      T = secondDifference(side);
      I = speye(side);
      A = kron(kron(I, I), T) + kron(kron(I, T), I) + kron(kron(T, I), I);
      name = sprintf('3-D Poisson %d^3', side);
    case 3
      side = round(sqrt(n));
      T = secondDifference(side);
      A = kron(speye(side), T) + 0.01 * kron(T, speye(side));
      name = sprintf('2-D anisotropic (0.01) %d^2', side);
    otherwise
      rand('seed', 3);
      points = rand(n, 2);
      triangles = delaunay(points(:, 1), points(:, 2));
      edges = [triangles(:, [1 2]); triangles(:, [2 3]); triangles(:, [3 1])];
      W = spones(sparse(edges(:, 1), edges(:, 2), 1, n, n));
      W = spones(W + W.');
      A = spdiags(full(sum(W, 2)), 0, n, n) - W;
      A(1, 1) = A(1, 1) + 1;
      name = 'Delaunay Laplacian +1 on A(1,1)';
  end
end

function T = secondDifference(side)
  e = ones(side, 1);
  T = spdiags([-e 2 * e -e], -1:1, side, side);
end

function writeSystem(file, A, b)
  % Compressed columns, 0-based, little-endian (see pyamg_solve.py).
  [rows, columns, values] = find(A);
  n = size(A, 1);
  starts = [0; cumsum(accumarray(columns, 1, [n, 1]))];
  handle = fopen(file, 'w', 'ieee-le');
  fwrite(handle, [n; numel(values)], 'int64');
  fwrite(handle, starts, 'int64');
  fwrite(handle, rows - 1, 'int64');
  fwrite(handle, values, 'double');
  fwrite(handle, b, 'double');
  fclose(handle);
end

function deleteIfThere(file)
  if exist(file, 'file')
    delete(file);
  end
end
