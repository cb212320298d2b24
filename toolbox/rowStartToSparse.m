function A = rowStartToSparse(rowStart, colIndex, value, n, nnzCount)
%ROWSTARTTOSPARSE  Sparse matrix from the row-start form the modules use.
%   A = ROWSTARTTOSPARSE(ROWSTART, COLINDEX, VALUE, N, NNZ) is the N x N
%   sparse matrix whose row i holds the entries ROWSTART(i)+1 up to the
%   start of the next row that has one (or NNZ): at column COLINDEX(k),
%   the value VALUE(k). ROWSTART(i) = -1 marks a row without entries, and
%   so does a start equal to the next row's. Only the first NNZ elements of
%   COLINDEX and VALUE are read; repeated entries of a row are summed, as
%   sparse() sums them. NNZ defaults to numel(COLINDEX).
%
%   It turns the results of Plimsor (with N and their length) back into a
%   sparse matrix.
%
%   Errors (identifier rowStartToSparse:<reason>): nargin, badClass,
%   badSize, badRowStart, badColumn.
%
%   Example:
%     A = sparse([0 2 0; 1 0 3; 0 0 0]);
%     [rowStart, colIndex, value, n, entryCount] = sparseToRowStart(A);
%     % rowStart = [0 1 -1], colIndex = [2 1 3], value = [2 1 3]
%     isequal(rowStartToSparse(rowStart, colIndex, value, n, entryCount), A)   % true
%
%   See also sparseToRowStart, Plimsor.

  if nargin < 4 || nargin > 5
    error('rowStartToSparse:nargin', 'rowStartToSparse: expected 4 or 5 arguments, got %d', nargin);
  end
  if nargin < 5
    nnzCount = numel(colIndex);
  end
  if ~isa(rowStart, 'int32') || ~isa(colIndex, 'int32') || ~isa(value, 'double') ...
     || ~isreal(value) || issparse(value)
    error('rowStartToSparse:badClass', ...
          'rowStartToSparse: rowStart and colIndex must be int32, value a real double array');
  end
  if ~isCount(n) || ~isCount(nnzCount)
    error('rowStartToSparse:badSize', ...
          'rowStartToSparse: n and nnz must be whole, non-negative double scalars');
  end
  if numel(rowStart) ~= n || numel(colIndex) < nnzCount || numel(value) < nnzCount
    error('rowStartToSparse:badSize', ...
          'rowStartToSparse: rowStart must hold n = %d elements, colIndex and value at least nnz = %d', ...
          n, nnzCount);
  end
  starts = double(reshape(rowStart, 1, []));
  rowsWithStart = find(starts ~= -1);
  firstEntries = starts(rowsWithStart);
  if any(firstEntries < 0 | firstEntries > nnzCount) || any(diff(firstEntries) < 0) ...
     || (~isempty(firstEntries) && firstEntries(1) ~= 0) || (isempty(firstEntries) && nnzCount > 0)
    error('rowStartToSparse:badRowStart', ...
          'rowStartToSparse: rowStart must hold -1 or starts in 0..nnz that rise from 0');
  end
  columns = double(reshape(colIndex(1:nnzCount), [], 1));
  if any(columns < 1 | columns > n)
    error('rowStartToSparse:badColumn', 'rowStartToSparse: colIndex must lie in 1..n = %d', n);
  end
  % Each non-empty row raises the running row number at its first entry.
  rowLengths = diff([firstEntries, nnzCount]);
  nonEmpty = rowLengths > 0;
  rowSteps = zeros(nnzCount, 1);
  rowSteps(firstEntries(nonEmpty) + 1) = diff([0, rowsWithStart(nonEmpty)]);
  rows = cumsum(rowSteps);
  A = sparse(rows, columns, reshape(value(1:nnzCount), [], 1), n, n);
end

function ok = isCount(x)
  ok = isa(x, 'double') && isreal(x) && isscalar(x) && x >= 0 && x == fix(x) && x <= intmax('int32');
end
