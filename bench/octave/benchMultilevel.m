function benchMultilevel(outputFile)
%BENCHMULTILEVEL  Times the multilevel kernels against the same jobs written
%   with Octave's own sparse operations and against a plain pass over A's
%   bytes, on the 5-point Laplacian of a 1000 x 1000 grid (10^6 unknowns),
%   all jobs of a table taking turns in one process (bestTimes), and prints
%   the ratios. BENCHMULTILEVEL(FILE) also appends the table to FILE.
  if nargin < 1
    outputFile = '';
  end
  side = 1000;
  e = ones(side, 1);
  T = spdiags([-e 2 * e -e], -1:1, side, side);
  A = kron(speye(side), T) + kron(T, speye(side));
  n = size(A, 1);
  rand('seed', 5);
  b = rand(n, 1);
  x = rand(n, 1);
  bytes = 16 * nnz(A) + 8 * (n + 1);
  lines = {sprintf('Multilevel kernels, 2-D grid %d x %d: n = %d, nnz = %d, A = %.0f MB', ...
                   side, side, n, nnz(A), bytes / 2^20), '', ...
           '| job | ms | / memory pass | peer ms | peer / module |', '|---|---|---|---|---|'};

  % One symmetric Gauss-Seidel sweep against the triangular solves of the
  % same sweep (the splitting made beforehand, as a solver's setup would),
  % against one pass over A's bytes, and against creating x alone.
  lower = tril(A);
  upper = triu(A);
  strictLower = tril(A, -1);
  strictUpper = triu(A, 1);
  sweepByTriangles = @() upper \ (b - strictLower * (lower \ (b - strictUpper * x)));
  times = bestTimes({@() symmetricGaussSeidel(A, b, x, 1), sweepByTriangles, ...
                     @() sparsePass(A), @() l1Jacobi(A, b, x, 1), @() l1ByOctave(A, b, x), ...
                     @() hostFloor(0, 0, n)});
  pass = times(3);
  lines{end + 1} = sprintf('| one pass over A (memory floor) | %.1f | 1.00 | | |', 1000 * pass);
  lines{end + 1} = sprintf('| creating and writing x alone (host floor) | %.1f | %.2f | | |', ...
                           1000 * times(6), times(6) / pass);
  lines{end + 1} = row('symmetricGaussSeidel, 1 sweep vs tril/triu solves', times(1), pass, times(2));
  lines{end + 1} = row('l1Jacobi, 1 sweep vs A * x, sum(abs(A), 2)', times(4), pass, times(5));
  reference = sweepByTriangles();
  smoothed = symmetricGaussSeidel(A, b, x, 1);
  lines{end + 1} = sprintf('(largest difference to the triangular solves: %.1e, their order of sums differs)', ...
                           max(abs(smoothed - reference)));

  % The coarse operator of pairs along the grid's rows, against the host's
  % product.
  aggregate = ceil((1:n)' / 2);
  nc = n / 2;
  P = sparse(1:n, aggregate, 1, n, nc);
  times = bestTimes({@() galerkinProduct(A, aggregate, nc), @() P' * (A * P), @() sparsePass(A)});
  lines{end + 1} = row('galerkinProduct (pairs) vs P'' * (A * P)', times(1), times(3), times(2));
  if ~isequal(galerkinProduct(A, aggregate, nc), P' * (A * P))
    error('benchMultilevel:differ', 'galerkinProduct and the host product disagree');
  end

  % The same pairs' prolongation smoothed along every coupling (the
  % solver's smoothed levels), and its coarse operator's upper triangle
  % mirrored, against the Octave forms of both.
  S = jacobiProlongation(A, A, aggregate, nc, 2 / 3);
  times = bestTimes({@() jacobiProlongation(A, A, aggregate, nc, 2 / 3), ...
                     @() prolongationByOctave(A, A, aggregate, nc, 2 / 3), ...
                     @() galerkinProduct(A, S, 'symmetric'), @() mirroredByOctave(A, S), ...
                     @() sparsePass(A)});
  lines{end + 1} = row('jacobiProlongation (pairs) vs its Octave form', times(1), times(5), times(2));
  lines{end + 1} = row('galerkinProduct(A, P, ''symmetric'') vs triu(P'' * (A * P)) mirrored', ...
                       times(3), times(5), times(4));
  if ~isequal(S, prolongationByOctave(A, A, aggregate, nc, 2 / 3)) || ...
     ~isequal(galerkinProduct(A, S, 'symmetric'), mirroredByOctave(A, S))
    error('benchMultilevel:differ', 'the smoothed prolongation or its product differs');
  end

  % The conversions against the toolbox's former Octave helpers.
  [rowStart, colIndex, value, ~, entries] = sparseToRowStart(A, 'symmetric');
  times = bestTimes({@() callToRowStart(A, false), @() rowStartByOctave(A, false), ...
                     @() callToRowStart(A, true), @() rowStartByOctave(A, true), ...
                     @() rowStartToSparse(rowStart, colIndex, value, n, entries), ...
                     @() sparseByOctave(rowStart, colIndex, value, n, entries), @() sparsePass(A)});
  pass = times(7);
  lines{end + 1} = row('sparseToRowStart(A) vs find(A.'') and Quenlet', times(1), pass, times(2));
  lines{end + 1} = row('sparseToRowStart(A, ''symmetric'') vs find(A) and Quenlet', times(3), pass, times(4));
  lines{end + 1} = row('rowStartToSparse vs sparse(rows, colIndex, value)', times(5), pass, times(6));

  appendLines([{''}, lines], outputFile);   % a blank line before the table
end

function line = row(job, moduleTime, passTime, peerTime)
  line = sprintf('| %s | %.1f | %.2f | %.1f | %.2f |', job, 1000 * moduleTime, ...
                 moduleTime / passTime, 1000 * peerTime, peerTime / moduleTime);
end

function P = prolongationByOctave(A, strength, aggregate, nc, omega)
  n = size(A, 1);
  F = A .* logical(strength);
  F = F - spdiags(diag(F), 0, n, n);
  D = full(sum(A, 2)) - full(sum(F, 2));
  P0 = sparse((1:n).', aggregate, 1, n, nc);
  P = (1 - omega) * P0 - spdiags(omega ./ D, 0, n, n) * (F * P0);
end

function coarse = mirroredByOctave(A, P)
  coarse = triu(P.' * (A * P));
  coarse = coarse + triu(coarse, 1).';
end

function x = l1ByOctave(A, b, x)
  x = x + (b - A * x) ./ sum(abs(A), 2);
end

function callToRowStart(A, symmetric)
  if symmetric
    [rowStart, colIndex, value] = sparseToRowStart(A, 'symmetric');
  else
    [rowStart, colIndex, value] = sparseToRowStart(A);
  end
end

% The toolbox's helpers as they were written in Octave before the modules.
function [rowStart, colIndex, value] = rowStartByOctave(A, symmetric)
  if symmetric
    [columns, rows, values] = find(A);
  else
    [columns, rows, values] = find(A.');
  end
  rowStart = Quenlet(rows, size(A, 1), numel(values));
  colIndex = int32(reshape(columns, 1, []));
  value = full(double(reshape(values, 1, [])));
end

function A = sparseByOctave(rowStart, colIndex, value, n, entries)
  starts = double(reshape(rowStart, 1, []));
  rowsWithStart = find(starts ~= -1);
  firstEntries = starts(rowsWithStart);
  rowLengths = diff([firstEntries, entries]);
  nonEmpty = rowLengths > 0;
  rowSteps = zeros(entries, 1);
  rowSteps(firstEntries(nonEmpty) + 1) = diff([0, rowsWithStart(nonEmpty)]);
  A = sparse(cumsum(rowSteps), double(colIndex(:)), value(:), n, n);
end
