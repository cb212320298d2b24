function [rowStart, colIndex, value, n, nnzCount] = sparseToRowStart(A, option)
%SPARSETOROWSTART  Row-start form of a square matrix, as Plimsor and Korvane take it.
%   [ROWSTART, COLINDEX, VALUE, N, NNZ] = SPARSETOROWSTART(A) lists the
%   stored entries of the square matrix A row by row, each row in ascending
%   column order:
%     ROWSTART  int32 1 x N, the 0-based index of each row's first entry,
%               or -1 for a row without entries (computed by Quenlet);
%     COLINDEX  int32 1 x NNZ, the 1-based column of each entry;
%     VALUE     double 1 x NNZ, the value of each entry;
%     N, NNZ    double scalars, the order of A and its number of entries.
%   A may be sparse or full, real, double or logical; zeros of a full
%   matrix are not entries.
%
%   [...] = SPARSETOROWSTART(A, 'symmetric') takes the caller's word that A
%   is symmetric and reads its columns as its rows, which spares the
%   transpose (several times faster on large matrices). The symmetry is not
%   checked: for a matrix that is not symmetric the result is the row-start
%   form of A.'.
%
%   Errors (identifier sparseToRowStart:<reason>): nargin, badMatrix
%   (not a real, square, numeric or logical matrix, or too large for int32
%   counts), badOption.
%
%   Example:
%     A = gallery('poisson', 3);                 % 9 x 9, symmetric
%     [rowStart, colIndex, value, n, entryCount] = sparseToRowStart(A, 'symmetric');
%     B = rowStartToSparse(rowStart, colIndex, value, n, entryCount);
%     isequal(A, B)                              % true
%
%   See also rowStartToSparse, findAggregates, Quenlet, Plimsor, Korvane.

  if nargin < 1 || nargin > 2
    error('sparseToRowStart:nargin', 'sparseToRowStart: expected 1 or 2 arguments, got %d', nargin);
  end
  if ~(isnumeric(A) || islogical(A)) || ~isreal(A) || ndims(A) ~= 2 || size(A, 1) ~= size(A, 2)
    error('sparseToRowStart:badMatrix', ...
          'sparseToRowStart: A must be a real, square, numeric or logical matrix');
  end
  symmetric = false;
  if nargin == 2
    if ~ischar(option) || ~strcmpi(option, 'symmetric')
      error('sparseToRowStart:badOption', ...
            'sparseToRowStart: the only option is ''symmetric''');
    end
    symmetric = true;
  end
  n = size(A, 1);
  % find lists entries column by column, in ascending row order within a
  % column: the columns of A.' are the rows of A, and for a symmetric A the
  % columns of A itself are.
  if symmetric
    [columns, rows, values] = find(A);
  else
    [columns, rows, values] = find(A.');
  end
  nnzCount = numel(values);
  if n > intmax('int32') || nnzCount > intmax('int32')
    error('sparseToRowStart:badMatrix', ...
          'sparseToRowStart: A is too large: its order and entries must fit int32');
  end
  rowStart = Quenlet(rows, n, nnzCount);
  colIndex = int32(reshape(columns, 1, []));
  value = full(double(reshape(values, 1, [])));
end
