function H = amgSetup(A, varargin)
%AMGSETUP  Multilevel (aggregation) hierarchy for solving A * x = b.
%   H = AMGSETUP(A) builds a hierarchy of coarser operators for the sparse
%   square matrix A: at each level the strength matrix of the level's
%   operator (Plimsor), its aggregates (Korvane), and the coarse operator
%   P' * A * P of the piecewise-constant prolongation P of the aggregates
%   (galerkinProduct; smoothed where the strength graph is a set of paths,
%   and on the finest level where the constant vector is nearly in A's
%   null space, below), until a level is small enough for a direct solve.
%   AMGSOLVE solves with it, AMGPRECONDITIONER turns it into a
%   preconditioner for pcg, gmres or minres, AMGSUMMARY prints it.
%
%   A must be real, symmetric, with a positive diagonal (a graph Laplacian,
%   a discretised diffusion operator); a singular A such as the Laplacian
%   of a connected graph (pure Neumann conditions) is accepted, its null
%   space is handled by the pseudo-inverse at the coarsest level.
%
%   H is an ordinary struct array, one element per level, finest first,
%   that can be inspected and saved. Its fields:
%     A            the level's operator (H(1).A is A, or A(p, p) in the
%                  breadth-first order p below);
%     aggregate    n x 1 double, the next level's unknown (1..nc) of each
%                  unknown, so that the piecewise-constant prolongation is
%                  P0 = sparse(1:n, aggregate, 1, n, nc); empty at the
%                  coarsest level;
%     coarseSize   nc, the next level's order (0 at the coarsest level);
%     passes       aggregation passes that made the aggregate numbers (a
%                  level of at most a quarter of A's unknowns that
%                  coarsens by less than 3, and a level whose strength
%                  graph is a set of paths, is aggregated again:
%                  aggregates of aggregates);
%     prolongation the level's n x nc sparse prolongation P where it is
%                  smoothed (below): the cycle restricts by P' and prolongs
%                  by P, and the next level's operator is P' * A * P; else
%                  empty (P0, the aggregates);
%     transposed   A.' where A is not symmetric (the smoother reads it),
%                  else empty;
%     solver       at the coarsest level, its direct solve (a struct with
%                  the field kind: 'cholesky', the factor R, its
%                  transpose Rt and the order q, R' * R = A(q, q);
%                  'dense', the pseudo-inverse in field inverse, for a
%                  singular level; or 'lu', factors L, U and orders p, q,
%                  L * U = A(p, q)); else empty;
%     time         setup seconds of the level's steps: strength,
%                  aggregation, galerkin (with the smoothing of P), solver,
%                  order (the locality test and the order, at level 1);
%     options      the options below, as used;
%     order        at level 1, the breadth-first order p of A's unknowns
%                  that the levels use (n x 1), where one was taken (below);
%                  else empty, as on the other levels.
%
%   The numbering of the unknowns: where A's own numbering shows no
%   locality, that is where more than half of A's entries off the
%   diagonal lie more than 1024 rows from it (breadthFirstOrder(A, 1024):
%   a random numbering, such as a mesh generator's or a graph's of
%   random points), the levels are built on A(p, p) for the breadth-first
%   order p of A's graph, so that each unknown's neighbours lie near it in
%   memory; AMGSOLVE, AMGCYCLE and AMGPRECONDITIONER permute b into that
%   numbering and x back, so a caller sees A's own. A matrix in a
%   numbering with locality keeps it (grids in their natural order, any
%   matrix of order 1025 or less), and its hierarchy is the same as
%   without the rule. Gauss-Seidel sweeps the rows in the levels'
%   numbering: in H(1).order where one was taken. On the Delaunay graph
%   Laplacian of 10^6 random points the order and A(p, p) (compiled,
%   together about 0.3 s) add about 0.15 s to the setup and take about
%   0.5 s off the solve (3.3 to 2.8 s, 18 to 17 iterations). A hierarchy
%   saved before this field existed has none and solves in A's numbering.
%
%   Options, as name-value pairs:
%     'theta'      strength threshold of Plimsor (default 0.25);
%     'maxSize'    Korvane's size bound on the finest level (default 4, or
%                  6 where the finest prolongation is smoothed, whose
%                  coarse operator is denser); coarser levels use
%                  min(maxSize, 4), since their graphs are denser and
%                  larger bounds only cost time there;
%     'cycle'      'K' (default): a K-cycle, two steps of a Krylov method
%                  on each coarse level, the second only where the first
%                  left more than a quarter of the residual; the iteration
%                  counts then stay flat as the problem grows; or 'V';
%     'smoother'   'gs' (default): symmetric Gauss-Seidel; or 'l1jacobi',
%                  l1-Jacobi, independent of the order of the unknowns;
%     'sweeps'     smoothing sweeps before and after each coarse
%                  correction (default 1);
%     'coarsest'   largest order solved directly (default 500); a level
%                  whose aggregation would keep more than 9 in 10 of its
%                  unknowns (a graph of mostly isolated nodes, or without
%                  negative off-diagonal entries) is solved directly too,
%                  whatever its order;
%     'maxLevels'  most levels (default 25);
%     'verbose'    true to print each level as it is built (default false);
%     'nonsymmetric'      true to accept a matrix that is not symmetric
%                  (default false: an error); AMGSOLVE then uses flexible
%                  GMRES and the coarse steps minimise residuals;
%     'positiveDiagonal'  false to accept diagonal entries that are not
%                  positive (default true: an error); Gauss-Seidel still
%                  needs every diagonal entry nonzero, l1-Jacobi every row
%                  to hold an entry;
%     'smoothFinest'  true to smooth the finest level's prolongation too,
%                  whatever its strength graph, by the damped Jacobi step
%                  below along all of the level's strong couplings, its
%                  aggregates made once; for a symmetric A. Fewer
%                  iterations for a denser second level: see below. By
%                  default true where the constant vector is nearly in A's
%                  null space: where the sum of A's entries, 1' * A * 1, is
%                  at most 16 times A's mean diagonal entry (a graph
%                  Laplacian with at most about 16 unknowns tied to
%                  ground) and more than 1e-8 times it (not singular to
%                  rounding: a singular A's b has no part along it),
%                  unless the smoothed prolongation then holds more than
%                  3.75 entries a row on average (3-D grids and meshes:
%                  about 4.1 to 4.5 with maxSize 6, planar ones 2.5 to
%                  3.3); else false. H(1).options holds the choice.
%   Levels whose strength graph is a set of paths: where no row of the
%   strength matrix holds more than two entries (the strong couplings of
%   an anisotropic problem run along grid lines), pairs are all Korvane
%   makes, and piecewise-constant aggregates of four along a path
%   approximate smooth errors badly. Such a level of a symmetric A is
%   aggregated twice (pairs of pairs, about four unknowns along a path)
%   and its prolongation smoothed along the paths by one damped Jacobi step
%   of A's strong part:
%     P = (1 - 2/3) * P0 - (2/3) * D^-1 * (F * P0),
%   F holding A's off-diagonal entries where the strength matrix holds one,
%   D A's diagonal plus the row's other (weak) off-diagonal entries
%   (jacobiProlongation). A row of P spans at most three aggregates, so
%   P' * A * P stays sparse (galerkinProduct(A, P, 'symmetric'): its upper
%   triangle summed once and mirrored, exactly symmetric); where D is not
%   positive the level keeps P0. The 2-D anisotropic problem
%   (epsilon 0.01) of 10^6 unknowns: 10 iterations in 0.63 + 0.67 s with
%   P and its product in Octave's sparse arithmetic, 0.39 + 0.69 s
%   compiled (the same bits), against 16 in 0.26 + 1.68 s with pairs and the second pass from a
%   quarter of the unknowns only (operator complexity 1.60 against 1.82;
%   two passes on every level without smoothing took 29 iterations); 10^5
%   unknowns: 10 iterations against 14. The 2-D, 3-D and Delaunay problems,
%   whose strength graphs hold more neighbours, are unchanged.
%
%   'smoothFinest', true applies the same step to the finest level of any
%   symmetric A, F then holding all of its strong couplings (its aggregates
%   made once). Its coarse operator is denser, and which way it pays
%   depends on the graph. Measured at 10^6 unknowns with maxSize 4
%   (relative residual 1e-8, without the option against with it, taking
%   turns): 2-D Poisson 13 iterations in 0.17 + 0.66 s against 7 in
%   0.34 + 0.52 s (1.33 against 2.40 times A's entries); 3-D Poisson 12 in
%   0.45 + 0.73 s against 8 in 2.13 + 1.20 s (3.65 times A's entries); the
%   anisotropic problem is smoothed on its first level either way. So
%   grids with a boundary tied to ground keep P0: the option buys fewer,
%   costlier iterations for more memory.
%
%   Where the constant vector is nearly in A's null space (above), a
%   right-hand side's part along it has a solution of large energy:
%   sum(b) times the response to the loads at the rows that do not sum to
%   zero, which P0 represents badly at every scale around them, so that
%   flexible conjugate gradients spend iterations on it. The smoothed
%   finest level resolves it. The Delaunay graph Laplacian of 10^6 random
%   points, +1 on A(1,1) (b random; the default and 'smoothFinest', false
%   taking turns): 11 iterations in 1.51 + 1.71 s against 17 in
%   0.72 + 2.78 s (10 against 16 at 10^5), the hierarchy beyond A 1.24
%   against 0.54 times A's memory; with 16 unknowns grounded 10 iterations
%   against 17, with 64 10 against 15. A 1000 x 1000 grid with Neumann
%   boundaries and +1 on A(1,1): 13 iterations in 0.61 + 0.79 s against
%   16 in 0.28 + 0.86 s.
%   In 3-D the response to a load decays like 1/r, its energy near the
%   load, and the smoothed coarse operators hold 40 entries a row: the 3-D
%   grid of 46^3 with Neumann boundaries and +1 on A(1,1) took 14
%   iterations in 0.13 + 0.13 s smoothed against 15 in 0.02 + 0.05 s, so
%   there the wide prolongation is dropped and the level aggregated again
%   with maxSize 4, as with 'smoothFinest', false, the test costing its
%   time: at 100^3, 15 iterations in 1.03 + 0.96 s against 0.48 + 0.93 s.
%
%   A is taken as symmetric when A.' stores the same entries as A, bit for
%   bit (sparseToRowStart's sixth result, from the conversion the first
%   level needs anyway), or else when u' * A * v = v' * A * u to 1e-12 for
%   two fixed vectors u and v whose elements vary without pattern (sin and
%   cos of the row numbers): a matrix symmetric to rounding only, such as
%   P' * A * P formed in floating point, is accepted, its levels reading
%   its columns as its rows. (Before the exact test, a symmetric matrix
%   whose products cancel, such as x * x.' for x orthogonal to u and v,
%   could fail the tolerance and was refused.)
%
%   Errors (identifier amgSetup:<reason>): nargin, badMatrix, badOption,
%   notSymmetric, badDiagonal; and those of Plimsor and Korvane.
%
%   Example:
%     A = gallery('poisson', 200);                % 40,000 x 40,000
%     b = ones(size(A, 1), 1);
%     H = amgSetup(A);
%     [x, flag, relres, iter] = amgSolve(H, b, 1e-8);
%     amgSummary(H)
%
%   See also amgSolve, amgPreconditioner, amgSummary, amgCycle,
%   findAggregates, galerkinProduct, jacobiProlongation.

  if nargin < 1 || mod(nargin - 1, 2) ~= 0
    error('amgSetup:nargin', 'amgSetup: expected A followed by name-value pairs');
  end
  if ~isnumeric(A) || ~isreal(A) || ndims(A) ~= 2 || size(A, 1) ~= size(A, 2) || isempty(A)
    error('amgSetup:badMatrix', 'amgSetup: A must be a real, square, non-empty numeric matrix');
  end
  options = parseOptions(varargin);
  A = sparse(double(A));
  % Where A's numbering shows no locality, the levels work on A(p, p) in
  % breadth-first order p (localityReach); userA keeps the caller's
  % numbering for the diagonal's errors.
  started = tic();
  [order, ~, permuted] = breadthFirstOrder(A, localityReach());
  userA = A;
  if ~isempty(order)
    A = permuted;     % A(order, order), permuted in the same compiled call
  end
  clear permuted;
  orderTime = toc(started);
  % A's own row-start form, and whether A.' has the same one: then A is
  % symmetric exactly, and the form is the one its first level reads.
  started = tic();
  [rowStart, colIndex, value, ~, nnzCount, exactlySymmetric] = sparseToRowStart(A);
  conversionTime = toc(started);
  % The entries' sum is finite unless an entry is not (or it overflows, for
  % which the entries are looked at one by one).
  entrySum = sum(value);
  if ~isfinite(entrySum) && ~all(isfinite(value))
    error('amgSetup:badMatrix', 'amgSetup: A must hold finite values only');
  end
  symmetric = exactlySymmetric || isNearlySymmetric(A);
  if symmetric && ~exactlySymmetric
    % Symmetric to rounding only: the levels read A's columns as its rows.
    firstForm = {};
  else
    firstForm = {rowStart, colIndex, value, nnzCount, conversionTime};
  end
  clear rowStart colIndex value;
  if ~symmetric && ~options.nonsymmetric
    error('amgSetup:notSymmetric', ...
          ['amgSetup: A is not symmetric; pass ''nonsymmetric'', true to solve with it ' ...
           'all the same']);
  end
  diagonal = full(diag(userA));
  checkDiagonal(diagonal, userA, options);
  clear userA;
  % The finest level's smoothing and size bound, unless given: chosen from
  % A here, and undone below where the smoothed prolongation is too wide.
  smoothingByRule = isempty(options.smoothFinest);
  maxSizeByRule = isempty(options.maxSize);
  if smoothingByRule
    options.smoothFinest = symmetric && constantNearlyNull(entrySum, diagonal);
  end
  if maxSizeByRule
    options.maxSize = finestMaxSize(symmetric && options.smoothFinest);
  end

  H = struct('A', {}, 'aggregate', {}, 'coarseSize', {}, 'passes', {}, 'prolongation', {}, ...
             'transposed', {}, 'solver', {}, 'time', {}, 'options', {}, 'order', {});
  current = A;
  for level = 1:options.maxLevels
    n = size(current, 1);
    time = struct('strength', 0, 'aggregation', 0, 'galerkin', 0, 'solver', 0, 'order', 0);
    entry = struct('A', current, 'aggregate', [], 'coarseSize', 0, 'passes', 0, ...
                   'prolongation', [], 'transposed', [], 'solver', [], 'time', time, ...
                   'options', options, 'order', []);
    if level == 1
      entry.order = order;
      entry.time.order = orderTime;
    end
    if ~symmetric
      entry.transposed = current.';
    end
    coarse = [];
    if n > options.coarsest && level < options.maxLevels
      maxSize = options.maxSize;
      if level > 1
        maxSize = min(maxSize, 4);
      end
      smoothFinest = level == 1 && symmetric && options.smoothFinest;
      [aggregate, nc, entry.time, strength, pathLike, graph] = ...
          aggregateLevel(current, options.theta, maxSize, symmetric, entry.time, firstForm, ...
                         smoothFinest);
      firstForm = {};
      entry.passes = 1;
      smoothed = symmetric && ~isempty(strength);
      madeProlongation = {};
      if smoothFinest && smoothingByRule && ~pathLike
        % The smoothing that the sum of A's entries chose is kept only where
        % its prolongation stays narrow; else the level is the one
        % 'smoothFinest', false makes (Korvane's default bound again).
        started = tic();
        [P, D] = jacobiProlongation(current, strength, aggregate, nc, 2 / 3);
        entry.time.galerkin = toc(started);
        if nnz(P) <= widestSmoothedProlongation() * n
          madeProlongation = {P, D};
        else
          smoothed = false;
          strength = [];
          options.smoothFinest = false;
          if maxSizeByRule
            options.maxSize = finestMaxSize(false);
            maxSize = options.maxSize;
            [aggregate, nc, entry.time] = aggregatesOf(graph, maxSize, entry.time);
          end
          entry.options = options;
        end
        clear P D;
      end
      % A symmetric level whose strength graph is a set of paths is
      % aggregated twice and smoothed; a smoothed finest level of another
      % graph is aggregated once and needs no operator of P0.
      smoothedPaths = smoothed && pathLike;
      if ~smoothed || smoothedPaths
        started = tic();
        coarse = galerkinProduct(current, aggregate, nc);
        entry.time.galerkin = entry.time.galerkin + toc(started);
      end
      if (smoothedPaths || (n < secondPassRatio() * nc && 4 * n <= size(A, 1))) ...
         && nc > options.coarsest
        % Aggregates of aggregates: the level's coarse operator aggregated
        % once more, its numbers composed with the first pass's.
        [second, nc2, entry.time] = aggregateLevel(coarse, options.theta, min(maxSize, 4), ...
                                                   symmetric, entry.time);
        if nc2 < nc
          started = tic();
          if smoothedPaths
            coarse = [];   % the smoothed prolongation's operator replaces it
          else
            coarse = galerkinProduct(coarse, second, nc2);
          end
          entry.time.galerkin = entry.time.galerkin + toc(started);
          aggregate = second(aggregate);
          nc = nc2;
          entry.passes = 2;
        end
      end
      if smoothed
        started = tic();
        [entry.prolongation, coarse] = smoothedProlongation(current, strength, aggregate, nc, ...
                                                            coarse, madeProlongation{:});
        entry.time.galerkin = entry.time.galerkin + toc(started);
      end
      if nc > smallestShrink() * n
        coarse = [];   % too little coarsening to pay for a level: solve here
        entry.prolongation = [];
      else
        entry.aggregate = aggregate;
        entry.coarseSize = nc;
      end
    end
    if isempty(coarse)
      started = tic();
      entry.solver = coarsestSolver(current, symmetric);
      entry.time.solver = toc(started);
    end
    H(level) = entry;
    if options.verbose
      if level == 1 && ~isempty(order)
        fprintf('amgSetup: unknowns in breadth-first order, %.3f s\n', orderTime);
      end
      reportLevel(entry, level);
    end
    if isempty(coarse)
      break;
    end
    current = coarse;
  end
end

function reach = localityReach()
  % A's unknowns are renumbered in breadth-first order (breadthFirstOrder)
  % where more than half of A's entries off the diagonal lie farther than
  % this many rows from it: then a sweep's neighbours are scattered over
  % memory. A neighbour within 1024 rows lies within 8 KB of x and about
  % 100 KB of A's arrays (7 to 10 entries a row), which stay in a core's
  % cache as the sweep moves on. Grids in their natural numbering keep it:
  % in 2-D half of the entries lie one row from the diagonal, whatever the
  % width (1000^2, the anisotropic one too); in 3-D two thirds lie within
  % the width (100^3 and any grid narrower than 1025). A matrix of order
  % 1025 or less is never renumbered; a random numbering of n unknowns
  % leaves about 1 - 2048 / n of them farther (the Delaunay problem of
  % 10^6 random points: 0.998).
  reach = 1024;
end

function ratio = secondPassRatio()
  % A level whose order falls by less than this factor is aggregated twice,
  % once it holds at most a quarter of the finest level's unknowns: with
  % the coarsening of pairs alone the levels and the cycle's cost
  % multiply, while on the finest levels the pairs' better coarse
  % correction saves more iterations than it costs (the anisotropic 2-D
  % problem of 10^6 unknowns with piecewise-constant prolongations only:
  % 29 iterations with two passes on every level, 19 from the second level
  % on, 16 from the third). A level whose strength graph is a set of paths
  % is aggregated twice and smoothed whatever its order (smoothedProlongation).
  ratio = 3;
end

function fraction = smallestShrink()
  % A coarse level keeping more than this fraction of the unknowns (a graph
  % of mostly isolated nodes) is not worth its cycle: the level is solved
  % directly instead.
  fraction = 0.9;
end

function [aggregate, nc, time, strength, pathLike, graph] = aggregateLevel(A, theta, maxSize, ...
                                                                          symmetric, time, ...
                                                                          form, keepStrength)
  % The aggregates of A (aggregatesOf) on its strength graph (Plimsor),
  % which GRAPH returns for another aggregation. Where asked for, strength
  % is the strength matrix as a sparse array when it is a set of paths (no
  % row holds more than two entries; pathLike then true), or whatever its
  % rows hold when KEEPSTRENGTH is true, else empty. FORM, when given and
  % not empty, is the row-start form of A already made (and the seconds it
  % took), else A is converted here.
  n = size(A, 1);
  started = tic();
  if nargin > 5 && ~isempty(form)
    [rowStart, colIndex, value, nnzCount, seconds] = form{:};
    time.strength = time.strength + seconds;
  elseif symmetric
    [rowStart, colIndex, value, ~, nnzCount] = sparseToRowStart(A, 'symmetric');
  else
    [rowStart, colIndex, value, ~, nnzCount] = sparseToRowStart(A);
  end
  [wRowStart, wColIndex, wValue] = Plimsor(rowStart, colIndex, value, n, nnzCount, ...
                                           ones(n, 1), theta);
  strength = [];
  pathLike = false;
  if nargout > 3 && numel(wValue) <= 2 * n
    % Each row with a start ends where the next one starts (the last at
    % nnz): its entries are the difference.
    starts = double(wRowStart(wRowStart >= 0));
    pathLike = all(diff([starts(:); numel(wValue)]) <= 2);
  end
  if pathLike || (nargin > 6 && keepStrength)
    strength = rowStartToSparse(wRowStart, wColIndex, wValue, n, numel(wValue));
  end
  time.strength = time.strength + toc(started);
  graph = {wRowStart, wColIndex, wValue, n};
  [aggregate, nc, time] = aggregatesOf(graph, maxSize, time);
end

function [aggregate, nc, time] = aggregatesOf(graph, maxSize, time)
  % Aggregate numbers 1..nc of the unknowns of the strength graph (its
  % row-start form and order, as aggregateLevel keeps it), in ascending
  % order of their seeds; an unknown that Korvane leaves in no aggregate
  % (its row of the strength matrix is empty) is an aggregate of its own.
  [wRowStart, wColIndex, wValue, n] = graph{:};
  started = tic();
  labels = Korvane(maxSize, wRowStart, wColIndex, wValue, n, numel(wValue));
  seeds = double(labels(:));
  alone = seeds == 0;
  seeds(alone) = find(alone);
  isSeed = zeros(n, 1);
  isSeed(seeds) = 1;
  numberOfSeed = cumsum(isSeed);
  aggregate = numberOfSeed(seeds);
  nc = numberOfSeed(end);
  time.aggregation = time.aggregation + toc(started);
end

function [P, coarse] = smoothedProlongation(A, strength, aggregate, nc, coarse, P, D)
  % The prolongation of a level whose strength graph is a set of paths
  % (the strong direction of an anisotropic problem), or of the finest
  % level with 'smoothFinest', smoothed along the strength graph's edges
  % by one damped Jacobi step of A's strong part:
  %   P = (1 - omega) * P0 - omega * D^-1 * (F * P0),  omega = 2/3,
  % where P0 is the piecewise-constant prolongation of the aggregates, F
  % holds A's off-diagonal entries where the strength matrix holds one,
  % and D is A's diagonal with the row's other off-diagonal entries (the
  % weak couplings) added: F + D is A's strong part, the weak couplings
  % lumped into the diagonal (jacobiProlongation, in one compiled pass). On
  % a set of paths a row of P spans at most three aggregates, so the coarse
  % operator P' * A * P stays sparse; only its upper triangle is summed, and
  % mirrored (galerkinProduct's 'symmetric'), so that it is exactly
  % symmetric. Where D is not
  % positive (A far from an M-matrix), P is empty and the coarse operator
  % that of P0. COARSE is P0's operator when the caller has it, else empty;
  % P and D, jacobiProlongation's results when the caller has them.
  if nargin < 6
    [P, D] = jacobiProlongation(A, strength, aggregate, nc, 2 / 3);
  end
  if ~all(D > 0)
    P = [];
    if isempty(coarse)
      coarse = galerkinProduct(A, aggregate, nc);
    end
    return;
  end
  coarse = galerkinProduct(A, P, 'symmetric');
end

function solver = coarsestSolver(A, symmetric)
  % The coarsest level's direct solve: a sparse Cholesky factor in a
  % fill-reducing order; where that fails, a pivot falls below 1e-10 of
  % the diagonal, or three steps of inverse iteration from the constant
  % vector find an eigenvalue below 1e-10 of the diagonal (a singular
  % operator such as the Laplacian of a connected graph, pure Neumann
  % conditions, whose rounding can leave every pivot above that: through
  % smoothed prolongations the row sums' rounding grows level by level),
  % the dense pseudo-inverse, whose eigenvalues (singular values) below
  % 1e-10 of the largest count as zero: the solve is then the
  % least-squares one, which drops the right-hand side's part in the null
  % space. A large level that is not symmetric positive definite gets a
  % sparse LU factorisation.
  n = size(A, 1);
  small = n <= denseLimit();
  if symmetric
    [R, failed, q] = chol(A, 'vector');
    scale = max(abs(diag(A)));
    if failed == 0 && min(diag(R) .^ 2) > 1e-10 * scale && ...
       smallestEigenvalueBound(R, q) > 1e-10 * scale
      solver = struct('kind', 'cholesky', 'R', R, 'Rt', R.', 'q', q);
      return;
    end
  end
  if small
    dense = full(A);
    if symmetric
      [V, D] = eig((dense + dense.') / 2);
      lambda = diag(D);
      keep = abs(lambda) > 1e-10 * max(abs(lambda));
      inverse = V(:, keep) * diag(1 ./ lambda(keep)) * V(:, keep).';
    else
      [U, S, V] = svd(dense);
      sigma = diag(S);
      keep = sigma > 1e-10 * max(sigma);
      inverse = V(:, keep) * diag(1 ./ sigma(keep)) * U(:, keep).';
    end
    solver = struct('kind', 'dense', 'inverse', inverse);
    return;
  end
  [L, U, p, q] = lu(A, 'vector');
  solver = struct('kind', 'lu', 'L', L, 'U', U, 'p', p, 'q', q);
end

function lambda = smallestEigenvalueBound(R, q)
  % An upper bound of the smallest eigenvalue of A = R' * R (in the order
  % q): the Rayleigh quotient of A^-1 after three steps of inverse
  % iteration from the constant vector, near the null space of a
  % Laplacian-like operator.
  v = ones(numel(q), 1);
  for step = 1:3
    v = v / norm(v);
    w = R \ (R.' \ v);
    lambda = (v.' * v) / (v.' * w);
    v = w;
  end
end

function n = denseLimit()
  n = 2000;
end

function symmetric = isNearlySymmetric(A)
  % For a matrix that is not exactly its transpose: u' * (A * v) =
  % v' * (A * u) for two fixed vectors whose elements vary without pattern,
  % to 1e-12 of the terms' size: a matrix that differs from its transpose
  % fails it unless the difference lies below rounding along these two
  % directions (two products, where forming A - A.' costs a transpose, a
  % difference and a search of the result).
  n = size(A, 1);
  u = sin(1.37 * (1:n).');
  v = cos(0.71 * (1:n).' + 0.2);
  Av = A * v;
  Au = A * u;
  difference = abs(u.' * Av - v.' * Au);
  scale = norm(u) * norm(Av) + norm(v) * norm(Au);
  symmetric = difference <= 1e-12 * scale;
end

function near = constantNearlyNull(entrySum, diagonal)
  % The constant vector is nearly, not exactly, in A's null space where
  % 1' * A * 1, the sum of A's entries, is at most 16 times A's mean
  % diagonal entry (as if at most 16 unknowns of a graph Laplacian were
  % tied to ground) and more than 1e-8 times it (beyond the rounding of a
  % singular Laplacian's sum). Then a right-hand side's part along that
  % direction has a solution of large energy, sum(b) times the response to
  % the loads where rows do not sum to zero, which the piecewise-constant
  % prolongation represents badly at every scale around them, and the
  % finest level's prolongation is smoothed. The graph Laplacian of 10^6
  % random points with 1 unknown grounded takes 17 iterations without it
  % (11 with it), with 16 grounded 17 (10), with 64 15 (10). A singular
  % Laplacian's b lies in its range, without that part: there the same
  % graph takes 12 iterations in 1.36 + 2.01 s unsmoothed against 8 in
  % 1.85 + 1.32 s, and grids, whose iterations cost less, lose by the
  % smoothing. A grid with a boundary condition that ties its edge to
  % ground is far from the bound (2-D n x n: about n mean diagonal
  % entries; 3-D n^3: about n^2).
  meanDiagonal = sum(diagonal) / numel(diagonal);
  near = meanDiagonal > 0 && abs(entrySum) <= 16 * meanDiagonal ...
         && abs(entrySum) > 1e-8 * meanDiagonal;
end

function limit = widestSmoothedProlongation()
  % The finest prolongation that the sum of A's entries chose to smooth is
  % kept where it holds at most this many entries a row on average (the
  % aggregates a row spans): on planar meshes about 3 (a Delaunay
  % triangulation 3.0-3.2, 5-point grids 2.5-2.7, 9-point ones 3.3, with
  % maxSize 6), on 3-D grids 4.1-4.5, whose smoothed coarse operators hold
  % 40 entries a row against 7-9 unsmoothed: there the 3-D Neumann grid of
  % 46^3 with +1 on A(1,1) took 14 iterations in 0.13 + 0.13 s smoothed
  % against 15 in 0.02 + 0.05 s unsmoothed. (In 3-D the response to a load
  % decays like 1/r, and its energy lies near the load.)
  limit = 3.75;
end

function maxSize = finestMaxSize(smoothed)
  % Korvane's size bound on the finest level unless 'maxSize' is given:
  % 4, or 6 where its prolongation is smoothed, whose coarse operator is
  % denser (on the graph Laplacian of 10^6 random points, 1 unknown
  % grounded: 9 iterations in 2.3 + 1.8 s with 4, 10 in 1.7-2.1 + 1.7 s
  % with 5, 11 in 1.5-1.6 + 1.7 s with 6, 12 in 2.1 + 1.7 s with 8, where
  % Korvane's searches grow costly).
  if smoothed
    maxSize = 6;
  else
    maxSize = 4;
  end
end

function checkDiagonal(d, A, options)
  if options.positiveDiagonal
    bad = find(~(d > 0), 1);
    if ~isempty(bad)
      error('amgSetup:badDiagonal', ...
            ['amgSetup: A(%d, %d) = %g: the diagonal must be positive (pass ' ...
             '''positiveDiagonal'', false to accept it)'], bad, bad, d(bad));
    end
  elseif strcmp(options.smoother, 'gs')
    bad = find(d == 0, 1);
    if ~isempty(bad)
      error('amgSetup:badDiagonal', ...
            'amgSetup: A(%d, %d) = 0: Gauss-Seidel needs every diagonal entry nonzero', bad, bad);
    end
  else
    bad = find(full(sum(abs(A), 2)) == 0, 1);
    if ~isempty(bad)
      error('amgSetup:badDiagonal', 'amgSetup: row %d of A holds no entry', bad);
    end
  end
end

function options = parseOptions(pairs)
  % maxSize and smoothFinest empty: chosen from A (finestMaxSize,
  % constantNearlyNull) unless given.
  options = struct('theta', 0.25, 'maxSize', [], 'cycle', 'K', 'smoother', 'gs', 'sweeps', 1, ...
                   'coarsest', 500, 'maxLevels', 25, 'verbose', false, 'nonsymmetric', false, ...
                   'positiveDiagonal', true, 'smoothFinest', []);
  names = fieldnames(options);
  for k = 1:2:numel(pairs)
    name = pairs{k};
    setting = pairs{k + 1};
    if ~ischar(name)
      error('amgSetup:badOption', 'amgSetup: option names must be character vectors');
    end
    match = find(strcmpi(name, names));
    if isempty(match)
      error('amgSetup:badOption', 'amgSetup: unknown option ''%s''', name);
    end
    name = names{match};
    switch name
      case 'theta'
        ok = isRealScalar(setting);
      case 'maxSize'
        ok = isRealScalar(setting) && setting >= 2;
      case {'sweeps', 'coarsest', 'maxLevels'}
        ok = isRealScalar(setting) && setting >= 1 && setting == fix(setting);
      case 'cycle'
        ok = ischar(setting) && any(strcmpi(setting, {'V', 'K'}));
        setting = upper(setting);
      case 'smoother'
        ok = ischar(setting) && any(strcmpi(setting, {'gs', 'l1jacobi'}));
        setting = lower(setting);
      otherwise
        ok = (islogical(setting) || isnumeric(setting)) && isscalar(setting);
        setting = ok && logical(setting);
    end
    if ~ok
      error('amgSetup:badOption', 'amgSetup: bad value for option ''%s''', name);
    end
    options.(name) = setting;
  end
end

function ok = isRealScalar(x)
  ok = isnumeric(x) && isreal(x) && isscalar(x) && isfinite(x);
end

function reportLevel(entry, level)
  n = size(entry.A, 1);
  seconds = entry.time.strength + entry.time.aggregation + entry.time.galerkin + entry.time.solver;
  if isempty(entry.solver)
    fprintf('amgSetup: level %d: %d unknowns, %d entries -> %d aggregates (%d pass%s), %.3f s\n', ...
            level, n, nnz(entry.A), entry.coarseSize, entry.passes, ...
            repmat('es', 1, entry.passes > 1), seconds);
  else
    fprintf('amgSetup: level %d: %d unknowns, %d entries, coarsest (%s solve), %.3f s\n', ...
            level, n, nnz(entry.A), entry.solver.kind, seconds);
  end
end
