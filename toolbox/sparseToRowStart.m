%SPARSETOROWSTART  Row-start form of a square matrix, as Plimsor and Korvane take it.
%   [ROWSTART, COLINDEX, VALUE, N, NNZ] = SPARSETOROWSTART(A) lists the
%   stored entries of the square matrix A row by row, each row in ascending
%   column order:
%     ROWSTART  int32 1 x N, the 0-based index of each row's first entry,
%               or -1 for a row without entries;
%     COLINDEX  int32 1 x NNZ, the 1-based column of each entry;
%     VALUE     double 1 x NNZ, the value of each entry;
%     N, NNZ    double scalars, the order of A and its number of entries.
%   A may be sparse (double or logical) or full (double, single, an
%   integer class or logical), and must be real; zeros of a full matrix are
%   not entries, every stored entry of a sparse one is. The module reads the
%   host's own sparse arrays: for a symmetric A it copies them, otherwise it
%   transposes them by counting (one pass to count each row's entries, one
%   to place them).
%
%   [...] = SPARSETOROWSTART(A, 'symmetric') takes the caller's word that A
%   is symmetric and reads its columns as its rows, which spares the
%   transpose (several times faster on large matrices). The symmetry is not
%   checked: for a matrix that is not symmetric the result is the row-start
%   form of A.'.
%
%   [..., SYMMETRIC] = SPARSETOROWSTART(A), without 'symmetric', also
%   tells, as a logical scalar, whether the form made is that of A.' as
%   well, bit for bit: A.' stores the same entries (for a full A, the same
%   nonzero elements) with the same values as double. Then the 'symmetric'
%   reading would have given the same arrays. For matrices without signed
%   zeros or stored zeros (those Octave makes) it is A == A.' element by
%   element. It costs one sequential pass over the form and A's arrays
%   (about 5 ms for a 2-D grid of 10^6 unknowns, against about 50 ms for
%   forming A.'); with 'symmetric' the caller has given its word, and
%   asking for six results is an error. AMGSETUP decides from it whether
%   A is symmetric.
%
%   Errors (identifier sparseToRowStart:<reason>): nargin, nargout (more
%   than six results, or six with 'symmetric'), badMatrix (not a real,
%   square, numeric or logical matrix, or too large for int32 counts),
%   badOption, outOfMemory.
%
%   Example:
%     A = gallery('poisson', 3);                 % 9 x 9, symmetric
%     [rowStart, colIndex, value, n, entryCount] = sparseToRowStart(A, 'symmetric');
%     B = rowStartToSparse(rowStart, colIndex, value, n, entryCount);
%     isequal(A, B)                              % true
%
%   See also rowStartToSparse, findAggregates, Quenlet, Plimsor, Korvane.

% Help text only: the function itself is the compiled module sparseToRowStart.
error('sparseToRowStart:notBuilt', ...
      'sparseToRowStart: the compiled module is missing; run buildModules first');
