%PLIMSOR  Symmetric weight (strength) matrix of a sparse matrix in row-start form.
%   [OUTROWSTART, OUTCOLINDEX, OUTVALUE] = PLIMSOR(ROWSTART, COLINDEX, VALUE,
%   N, NNZ, COLUMNSCALE, THETA) returns the weight matrix W of the N x N
%   matrix A given by ROWSTART, COLINDEX and VALUE, again in row-start form.
%
%   W is built in three steps:
%     1. Scale and measure. Every entry A(i,j) is multiplied by
%        COLUMNSCALE(j), the factor of its column, and then divided by m(i),
%        the most negative scaled value of row i (0 when the row holds no
%        negative value). The most negative entry of a row becomes 1, other
%        negative entries a ratio between 0 and 1. A ratio below THETA is set
%        to 0; a ratio equal to THETA stays. This gives the matrix S.
%        Arithmetic is IEEE double throughout: in a row without a negative
%        value a positive entry becomes +Inf and a zero entry NaN, and a THETA
%        of NaN sets nothing to 0.
%     2. An entry of S counts as present when its value is greater than
%        1e-16 (so exactly 1e-16, 0, negative values and NaN do not).
%     3. W = (S + S.')/2 over the places (i,j) where S(i,j) or S(j,i) is
%        present:
%          both stored, S(j,i) present:  W(i,j) = S(j,i)/2 + S(i,j)/2, with
%                                        each half formed before the sum and
%                                        S(i,j) used whatever its value;
%          only S(j,i) present:          W(i,j) = S(j,i)/2;
%          only S(i,j), present:         W(i,j) = S(i,j)/2;
%          otherwise:                    no entry.
%        When every value of S is either present or 0, W is symmetric. A
%        present diagonal entry keeps its value.
%   Repeated columns: when no row of A lists a column twice, W lists every
%   place once and its pattern is symmetric counted with multiplicity (row
%   i lists j as often as row j lists i), as Korvane requires. W repeats a
%   place only where a row of A repeats a column: then row i of W can list
%   j more often than row j lists i, which Korvane rejects as
%   asymmetricPattern, and a diagonal listed twice stays listed twice
%   (Korvane may then label that node 0). Matrices from sparse arrays
%   (sparseToRowStart, findAggregates) list no column twice.
%
%   Arguments:
%     ROWSTART     int32 array of N elements: for row i, the 0-based index of
%                  its first entry in COLINDEX and VALUE, or -1 when the row
%                  holds no entry. The starts other than -1 begin at 0 and
%                  never decrease; each row ends before the next start other
%                  than -1 (the last one at NNZ-1).
%     COLINDEX     int32 array of at least NNZ elements: the 1-based column
%                  (1..N) of each entry; within a row in ascending order
%                  (repeated columns allowed).
%     VALUE        real double array of at least NNZ elements: the entries.
%     N            real double scalar: rows and columns (0 or more).
%     NNZ          real double scalar: stored entries (0 or more).
%     COLUMNSCALE  real double array of at least N elements: COLUMNSCALE(j)
%                  scales column j (zeros and negative factors are allowed).
%     THETA        real double scalar: the relative-strength threshold; any
%                  value, NaN and Inf included.
%   N and NNZ are truncated toward zero. The shapes of the arrays do not
%   matter, only their elements in storage order; elements beyond NNZ (or
%   beyond N for COLUMNSCALE) are not read. The arguments are not changed.
%
%   Results:
%     OUTROWSTART  int32 1 x N: row starts of W. Row i is -1 only when row i
%                  of A is marked -1 and no present entry of S lies in column
%                  i; any other row starts at the number of entries before
%                  it, even when it holds none.
%     OUTCOLINDEX  int32 1 x OUTNNZ: columns of W, ascending in every row.
%     OUTVALUE     double 1 x OUTNNZ: the weights.
%   With N and OUTNNZ = numel(OUTCOLINDEX) they are a matrix in row-start
%   form, as Korvane takes it. Fewer results may be asked for.
%
%   Errors (identifier Plimsor:<reason>): nargin, nargout (more than three
%   results), badClass (an argument of the wrong class, complex or sparse),
%   badScalar (N, NNZ or THETA not a real double with exactly one element, or
%   N, NNZ NaN, infinite or outside int32), badSize (N or NNZ negative,
%   numel(ROWSTART) not N, COLINDEX or VALUE shorter than NNZ, COLUMNSCALE
%   shorter than N), badRowStart (row starts that break the rules above,
%   including NNZ > 0 with every start -1), badColumn (a column outside
%   1..N), unsortedRow (a row whose columns decrease), outOfMemory.
%
%   Example:
%     rowStart = int32([0 3 5]);
%     colIndex = int32([1 2 3 1 2 1 3]);
%     value    = [4 -1 -2 -1 4 -2 4];
%     [wStart, wCol, wValue] = Plimsor(rowStart, colIndex, value, 3, 7, [1 1 1], 0.6)
%     % wStart = 0 2 3,  wCol = 2 3 1 1,  wValue = 0.5 1 0.5 1
%     labels = Korvane(4, wStart, wCol, wValue, 3, numel(wCol))
%
%   See also Quenlet, Korvane.

% Help text only: the function itself is the compiled module Plimsor.
error('Plimsor:notBuilt', 'Plimsor: the compiled module is missing; run buildModules first');
