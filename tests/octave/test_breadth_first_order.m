% breadthFirstOrder through Octave: the order of a plain search over A's
% columns on graphs of several components, the far share of grids in their
% own and in random numbering, and the errors.
1;   % a script that defines a function

function p = plainOrder(A)
  % Each component from its lowest-numbered node left, each column's rows
  % appended in ascending order when new.
  n = size(A, 1);
  seen = false(n, 1);
  p = zeros(0, 1);
  for start = 1:n
    if seen(start)
      continue;
    end
    seen(start) = true;
    queue = start;
    while ~isempty(queue)
      j = queue(1);
      queue(1) = [];
      p(end + 1, 1) = j;
      rows = find(A(:, j));
      rows = rows(~seen(rows));
      seen(rows) = true;
      queue = [queue; rows];
    end
  end
end

% Several components, isolated nodes, an unsymmetric pattern and a stored
% zero (the pattern counts, not the values).
rand('state', 5);
for trial = 1:5
  n = 10 * trial;
  B = sprand(n, n, 2 / n);
  if trial <= 3
    B = B + B.';                      % symmetric pattern
  end
  B(3, 2) = 0;                        % removed: not an entry
  B = B + sparse(2, 3, 0, n, n);      % adds nothing stored either
  q = randperm(n);
  B = B(q, q);
  expectEqual(breadthFirstOrder(B), plainOrder(B), sprintf('random graph %d', trial));
end
expectEqual(breadthFirstOrder(sparse(4, 4)), (1:4).', 'isolated nodes only');
expectEqual(breadthFirstOrder(sparse(0, 0)), zeros(0, 1), 'no nodes');
star = sparse([4 4 4 4], [1 2 3 5], -1, 5, 5);
star = star + star.' + speye(5);
expectEqual(breadthFirstOrder(star), [1; 4; 2; 3; 5], 'star');

% A grid keeps its numbering for a reach of its width; scattered, it is
% ordered, and the order brings neighbours near (far share below a half).
A = gallery('poisson', 60);           % neighbours 1 and 60 rows apart
[p, farShare] = breadthFirstOrder(A, 60);
expectEqual(p, zeros(0, 1), 'grid kept');
expectEqual(farShare, 0, 'grid share');
[p, farShare] = breadthFirstOrder(A, 59);
expectEqual(p, zeros(0, 1), 'exactly half far is kept');
expectEqual(farShare, 0.5, 'half far');
q = randperm(3600);
S = A(q, q);
[p, farShare] = breadthFirstOrder(S, 120);
if ~(farShare > 0.9) || ~isequal(sort(p), (1:3600).') || ~isequal(p, plainOrder(S))
  error('test:order', 'scattered grid: share %g, or p not the plain order', farShare);
end
[kept, after] = breadthFirstOrder(S(p, p), 120);
if ~isempty(kept) || after > 0.5
  error('test:order', 'the ordered grid is still scattered (share %g)', after);
end

% A(p, p) from the same call: the host's own indexing, for matrices with
% and without symmetry, a star's long column, stored values of every sign.
star = sparse(ones(1, 99), 2:100, -(1:99), 100, 100);
star = star + 2 * star.' + spdiags((1:100).', 0, 100, 100);
for M = {S, sprand(300, 300, 0.05) - sprand(300, 300, 0.02), star}
  [p, ~, B] = breadthFirstOrder(M{1}, 0);
  if ~issparse(B) || ~isequal(B, M{1}(p, p))
    error('test:order', 'B is not A(p, p)');
  end
end
[p, ~, B] = breadthFirstOrder(A, 60);
expectEqual({p, size(B), issparse(B)}, {zeros(0, 1), [0 0], true}, 'kept: B empty');

% Errors name the argument.
expectError(@() breadthFirstOrder(), 'breadthFirstOrder:nargin', '1 or 2 arguments');
expectError(@() breadthFirstOrder(full(A)), 'breadthFirstOrder:badClass', 'A must');
expectError(@() breadthFirstOrder(A ~= 0), 'breadthFirstOrder:badClass', 'A must');
expectError(@() breadthFirstOrder(sparse(2, 3)), 'breadthFirstOrder:badSize', 'A must be square');
expectError(@() breadthFirstOrder(A, -1), 'breadthFirstOrder:badScalar', 'reach = -1');
expectError(@() breadthFirstOrder(A, int32(3)), 'breadthFirstOrder:badClass', 'reach');
try
  [p, share] = breadthFirstOrder(A);
  error('test:order', 'two results without a reach were given');
catch failure
  expectEqual(failure.identifier, 'breadthFirstOrder:nargout', 'nargout');
end
