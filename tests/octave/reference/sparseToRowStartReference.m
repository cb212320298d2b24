function [rowStart, colIndex, value, n, nnzCount] = sparseToRowStartReference(A, symmetric)
%SPARSETOROWSTARTREFERENCE  The row-start form by find, as the toolbox
%   computed it in Octave before the compiled module.
  n = size(A, 1);
  if symmetric
    [columns, rows, values] = find(A);
  else
    [columns, rows, values] = find(A.');
  end
  nnzCount = numel(values);
  rowStart = Quenlet(rows, n, nnzCount);
  colIndex = int32(reshape(columns, 1, []));
  value = full(double(reshape(values, 1, [])));
end
