function A = rowStartToSparseReference(rowStart, colIndex, value, n, nnzCount)
%ROWSTARTTOSPARSEREFERENCE  The sparse matrix by sparse(), as the toolbox
%   computed it in Octave before the compiled module (valid input only).
  starts = double(reshape(rowStart, 1, []));
  rowsWithStart = find(starts ~= -1);
  firstEntries = starts(rowsWithStart);
  rowLengths = diff([firstEntries, nnzCount]);
  nonEmpty = rowLengths > 0;
  rowSteps = zeros(nnzCount, 1);
  rowSteps(firstEntries(nonEmpty) + 1) = diff([0, rowsWithStart(nonEmpty)]);
  rows = cumsum(rowSteps);
  columns = double(reshape(colIndex(1:nnzCount), [], 1));
  A = sparse(rows, columns, reshape(value(1:nnzCount), [], 1), n, n);
end
