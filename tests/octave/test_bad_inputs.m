% Every argument of every module replaced in turn by wrong classes, wrong
% sizes, odd scalars and corrupted row-start matrices: each call must end
% with the module's error for it, Octave must keep running, and a valid call
% afterwards must still give the right result.

% A 3 x 3 matrix with a symmetric pattern and ascending rows.
rowStart = int32([0 3 5]);
colIndex = int32([1 2 3 1 2 1 3]);
value = [4 -1 -2 -1 4 -2 4];

modules = struct('name', {}, 'args', {}, 'kinds', {}, 'results', {});
modules(end + 1) = struct('name', 'Quenlet', 'args', {{[1 1 2 3], 3, 4}}, ...
                          'kinds', {{'doubles', 'count', 'count'}}, 'results', 1);
modules(end + 1) = struct('name', 'Plimsor', ...
                          'args', {{rowStart, colIndex, value, 3, 7, [1 1 1], 0.6}}, ...
                          'kinds', {{'int32s', 'int32s', 'doubles', 'count', 'count', 'doubles', 'threshold'}}, ...
                          'results', 3);
modules(end + 1) = struct('name', 'Korvane', ...
                          'args', {{2, rowStart, colIndex, value, 3, 7}}, ...
                          'kinds', {{'count', 'int32s', 'int32s', 'doubles', 'count', 'count'}}, ...
                          'results', 1);

wrongValues = {'ab', [true false], single([1 2]), int64([1 2]), [1+1i 2], sparse([1 2]), ...
               {1, 2}, struct('a', 1), []};
wrongNames = {'char', 'logical', 'single', 'int64', 'complex', 'sparse', 'cell', 'struct', 'empty'};
tried = 0;
% Every module is tried: one missing from the path fails the test rather
% than shrinking it.
for module = modules
  if exist(module.name) ~= 3
    error('test_bad_inputs: the module %s is not on the path', module.name);
  end
end
for module = modules
  f = str2func(module.name);
  valid = module.args;
  expected = callWithResults(module.results, f, valid{:});

  % Wrong classes at every position.
  for position = 1:numel(valid)
    kind = module.kinds{position};
    for w = 1:numel(wrongValues)
      args = valid;
      args{position} = wrongValues{w};
      reason = 'badClass';
      if strcmp(wrongNames{w}, 'empty')
        switch kind
          case {'count', 'threshold'}
            reason = 'badScalar';
          case 'doubles'
            reason = 'badSize';
        end
      end
      expectError(@() f(args{:}), [module.name ':' reason], '');
      tried = tried + 1;
    end
  end

  % Odd scalars: counts must be finite int32 values; any threshold is valid.
  oddScalars = {NaN, Inf, -Inf, 2^31, -2^31 - 1, [1 2]};
  for position = find(strcmp(module.kinds, 'count') | strcmp(module.kinds, 'threshold'))
    for s = 1:numel(oddScalars)
      args = valid;
      args{position} = oddScalars{s};
      if strcmp(module.kinds{position}, 'threshold') && isscalar(oddScalars{s})
        callWithResults(module.results, f, args{:});     % valid
      else
        expectError(@() f(args{:}), [module.name ':badScalar']);
      end
      tried = tried + 1;
    end
  end

  % Wrong numbers of args and results.
  expectError(@() f(valid{1:end - 1}), [module.name ':nargin']);
  expectError(@() f(valid{:}, 1), [module.name ':nargin']);
  expectError(@() f(), [module.name ':nargin']);
  expectError(@() callWithResults(module.results + 1, f, valid{:}), [module.name ':nargout']);
  tried = tried + 4;
  expectEqual(callWithResults(module.results, f, valid{:}), expected, [module.name ' after the errors']);
end

% Sizes, counts and corrupted matrices, module by module.
cases = {{@() Quenlet([1 1 2 3], -1, 0), 'Quenlet:badSize'}, ...
         {@() Quenlet([1 1 2 3], 3, 5), 'Quenlet:badSize'}, ...
         {@() Quenlet([1 1 2 4], 3, 4), 'Quenlet:badRowNumber'}, ...
         {@() Quenlet([0 1 2 3], 3, 4), 'Quenlet:badRowNumber'}, ...
         {@() Quenlet([1 Inf 2 3], 3, 4), 'Quenlet:badRowNumber'}};
for c = cases
  expectError(c{1}{1}, c{1}{2});
  tried = tried + 1;
end
expectEqual(Quenlet([1 1 2 3], 3, -5), int32([-1 -1 -1]), 'Quenlet: negative nnz reads nothing');
P = @(rs, ci, v, n, nz, cs) callWithResults(3, @Plimsor, rs, ci, v, n, nz, cs, 0.6);
cases = {{rowStart, colIndex, value, -1, 7, [1 1 1], 'badSize'}, ...
         {rowStart, colIndex, value, 3, -1, [1 1 1], 'badSize'}, ...
         {int32([0 3]), colIndex, value, 3, 7, [1 1 1], 'badSize'}, ...
         {rowStart, colIndex(1:6), value, 3, 7, [1 1 1], 'badSize'}, ...
         {rowStart, colIndex, value(1:6), 3, 7, [1 1 1], 'badSize'}, ...
         {rowStart, colIndex, value, 3, 7, [1 1], 'badSize'}, ...
         {int32([0 3 8]), colIndex, value, 3, 7, [1 1 1], 'badRowStart'}, ...
         {int32([0 5 3]), colIndex, value, 3, 7, [1 1 1], 'badRowStart'}, ...
         {int32([1 3 5]), colIndex, value, 3, 7, [1 1 1], 'badRowStart'}, ...
         {int32([-1 -1 -1]), colIndex, value, 3, 7, [1 1 1], 'badRowStart'}, ...
         {rowStart, int32([0 2 3 1 2 1 3]), value, 3, 7, [1 1 1], 'badColumn'}, ...
         {rowStart, int32([1 2 3 1 2 1 4]), value, 3, 7, [1 1 1], 'badColumn'}, ...
         {rowStart, int32([1 3 2 1 2 1 3]), value, 3, 7, [1 1 1], 'unsortedRow'}};
for c = cases
  a = c{1};
  expectError(@() P(a{1:6}), ['Plimsor:' a{7}]);
  tried = tried + 1;
end
[r, c2, v] = Plimsor(rowStart, colIndex, value, 3, 7, [1 1 1], NaN);   % any theta is valid
[r, c2, v] = Plimsor(rowStart, colIndex, value, 3, 7, [1 1 1], 0.6);
expectEqual({r, c2, v}, {int32([0 2 3]), int32([2 3 1 1]), [0.5 1 0.5 1]}, 'Plimsor after the errors');
K = @(ms, rs, ci, v, n, nz) Korvane(ms, rs, ci, v, n, nz);
cases = {{2, rowStart, colIndex, value, 0, 7, 'badSize'}, ...
         {2, rowStart, colIndex, value, 3, -1, 'badSize'}, ...
         {2, int32([0 3]), colIndex, value, 3, 7, 'badSize'}, ...
         {2, rowStart, colIndex(1:6), value, 3, 7, 'badSize'}, ...
         {2, rowStart, colIndex, value(1:6), 3, 7, 'badSize'}, ...
         {2, reshape(int32([0 3 5]), 1, 1, 3), colIndex, value, 3, 7, 'badSize'}, ...
         {1, rowStart, colIndex, value, 3, 7, 'badMaxSize'}, ...
         {1.9, rowStart, colIndex, value, 3, 7, 'badMaxSize'}, ...
         {2^30, rowStart, colIndex, value, 3, 7, 'badMaxSize'}, ...
         {2, int32([0 3 8]), colIndex, value, 3, 7, 'badRowStart'}, ...
         {2, int32([0 5 3]), colIndex, value, 3, 7, 'badRowStart'}, ...
         {2, int32([1 3 5]), colIndex, value, 3, 7, 'badRowStart'}, ...
         {2, int32([-1 -1 -1]), colIndex, value, 3, 7, 'badRowStart'}, ...
         {2, rowStart, int32([0 2 3 1 2 1 3]), value, 3, 7, 'badColumn'}, ...
         {2, rowStart, int32([1 2 3 1 2 1 4]), value, 3, 7, 'badColumn'}, ...
         {2, rowStart, int32([1 2 3 1 2 1 2]), value, 3, 7, 'asymmetricPattern'}, ...
         {2, rowStart, int32([1 2 3 1 2 1 1]), value, 3, 7, 'asymmetricPattern'}};
for c = cases
  a = c{1};
  expectError(@() K(a{1:6}), ['Korvane:' a{7}]);
  tried = tried + 1;
end
labels = Korvane(2, rowStart, colIndex, value, 3, 7);
expectEqual(double(labels(labels)), double(labels), 'Korvane after the errors');
fprintf('test_bad_inputs: %d bad inputs tried, all answered by their errors\n', tried);
