%ROWSTARTTOSPARSE  Sparse matrix from the row-start form the modules use.
%   A = ROWSTARTTOSPARSE(ROWSTART, COLINDEX, VALUE, N, NNZ) is the N x N
%   sparse matrix whose row i holds the entries ROWSTART(i)+1 up to the
%   start of the next row that has one (or NNZ): at column COLINDEX(k),
%   the value VALUE(k). ROWSTART(i) = -1 marks a row without entries, and
%   so does a start equal to the next row's. Only the first NNZ elements of
%   COLINDEX and VALUE are read; repeated entries of a row are summed left
%   to right in the row's order and sums that are exactly zero are not
%   stored, as sparse() does. NNZ defaults to numel(COLINDEX).
%
%   It turns the results of Plimsor (with N and their length) back into a
%   sparse matrix.
%
%   N and NNZ must be whole, non-negative double scalars within int32.
%
%   Errors (identifier rowStartToSparse:<reason>): nargin, nargout (more
%   than one result), badClass, badSize, badRowStart, badColumn,
%   outOfMemory.
%
%   Example:
%     A = sparse([0 2 0; 1 0 3; 0 0 0]);
%     [rowStart, colIndex, value, n, entryCount] = sparseToRowStart(A);
%     % rowStart = [0 1 -1], colIndex = [2 1 3], value = [2 1 3]
%     isequal(rowStartToSparse(rowStart, colIndex, value, n, entryCount), A)   % true
%
%   See also sparseToRowStart, Plimsor.

% Help text only: the function itself is the compiled module rowStartToSparse.
error('rowStartToSparse:notBuilt', ...
      'rowStartToSparse: the compiled module is missing; run buildModules first');
