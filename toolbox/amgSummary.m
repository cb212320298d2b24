function info = amgSummary(H)
%AMGSUMMARY  The levels of a multilevel hierarchy, their sizes and setup times.
%   AMGSUMMARY(H) prints, for the hierarchy H of AMGSETUP, one line per
%   level (unknowns, entries, entries per row, aggregation passes, the
%   seconds of its setup steps: strength matrix, aggregation, Galerkin
%   product, coarsest solve) and the hierarchy's totals: the operator
%   complexity (entries of all levels over those of A), the grid
%   complexity (unknowns of all levels over those of A), and the memory
%   the hierarchy holds beyond A itself, against A's.
%
%   INFO = AMGSUMMARY(H) returns the same figures in a struct instead of
%   printing them: levels, unknowns and entries (one per level), time (a
%   levels x 4 matrix, the columns in the order above), setupTime (their
%   sum), operatorComplexity, gridComplexity, bytesOfA, bytesBeyondA;
%   ordered (true where AMGSETUP took a breadth-first order of A's
%   unknowns, H(1).order, printed first) and orderTime (its seconds, in
%   setupTime too).
%
%   Errors (identifier amgSummary:<reason>): nargin, badHierarchy.
%
%   Example:
%     H = amgSetup(gallery('poisson', 100));
%     amgSummary(H)
%
%   See also amgSetup, amgSolve.

  if nargin ~= 1
    error('amgSummary:nargin', 'amgSummary: expected 1 argument, got %d', nargin);
  end
  if ~isstruct(H) || isempty(H) || ~all(isfield(H, {'A', 'aggregate', 'solver', 'time', 'passes'}))
    error('amgSummary:badHierarchy', 'amgSummary: H must be a hierarchy made by amgSetup');
  end
  levels = numel(H);
  unknowns = arrayfun(@(entry) size(entry.A, 1), H(:));
  entries = arrayfun(@(entry) nnz(entry.A), H(:));
  time = zeros(levels, 4);
  beyond = 0;
  for level = 1:levels
    t = H(level).time;
    time(level, :) = [t.strength, t.aggregation, t.galerkin, t.solver];
    if level > 1
      beyond = beyond + sparseBytes(H(level).A);
    end
    beyond = beyond + bytesOf(H(level).aggregate) + sparseBytes(H(level).transposed) ...
             + bytesOf(H(level).solver);
    if isfield(H, 'prolongation')   % absent from hierarchies saved before it existed
      beyond = beyond + sparseBytes(H(level).prolongation);
    end
  end
  % The breadth-first order of the finest level's unknowns, where amgSetup
  % took one (hierarchies saved before it have neither field).
  ordered = ~isempty(hierarchyOrder(H));
  orderTime = 0;
  if isfield(H(1).time, 'order')
    orderTime = H(1).time.order;
  end
  if ordered
    beyond = beyond + bytesOf(H(1).order);
  end
  summary = struct('levels', levels, 'unknowns', unknowns, 'entries', entries, 'time', time, ...
                   'ordered', ordered, 'orderTime', orderTime, ...
                   'setupTime', sum(time(:)) + orderTime, ...
                   'operatorComplexity', sum(entries) / entries(1), ...
                   'gridComplexity', sum(unknowns) / unknowns(1), ...
                   'bytesOfA', sparseBytes(H(1).A), 'bytesBeyondA', beyond);
  if nargout > 0
    info = summary;
    return;
  end
  if ordered
    fprintf('unknowns in breadth-first order (H(1).order), %.3f s\n', orderTime);
  end
  fprintf('%5s %10s %11s %7s %6s %9s %9s %9s %9s\n', 'level', 'unknowns', 'entries', 'per row', ...
          'passes', 'strength', 'aggregate', 'galerkin', 'coarsest');
  for level = 1:levels
    fprintf('%5d %10d %11d %7.2f %6d %8.3fs %8.3fs %8.3fs %8.3fs\n', level, unknowns(level), ...
            entries(level), entries(level) / unknowns(level), H(level).passes, time(level, :));
  end
  fprintf(['operator complexity %.3f, grid complexity %.3f, setup %.3f s; ' ...
           'memory beyond A %.1f MB (%.2f x A''s %.1f MB)\n'], summary.operatorComplexity, ...
          summary.gridComplexity, summary.setupTime, beyond / 2^20, beyond / summary.bytesOfA, ...
          summary.bytesOfA / 2^20);
end

function bytes = sparseBytes(M)
  % A sparse matrix's arrays: a value and a row index per entry, a column
  % start per column and one more (8-byte indices, as Octave and 64-bit
  % MATLAB hold them).
  if isempty(M) && ~issparse(M)
    bytes = 0;
  else
    bytes = 16 * nnz(M) + 8 * (size(M, 2) + 1);
  end
end

function bytes = bytesOf(value)
  if isstruct(value)
    bytes = 0;
    for name = fieldnames(value).'
      bytes = bytes + bytesOf(value.(name{1}));
    end
  elseif issparse(value)
    bytes = sparseBytes(value);
  else
    details = whos('value');
    bytes = details.bytes;
  end
end
