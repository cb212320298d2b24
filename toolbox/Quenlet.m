%QUENLET  Row-start vector of a sparse matrix from its sorted row numbers.
%   ROWSTART = QUENLET(ROWNUMBERS, N, NNZ) returns the int32 1 x N vector
%   whose element i is the 0-based index of the first entry of row i, or -1
%   when row i holds no entry. ROWNUMBERS lists the 1-based row number of
%   each entry, in entry order and sorted by row; only its first NNZ
%   elements are read. Together with the column numbers (int32) and values
%   (double) of the same entries in the same order, ROWSTART gives the
%   row-start form that Plimsor and Korvane take.
%
%   Arguments:
%     ROWNUMBERS  real double vector (row or column) of at least NNZ
%                 elements: whole numbers from 1 to N, never decreasing.
%                 A row number that rises by more than 1e-12 over its
%                 predecessor opens a new row; its row is the number
%                 truncated toward zero.
%     N           real double scalar, the number of rows (0 or more).
%     NNZ         real double scalar, the number of entries; 0 or less
%                 reads no row number and gives a result of all -1.
%   Scalars are truncated toward zero.
%
%   A row number that rises but truncates to a row that does not come after
%   the row already open (a fraction, as in [1 1.5 2]; or a rise after a
%   fall, as in [2 1 2]) would start a row twice or out of order: it is an
%   error. A fall alone is not detected (the entry stays in the row open),
%   but every result QUENLET returns is a valid row-start vector.
%
%   Errors (identifier Quenlet:<reason>): nargin, nargout, badClass,
%   badScalar, badSize (N negative, or fewer than NNZ row numbers) and
%   badRowNumber (one of the first NNZ row numbers NaN, infinite or outside
%   1..N once truncated, or a rise that truncates to a row not after the
%   row already open).
%
%   Example:
%     A = sparse([1 1 2 4 4 4], [1 3 2 1 3 4], 1:6, 5, 5);
%     [c, r, v] = find(A.');            % entries in row order
%     rowStart = Quenlet(r, 5, numel(r))
%     % rowStart = 0  2  -1  3  -1
%
%   See also Plimsor, Korvane.

% Help text only: the function itself is the compiled module Quenlet.
error('Quenlet:notBuilt', 'Quenlet: the compiled module is missing; run buildModules first');
