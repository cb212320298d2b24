% sparseToRowStart and rowStartToSparse, compiled: the same results as the
% toolbox's former Octave forms (kept in reference/) on every kind of input
% those took, whether the form is also the transpose's, and the errors the
% compiled modules add.
addpath(fullfile(fileparts(mfilename('fullpath')), 'reference'));

rand('state', 21);
S = sprand(30, 30, 0.15);
B = gallery('poisson', 6);
P = sprand(36, 9, 0.3) + speye(36, 9);
inputs = {S, S + S', S > 0.5, full(S), full(S) > 0.5, int32(round(10 * full(S))), ...
          single(full(S)), sparse(4, 4), sparse(0, 0), zeros(3), -S, ...
          (S + S') > 0.5, int8(round(10 * full(S + S'))), P' * B * P};
for k = 1:numel(inputs)
  for symmetric = [false true]
    if symmetric
      [r, c, v, n, m] = sparseToRowStart(inputs{k}, 'symmetric');
    else
      [r, c, v, n, m] = sparseToRowStart(inputs{k});
    end
    [r0, c0, v0, n0, m0] = sparseToRowStartReference(inputs{k}, symmetric);
    expectEqual({r, c, v, n, m}, {r0, c0, v0, n0, m0}, sprintf('input %d, symmetric %d', k, symmetric));
  end
  % The sixth result: the two readings' forms are the same.
  [~, ~, ~, ~, ~, same] = sparseToRowStart(inputs{k});
  [r0, c0, v0] = sparseToRowStartReference(inputs{k}, false);
  [r1, c1, v1] = sparseToRowStartReference(inputs{k}, true);
  expected = isequal(r0, r1) && isequal(c0, c1) && isequal(v0, v1);
  expectEqual({same}, {expected}, sprintf('input %d, whether the form is the transpose''s', k));
end
[r, c, v] = sparseToRowStart(S, 'SYMMETRIC');
[r0, c0, v0] = sparseToRowStartReference(S, true);
expectEqual({r, c, v}, {r0, c0, v0}, 'the option in capitals');

% Row-start forms with repeated and cancelling entries, empty rows of both
% forms, tails past nnz: sparse() of the former form, bit for bit.
for trial = 1:5
  n = 4 * trial;
  counts = floor(rand(1, n) * 4);
  nnzCount = sum(counts);
  starts = [0, cumsum(counts(1:end - 1))];
  rowStart = int32(starts);
  rowStart(counts == 0 & rand(1, n) < 0.5) = -1;      % some empty rows marked -1
  if nnzCount > 0 && all(rowStart == -1)
    rowStart(find(counts > 0, 1)) = 0;
  end
  colIndex = int32(1 + floor(rand(1, nnzCount + 2) * min(n, 3)));   % few columns: repeats
  value = round(8 * (rand(1, nnzCount + 2) - 0.5)) / 4 + (rand(1, nnzCount + 2) < 0.3) * 1e16;
  expectEqual(rowStartToSparse(rowStart, colIndex, value, n, nnzCount), ...
              rowStartToSparseReference(rowStart, colIndex, value, n, nnzCount), ...
              sprintf('row-start form %d', trial));
end

expectError(@() callWithResults(7, @sparseToRowStart, S), 'sparseToRowStart:nargout', 'at most 6');
expectError(@() callWithResults(6, @sparseToRowStart, S, 'symmetric'), 'sparseToRowStart:nargout', ...
            'at most 5 results with ''symmetric''');
expectError(@() callWithResults(2, @rowStartToSparse, int32(0), int32(1), 1, 1), ...
            'rowStartToSparse:nargout', 'at most 1');
expectError(@() sparseToRowStart(S, "upper"), 'sparseToRowStart:badOption', 'symmetric');
expectError(@() sparseToRowStart(S + 1i * S), 'sparseToRowStart:badMatrix', 'real');
expectError(@() rowStartToSparse(int32([0 1]), int32([1 1]), [1 1], int32(2)), ...
            'rowStartToSparse:badSize', 'n must');
disp('test_row_start_modules: all passed');
