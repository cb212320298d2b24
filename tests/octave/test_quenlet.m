% Quenlet through Octave: results, shapes, and every argument error.

% Results
expectEqual(Quenlet([1 1 2 4 4 4], 5, 6), int32([0 2 -1 3 -1]), 'repeated rows');
expectEqual(Quenlet([1; 1; 2; 4; 4; 4], 5, 6), int32([0 2 -1 3 -1]), 'column vector');
expectEqual(Quenlet(3, 4, 1), int32([-1 -1 0 -1]), 'single entry');
expectEqual(Quenlet([1 2 3], 3, 2), int32([0 1 -1]), 'only nnz read');
expectEqual(Quenlet([], 0, 0), zeros(1, 0, 'int32'), 'empty');
expectEqual(Quenlet([], 3, 0), int32([-1 -1 -1]), 'no entries');
expectEqual(Quenlet([2 1 3], 3, 3), int32([-1 0 2]), 'a fall, then a rise past the row open');
expectEqual(Quenlet([1 2 2], 2.9, 3.7), int32([0 1]), 'truncated counts');

% A sparse matrix in row order round the module
A = sparse([1 1 2 4 4 4], [1 3 2 1 3 4], 1:6, 5, 5);
[c, r] = find(A.');
expectEqual(Quenlet(r, 5, numel(r)), int32([0 2 -1 3 -1]), 'from find');

% Asking for no result, as at the prompt, still works
Quenlet([1 2], 2, 2);

% Errors
expectError(@() Quenlet([1 2], 2), 'Quenlet:nargin', 'expected 3 arguments');
expectError(@() Quenlet([1 2], 2, 2, 2), 'Quenlet:nargin');
expectError(@() callWithResults(2, @Quenlet, [1 2], 2, 2), 'Quenlet:nargout', 'at most 1');
expectError(@() Quenlet(int32([1 2]), 2, 2), 'Quenlet:badClass', 'rowNumbers');
expectError(@() Quenlet(single([1 2]), 2, 2), 'Quenlet:badClass', 'rowNumbers');
expectError(@() Quenlet([1 2] + 1i, 2, 2), 'Quenlet:badClass', 'rowNumbers');
expectError(@() Quenlet(sparse([1 2]), 2, 2), 'Quenlet:badClass', 'rowNumbers');
expectError(@() Quenlet({1, 2}, 2, 2), 'Quenlet:badClass', 'rowNumbers');
expectError(@() Quenlet('ab', 2, 2), 'Quenlet:badClass', 'rowNumbers');
expectError(@() Quenlet([1 2], int32(2), 2), 'Quenlet:badClass', 'n must');
expectError(@() Quenlet([1 2], true, 2), 'Quenlet:badClass', 'n must');
expectError(@() Quenlet([1 2], 2, [2 2]), 'Quenlet:badScalar', 'nnz must');
expectError(@() Quenlet([1 2], [], 2), 'Quenlet:badScalar', 'n must');
expectError(@() Quenlet([1 2], NaN, 2), 'Quenlet:badScalar', 'n =');
expectError(@() Quenlet([1 2], 2, Inf), 'Quenlet:badScalar', 'nnz =');
expectError(@() Quenlet([1 2], 2^31, 2), 'Quenlet:badScalar', 'n =');
expectError(@() Quenlet([1 2], -1, 0), 'Quenlet:badSize', 'n = -1');
expectError(@() Quenlet([1 2], 2, 3), 'Quenlet:badSize', 'rowNumbers');
expectError(@() Quenlet([1 7], 3, 2), 'Quenlet:badRowNumber', 'rowNumbers(2) = 7');
expectError(@() Quenlet([0.5 1], 3, 2), 'Quenlet:badRowNumber', 'rowNumbers(1)');
expectError(@() Quenlet([1 NaN], 3, 2), 'Quenlet:badRowNumber', 'rowNumbers(2)');
% A rise that truncates to the row already open would start it twice.
expectError(@() Quenlet([1 1.5 2], 2, 3), 'Quenlet:badRowNumber', 'rowNumbers(2) = 1.5');
expectError(@() Quenlet([1, 1+2e-12], 1, 2), 'Quenlet:badRowNumber', 'rowNumbers(2) = 1.000000000002');
expectError(@() Quenlet([2 1 2], 2, 3), 'Quenlet:badRowNumber', 'rowNumbers(3) = 2');

% Octave keeps running and a valid call still gives the right result
expectEqual(Quenlet([1 1 2 4 4 4], 5, 6), int32([0 2 -1 3 -1]), 'after the errors');

% The help text is found beside the module
helpText = evalc('help Quenlet');
if isempty(strfind(helpText, 'Row-start vector'))
  error('test_quenlet:help', 'help Quenlet does not print the help text');
end
disp('test_quenlet: all passed');
