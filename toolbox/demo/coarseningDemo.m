function coarseningDemo(buildFolder)
%COARSENINGDEMO  A first look at the modules: a sparse matrix in row-start form.
%   COARSENINGDEMO() builds the row-start form of a small sparse matrix with
%   Quenlet and prints it.
  if nargin < 1
    buildFolder = 'build';
  end
  A = sparse([1 1 2 4 4 4], [1 3 2 1 3 4], [4 -1 2 -1 -2 5], 5, 5);
  [colIndex, rowNumbers, value] = find(A.');
  rowStart = Quenlet(rowNumbers, size(A, 1), numel(rowNumbers));
  fprintf('A 5 x 5 matrix with %d entries in row-start form (modules in %s):\n', ...
          numel(value), buildFolder);
  fprintf('  rowStart = %s\n', mat2str(rowStart));
  fprintf('  colIndex = %s\n', mat2str(int32(colIndex.')));
  fprintf('  value    = %s\n', mat2str(value.'));
end
