% The multilevel solver: amgSetup, amgSolve, amgCycle, amgPreconditioner,
% amgSummary, on small problems of each kind.

function test_solver()
  addpath(fullfile(fileparts(mfilename('fullpath')), 'reference'));
  rand('seed', 11);
  problems = problemTable();
  for k = 1:size(problems, 1)
    [name, A, b, setupOptions] = problems{k, :};
    checkProblem(name, A, b, setupOptions);
  end
  checkHierarchy();
  checkNearlyNullConstant();
  checkResultsLikePcg();
  checkNonsymmetric();
  checkLocalityOrder();
  checkSymmetryTest();
  checkReports();
  checkErrors();
end

function problems = problemTable()
  % name, A, b, setup options. 'coarsest' is small so that even these
  % small problems have several levels.
  poisson2 = gallery('poisson', 24);                                 % 576
  poisson3 = gridLaplacian3(9);                                      % 729
  anisotropic = anisotropicLaplacian(30, 0.01);                      % 900
  delaunayL = delaunayLaplacian(1500);
  shifted = delaunayL;
  shifted(1, 1) = shifted(1, 1) + 1;
  neumann = delaunayL;                                               % singular
  neumannB = neumann * rand(1500, 1);                                % in its range
  smallNeumann = delaunayLaplacian(300);
  isolated = isolatedNodesGraph();
  neumann1 = neumannPath(20000);                                     % singular
  neumann1B = neumann1 * rand(20000, 1);
  few = {'coarsest', 40};
  problems = {
    '2-D Poisson',                 poisson2,    rand(576, 1),           few
    '2-D Poisson, V-cycle',        poisson2,    rand(576, 1),           [few, {'cycle', 'V'}]
    '2-D Poisson, l1-Jacobi',      poisson2,    rand(576, 1),           [few, {'smoother', 'l1jacobi', 'sweeps', 2}]
    '3-D Poisson',                 poisson3,    rand(729, 1),           few
    '2-D anisotropic',             anisotropic, rand(900, 1),           few
    'Delaunay, +1 on A(1,1)',      shifted,     rand(1500, 1),          few
    'Neumann Laplacian',           neumann,     neumannB,               few
    'Neumann Laplacian, V-cycle',  neumann,     neumannB,               [few, {'cycle', 'V'}]
    '1-D Neumann, smoothed',       neumann1,    neumann1B,              {'coarsest', 10}
    'isolated nodes, repeated diagonal', isolated, rand(size(isolated, 1), 1), {'coarsest', 10}
    'one level (direct solve)',    poisson2,    rand(576, 1),           {'coarsest', 1000}
    'Neumann, one level',          smallNeumann, smallNeumann * rand(300, 1), {}
  };
end

function checkProblem(name, A, b, setupOptions)
  H = amgSetup(A, setupOptions{:});
  oneLevel = ~isempty(strfind(name, 'one level'));
  expect(oneLevel == (numel(H) == 1), '%s: %d levels', name, numel(H));
  tol = 1e-8;
  [x, flag, relres, iter, resvec] = amgSolve(H, b, tol, 40);
  trueRelres = norm(b - A * x) / norm(b);
  expect(flag == 0, '%s: flag %d', name, flag);
  expect(relres <= tol && abs(relres - trueRelres) <= 1e-12, ...
         '%s: relres %g, true relative residual %g', name, relres, trueRelres);
  expect(iter <= 20 && numel(resvec) == iter + 1 && abs(resvec(1) - norm(b)) <= 1e-12 * norm(b), ...
         '%s: %d iterations, %d residuals', name, iter, numel(resvec));
  expectReferenceSolve(name, H, b, tol, 40, x, flag, relres, iter, resvec);
  % The fixed cycle as a preconditioner of pcg: symmetric and positive
  % definite (on the range of a singular A), or pcg would break down.
  [x, flag, relres, iter] = pcg(A, b, tol, 60, amgPreconditioner(H));
  expect(flag == 0 && norm(b - A * x) / norm(b) <= tol && iter <= 30, ...
         '%s: pcg with amgPreconditioner: flag %d, relres %g, %d iterations', name, flag, relres, iter);
end

function expectReferenceSolve(name, H, b, tol, maxit, x, flag, relres, iter, resvec)
  % The compiled solve agrees with the flexible CG written in Octave (both
  % around the compiled cycle): the same flag and iterations, x and every
  % residual norm to rounding.
  [xr, flagr, relresr, iterr, resvecr] = amgSolveReference(H, b, tol, maxit, zeros(size(b)));
  expect(flag == flagr && iter == iterr && isequal(size(resvec), size(resvecr)), ...
         '%s: flag %d and %d iterations, the Octave form %d and %d', name, flag, iter, flagr, iterr);
  % (Residuals differ by rounding relative to b's norm, not to their own.)
  expect(norm(x - xr) <= 1e-10 * norm(xr) && abs(relres - relresr) <= 1e-12 ...
         && max(abs(resvec - resvecr)) <= 1e-12 * resvecr(1), ...
         '%s: x differs by %g, relres %g and %g, residual norms by %g', name, ...
         norm(x - xr) / norm(xr), relres, relresr, max(abs(resvec - resvecr)) / resvecr(1));
end

function checkHierarchy()
  % Every level's aggregate numbers cover 1..nc, the coarse operator is
  % P' * A * P, and a saved hierarchy solves to the same bits.
  A = isolatedNodesGraph();
  H = amgSetup(A, 'coarsest', 10);
  expect(numel(H) >= 3, 'isolated nodes: %d levels', numel(H));
  for level = 1:numel(H) - 1
    aggregate = H(level).aggregate;
    n = size(H(level).A, 1);
    nc = H(level).coarseSize;
    expect(isequal(size(aggregate), [n 1]) && isequal(unique(aggregate), (1:nc).'), ...
           'level %d: aggregate numbers are not 1..%d', level, nc);
    P = sparse(1:n, aggregate, 1, n, nc);
    Ac = P.' * H(level).A * P;
    expect(norm(H(level + 1).A - Ac, 1) <= 1e-12 * norm(Ac, 1), 'level %d: coarse operator', level);
  end
  % The isolated nodes (rows 1..5 hold their diagonal alone) are
  % aggregates of their own.
  first = H(1).aggregate;
  expect(numel(unique(first(1:5))) == 5 && ~any(ismember(first(1:5), first(6:end))), ...
         'isolated nodes are not aggregates of their own');
  file = [tempname() '.mat'];
  b = rand(size(A, 1), 1);
  x = amgSolve(H, b);
  save('-binary', file, 'H');
  saved = load(file);
  delete(file);
  expect(isequal(amgSolve(saved.H, b), x), 'the saved hierarchy solves differently');

  % A level whose strength graph is a set of paths (the grid's rows of an
  % anisotropic problem) is aggregated twice, pairs of pairs along the
  % paths, and its prolongation smoothed along them: a row spans at most
  % three aggregates, rows of A that sum to zero keep the constants, and
  % the next level is P' * A * P, exactly symmetric. The 2-D Poisson
  % problem's strength graph is no set of paths.
  A = anisotropicLaplacian(40, 0.01);
  H = amgSetup(A, 'coarsest', 40);
  P = H(1).prolongation;
  n = size(A, 1);
  rowSumZero = abs(full(sum(A, 2))) <= 1e-12;
  expect(H(1).passes == 2 && H(1).coarseSize == n / 4 && isequal(size(P), [n, n / 4]), ...
         'anisotropic: passes %d, %d x %d prolongation', H(1).passes, size(P, 1), size(P, 2));
  expect(any(sum(P ~= 0, 2) > 1) && all(sum(P ~= 0, 2) <= 3) && any(rowSumZero) ...
         && max(abs(P(rowSumZero, :) * ones(n / 4, 1) - 1)) <= 1e-12, ...
         'anisotropic: the prolongation''s rows');
  Ac = P.' * (A * P);
  expect(norm(H(2).A - Ac, 1) <= 1e-12 * norm(Ac, 1) && isequal(H(2).A, H(2).A.'), ...
         'anisotropic: the coarse operator of the smoothed prolongation');
  H = amgSetup(gallery('poisson', 40), 'coarsest', 40);
  expect(all(arrayfun(@(entry) isempty(entry.prolongation), H)), ...
         '2-D Poisson: a smoothed prolongation');
  % 'smoothFinest' smooths the finest level's prolongation along all of
  % its strong couplings (aggregated once), keeps the constants, and makes
  % the next level P' * A * P, exactly symmetric; coarser levels of a
  % Poisson problem keep P0. It takes fewer iterations.
  A = gallery('poisson', 40);
  n = size(A, 1);
  H = amgSetup(A, 'coarsest', 40, 'smoothFinest', true);
  P = H(1).prolongation;
  rowSumZero = abs(full(sum(A, 2))) <= 1e-12;
  expect(H(1).passes == 1 && isequal(size(P), [n, H(1).coarseSize]) ...
         && any(sum(P ~= 0, 2) > 1) ...
         && max(abs(P(rowSumZero, :) * ones(H(1).coarseSize, 1) - 1)) <= 1e-12, ...
         'smoothFinest: the finest prolongation');
  Ac = P.' * (A * P);
  expect(norm(H(2).A - Ac, 1) <= 1e-12 * norm(Ac, 1) && isequal(H(2).A, H(2).A.') ...
         && all(arrayfun(@(entry) isempty(entry.prolongation), H(2:end))), ...
         'smoothFinest: the coarse operator of the smoothed prolongation');
  b = rand(n, 1);
  [~, flag, ~, smoothedIterations] = amgSolve(H, b, 1e-8);
  [~, ~, ~, plainIterations] = amgSolve(amgSetup(A, 'coarsest', 40), b, 1e-8);
  expect(flag == 0 && smoothedIterations < plainIterations, ...
         'smoothFinest: flag %d, %d iterations against %d', flag, smoothedIterations, plainIterations);
  H = amgSetup(gallery('poisson', 40), 'coarsest', 40, 'maxLevels', 2);
  expect(numel(H) == 2 && strcmp(H(2).solver.kind, 'cholesky'), 'maxLevels 2: %d levels', numel(H));
  % The coarsest solve of a singular level is the pseudo-inverse, also
  % where six levels of smoothed prolongations have left its pivots above
  % 1e-10 of its diagonal.
  H = amgSetup(delaunayLaplacian(600), 'coarsest', 40);
  expect(strcmp(H(end).solver.kind, 'dense'), 'Neumann: coarsest solve %s', H(end).solver.kind);
  H = amgSetup(neumannPath(20000), 'coarsest', 10);
  expect(strcmp(H(end).solver.kind, 'dense') && ~isempty(H(1).prolongation), ...
         '1-D Neumann: coarsest solve %s', H(end).solver.kind);
end

function checkNearlyNullConstant()
  % By default the finest level's prolongation is smoothed, and aggregated
  % with maxSize 6, where the sum of A's entries is at most 16 times its
  % mean diagonal entry and more than 1e-8 times it (the constant vector
  % nearly, not exactly, in A's null space) and the smoothed prolongation
  % holds at most 3.75 entries a row (not so on a 3-D grid, about 4.2
  % here); 'smoothFinest' and 'maxSize' given choose for themselves, and a
  % matrix that is not symmetric is not smoothed. H(1).options holds the
  % choice.
  L = delaunayLaplacian(1500);
  n = size(L, 1);
  % Grounding g at node 1 puts the sum at the bound when
  % g = 16 * (trace(L) + g) / n.
  bound = 16 * full(sum(diag(L))) / (n - 16);
  ground = @(g) L + sparse(1, 1, g, n, n);
  shifted = ground(1);
  upwind = shifted + sparse(2:n, 1:n - 1, 1e-3, n, n);
  grid3 = gridLaplacian3(12);                                        % Dirichlet, 1728
  grid3 = grid3 - spdiags(full(sum(grid3, 2)), 0, 1728, 1728);       % Neumann
  grid3(1, 1) = grid3(1, 1) + 1;
  % name, A, options, smoothed, maxSize
  cases = {
    '+1 on A(1,1)',                shifted,              {},                        true,  6
    'grounded just below the bound', ground(0.99 * bound), {},                      true,  6
    'grounded just above the bound', ground(1.01 * bound), {},                      false, 4
    'singular',                    L,                    {},                        false, 4
    'singular to rounding',        ground(1e-9),         {},                        false, 4
    'grounded at 1e-7',            ground(1e-7),         {},                        true,  6
    'smoothFinest false',          shifted,              {'smoothFinest', false},   false, 4
    'maxSize 4',                   shifted,              {'maxSize', 4},            true,  4
    'grounded above, smoothFinest true', ground(1.01 * bound), {'smoothFinest', true}, true, 6
    'not symmetric',               upwind,               {'nonsymmetric', true},    false, 4
    '3-D grid, +1 on A(1,1)',      grid3,                {},                        false, 4
    '3-D grid, smoothFinest true', grid3,                {'smoothFinest', true},    true,  6
    '3-D grid, maxSize 6',         grid3,                {'maxSize', 6},            false, 6
  };
  for k = 1:size(cases, 1)
    [name, A, options, smoothed, maxSize] = cases{k, :};
    H = amgSetup(A, 'coarsest', 40, options{:});
    % (Korvane's maxSize 4 makes at most 4.0 unknowns an aggregate here, 6
    % at least 5.)
    meanSize = size(A, 1) / H(1).coarseSize;
    expect(~isempty(H(1).prolongation) == smoothed && H(1).options.smoothFinest == smoothed ...
           && H(1).options.maxSize == maxSize && (meanSize > 4.3) == (maxSize == 6), ...
           '%s: prolongation %d x %d, options smoothFinest %d maxSize %d, %.2f unknowns an aggregate', ...
           name, size(H(1).prolongation, 1), size(H(1).prolongation, 2), ...
           H(1).options.smoothFinest, H(1).options.maxSize, meanSize);
  end
  % The 3-D grid's level, its wide smoothed prolongation dropped, is the
  % one of 'smoothFinest', false.
  H = amgSetup(grid3, 'coarsest', 40);
  plain = amgSetup(grid3, 'coarsest', 40, 'smoothFinest', false);
  expect(numel(H) == numel(plain) && isequal(H(1).aggregate, plain(1).aggregate) ...
         && isequal(H(2).A, plain(2).A) && isequal(H(end).A, plain(end).A), ...
         '3-D grid: the level after the wide prolongation was dropped');
  % The smoothed level saves iterations on the shifted graph Laplacian,
  % whose b has a large part along the near-null vector (8 against 14 here).
  b = rand(n, 1);
  [~, flag, ~, smoothedIterations] = amgSolve(amgSetup(shifted), b, 1e-8);
  [~, ~, ~, plainIterations] = amgSolve(amgSetup(shifted, 'smoothFinest', false), b, 1e-8);
  expect(flag == 0 && smoothedIterations + 4 <= plainIterations, ...
         'the shifted Laplacian: flag %d, %d iterations against %d unsmoothed', flag, ...
         smoothedIterations, plainIterations);
end

function checkResultsLikePcg()
  A = gallery('poisson', 24);
  H = amgSetup(A, 'coarsest', 40);
  b = rand(576, 1);
  % Too few iterations: flag 1, the residual of the x returned, maxit
  % residuals after the first; without FLAG, a warning.
  [x, flag, relres, iter, resvec] = amgSolve(H, b, 1e-12, 2);
  expect(flag == 1 && iter == 2 && numel(resvec) == 3 && relres > 1e-12 ...
         && abs(relres - norm(b - A * x) / norm(b)) <= 1e-14, ...
         'maxit 2: flag %d, iter %d, relres %g', flag, iter, relres);
  expectReferenceSolve('maxit 2', H, b, 1e-12, 2, x, flag, relres, iter, resvec);
  warningState = warning('error', 'amgSolve:notConverged');
  restore = onCleanup(@() warning(warningState));
  expectError(@() amgSolve(H, b, 1e-12, 2), 'amgSolve:notConverged');
  clear restore;
  % b = 0: x = 0 at once; x0 already the solution: no iteration.
  [x, flag, relres, iter, resvec] = amgSolve(H, zeros(576, 1));
  expect(isequal(x, zeros(576, 1)) && flag == 0 && relres == 0 && iter == 0 && isequal(resvec, 0), ...
         'b = 0');
  solution = rand(576, 1);
  [x, flag, relres, iter] = amgSolve(H, A * solution, 1e-8, 10, solution);
  expect(flag == 0 && iter == 0 && isequal(x, solution), 'x0 the solution: %d iterations', iter);
  % A row vector b is taken as a column; the default tolerance is 1e-8.
  [x, flag, relres] = amgSolve(H, b.');
  expect(isequal(size(x), [576 1]) && flag == 0 && relres <= 1e-8, 'row vector b');
end

function checkLocalityOrder()
  % A randomly numbered grid is set up in breadth-first order; amgSolve,
  % amgCycle and amgPreconditioner permute b in and x out, so that each
  % gives exactly what the hierarchy of the ordered matrix gives in its
  % own numbering (which keeps it), mapped back. Grids in their natural
  % numbering keep it, and so do hierarchies saved without the field.
  grid = gallery('poisson', 80);                                     % 6400
  n = size(grid, 1);
  q = randperm(n);
  S = grid(q, q);
  b = rand(n, 1);
  convection = convectionDiffusion(80);
  cases = {'shuffled grid', S, {'coarsest', 40}
           'shuffled convection-diffusion', convection(q, q), {'coarsest', 40, 'nonsymmetric', true}};
  for k = 1:size(cases, 1)
    [name, S, setupOptions] = cases{k, :};
    H = amgSetup(S, setupOptions{:});
    p = H(1).order;
    expect(isequal(sort(p), (1:n).') && isequal(p, breadthFirstOrder(S)) ...
           && isequal(H(1).A, S(p, p)) && all(arrayfun(@(e) isempty(e.order), H(2:end))) ...
           && H(1).time.order > 0 && (k == 1) == isempty(H(1).transposed), ...
           '%s: not in breadth-first order', name);
    G = amgSetup(S(p, p), setupOptions{:});
    expect(isempty(G(1).order) && isequal({H(2:end).A}, {G(2:end).A}), ...
           '%s: the ordered matrix renumbered again, or other levels', name);
    [x, flag, relres, iter, resvec] = amgSolve(H, b, 1e-8, 40);
    [y, flagG, relresG, iterG, resvecG] = amgSolve(G, b(p), 1e-8, 40);
    expect(flag == 0 && norm(b - S * x) / norm(b) <= 1e-8 && isequal(x(p), y) ...
           && isequal({flag, relres, iter, resvec}, {flagG, relresG, iterG, resvecG}), ...
           '%s: amgSolve differs from the ordered matrix''s solve mapped back', name);
    expectReferenceSolve(name, H, b, 1e-8, 40, x, flag, relres, iter, resvec);
    x0 = rand(1, n);
    [x, ~] = amgSolve(H, b, 1e-8, 3, x0);
    [y, ~] = amgSolve(G, b(p), 1e-8, 3, x0(p));
    expect(isequal(x(p), y), '%s: a start x0 not permuted in', name);
    z = amgCycle(H, b.');
    expect(isequal(size(z), [n 1]) && isequal(z(p), amgCycle(G, b(p))), '%s: amgCycle', name);
    M = amgPreconditioner(H);
    MG = amgPreconditioner(G);
    z = M(b);
    expect(isequal(z(p), MG(b(p))), '%s: amgPreconditioner', name);
    if k == 1
      [z, flagP] = pcg(S, b, 1e-8, 60, M);
      expect(flagP == 0 && norm(b - S * z) / norm(b) <= 1e-8, '%s: pcg with the preconditioner', name);
    end
  end
  expectError(@() amgCycle(H, b(1:end - 1)), 'multilevelCycle:badSize');
  info = amgSummary(H);
  expect(info.ordered && info.orderTime == H(1).time.order ...
         && ~isempty(strfind(evalc('amgSummary(H)'), 'breadth-first order')), 'amgSummary of the order');

  % A grid in its own numbering keeps it, also past the smallest order
  % that could be renumbered; a hierarchy saved without the order (and
  % its time) solves, cycles and is summarised as before.
  for A = {grid, gridLaplacian3(12), anisotropicLaplacian(60, 0.01)}
    H = amgSetup(A{1}, 'coarsest', 40);
    expect(isempty(H(1).order) && isequal(H(1).A, A{1}), 'a grid was renumbered');
  end
  old = rmfield(H, 'order');
  for level = 1:numel(old)
    old(level).time = rmfield(old(level).time, 'order');
  end
  b = rand(3600, 1);
  [x, flag] = amgSolve(old, b);
  M = amgPreconditioner(H);
  Mold = amgPreconditioner(old);
  expect(flag == 0 && isequal(x, amgSolve(H, b)) && isequal(amgCycle(old, b), amgCycle(H, b)) ...
         && isequal(Mold(b), M(b)), ...
         'a hierarchy without the order solves differently');
  info = amgSummary(old);
  expect(~info.ordered && info.orderTime == 0, 'amgSummary of a hierarchy without the order');
end

function checkSymmetryTest()
  % A is symmetric when it equals its transpose exactly, or to rounding
  % along two fixed vectors: x * x.' with x orthogonal to those vectors is
  % exactly symmetric but its products cancel, which the rounding test
  % alone had refused; P' * B * P formed in floating point is symmetric to
  % rounding only; one changed entry makes a matrix that is neither.
  n = 3;
  x = cross(sin(1.37 * (1:n).'), cos(0.71 * (1:n).' + 0.2));
  B = gallery('poisson', 8);
  P = sprand(64, 20, 0.2) + speye(64, 20);
  roundedOnly = P.' * B * P;
  expect(~isequal(roundedOnly, roundedOnly.'), 'P'' * B * P came out exactly symmetric');
  cases = {
    'exactly symmetric, cancelling products', sparse(x * x.'),                      true
    'symmetric to rounding only',             roundedOnly,                          true
    'one entry changed',                      B + sparse(2, 1, 1e-3, 64, 64),       false
  };
  for k = 1:size(cases, 1)
    [name, A, accepted] = cases{k, :};
    try
      amgSetup(A, 'coarsest', 10);
      outcome = 'accepted';
    catch err
      outcome = err.identifier;
    end
    expect(strcmp(outcome, 'accepted') == accepted, '%s: %s', name, outcome);
  end
end

function checkNonsymmetric()
  % Upwind convection-diffusion: not symmetric, accepted on request and
  % solved with flexible GMRES; the preconditioner serves gmres.
  A = convectionDiffusion(30);
  b = rand(900, 1);
  expectError(@() amgSetup(A), 'amgSetup:notSymmetric');
  H = amgSetup(A, 'nonsymmetric', true, 'coarsest', 40);
  expect(numel(H) >= 2 && ~isempty(H(1).transposed), 'nonsymmetric: %d levels', numel(H));
  [x, flag, relres, iter, resvec] = amgSolve(H, b, 1e-8, 40);
  expect(flag == 0 && norm(b - A * x) / norm(b) <= 1e-8 && iter <= 30, ...
         'nonsymmetric: flag %d, relres %g, %d iterations', flag, relres, iter);
  expectReferenceSolve('nonsymmetric', H, b, 1e-8, 40, x, flag, relres, iter, resvec);
  % Past a restart (30 steps) without converging, on a V-cycle.
  HV = H;
  [HV.options] = deal(setfield(H(1).options, 'cycle', 'V'));
  [x, flag, relres, iter, resvec] = amgSolve(HV, b, 1e-15, 34);
  expect(flag == 1 && iter == 34, 'nonsymmetric past a restart: flag %d, %d iterations', flag, iter);
  expectReferenceSolve('nonsymmetric past a restart', HV, b, 1e-15, 34, x, flag, relres, iter, resvec);
  % (gmres's tolerance bounds the preconditioned residual; unpreconditioned
  % it takes more than 40 iterations here.)
  [x, flag, ~, iter] = gmres(A, b, [], 1e-8, 40, amgPreconditioner(H));
  expect(flag == 0 && norm(b - A * x) / norm(b) <= 1e-6 && iter(2) <= 20, ...
         'gmres with the preconditioner: flag %d, %d iterations', flag, iter(2));
  % A nonsymmetric level whose strength graph is a set of paths (weak
  % upwind convection across an anisotropic grid's lines) is coarsened
  % like any other: its prolongations are not smoothed, and it is not
  % left as the coarsest level.
  side = 40;
  C = kron(speye(side), spdiags([-ones(side, 1), ones(side, 1)], [-1 0], side, side));
  A = anisotropicLaplacian(side, 0.01) + 0.05 * C;
  H = amgSetup(A, 'nonsymmetric', true, 'coarsest', 40);
  expect(numel(H) >= 3 && all(arrayfun(@(entry) isempty(entry.prolongation), H)), ...
         'nonsymmetric paths: %d levels', numel(H));
  % One level too large for the dense solve: a sparse LU factorisation.
  H = amgSetup(convectionDiffusion(50), 'nonsymmetric', true, 'maxLevels', 1);
  [x, flag, relres, iter] = amgSolve(H, ones(2500, 1));
  expect(strcmp(H.solver.kind, 'lu') && flag == 0 && relres <= 1e-8 && iter == 1, ...
         'one large non-symmetric level: %s, flag %d, %d iterations', H.solver.kind, flag, iter);
  % A negative definite matrix, accepted when the diagonal's sign is waived.
  N = -gallery('poisson', 24);
  H = amgSetup(N, 'positiveDiagonal', false, 'coarsest', 40);
  [x, flag, relres, iter, resvec] = amgSolve(H, b(1:576));
  expect(flag == 0 && relres <= 1e-8, 'negative definite: flag %d, relres %g', flag, relres);
  expectReferenceSolve('negative definite', H, b(1:576), 1e-8, 100, x, flag, relres, iter, resvec);
end

function checkReports()
  A = gallery('poisson', 24);
  printed = evalc('H = amgSetup(A, ''coarsest'', 40, ''verbose'', true);');
  expect(~isempty(strfind(printed, 'level 1: 576 unknowns')) && ~isempty(strfind(printed, 'coarsest')), ...
         'verbose setup printed: %s', printed);
  printed = evalc('amgSolve(H, ones(576, 1));');
  expect(~isempty(strfind(printed, 'iteration 1,')), 'verbose solve printed: %s', printed);
  info = amgSummary(H);
  entries = arrayfun(@(entry) nnz(entry.A), H);
  expect(info.levels == numel(H) && abs(info.operatorComplexity - sum(entries) / entries(1)) < 1e-12 ...
         && info.bytesBeyondA > 0 && info.setupTime >= 0, 'amgSummary figures');
  printed = evalc('amgSummary(H)');
  expect(~isempty(strfind(printed, 'operator complexity')), 'amgSummary printed: %s', printed);
end

function checkErrors()
  A = gallery('poisson', 10);
  H = amgSetup(A, 'coarsest', 20);
  b = ones(100, 1);
  cases = {
    @() amgSetup(),                                  'amgSetup:nargin'
    @() amgSetup(A, 'theta'),                        'amgSetup:nargin'
    @() amgSetup(sparse(3, 4)),                      'amgSetup:badMatrix'
    @() amgSetup(sparse(0, 0)),                      'amgSetup:badMatrix'
    @() amgSetup(A * 1i),                            'amgSetup:badMatrix'
    @() amgSetup({A}),                               'amgSetup:badMatrix'
    @() amgSetup(A + sparse(1, 2, Inf, 100, 100)),   'amgSetup:badMatrix'
    @() amgSetup(A, 'bogus', 1),                     'amgSetup:badOption'
    @() amgSetup(A, 3, 1),                           'amgSetup:badOption'
    @() amgSetup(A, 'cycle', 'W'),                   'amgSetup:badOption'
    @() amgSetup(A, 'smoother', 'sor'),              'amgSetup:badOption'
    @() amgSetup(A, 'sweeps', 0),                    'amgSetup:badOption'
    @() amgSetup(A, 'coarsest', 2.5),                'amgSetup:badOption'
    @() amgSetup(A, 'maxSize', 1),                   'amgSetup:badOption'
    @() amgSetup(A, 'theta', NaN),                   'amgSetup:badOption'
    @() amgSetup(A, 'verbose', 'yes'),               'amgSetup:badOption'
    @() amgSetup(A, 'smoothFinest', [true true]),    'amgSetup:badOption'
    @() amgSetup(A + sparse(1, 2, 1, 100, 100)),     'amgSetup:notSymmetric'
    @() amgSetup(A - 4 * speye(100)),                'amgSetup:badDiagonal'
    @() amgSetup(-A),                                'amgSetup:badDiagonal'
    @() amgSetup(A - 4 * speye(100), 'positiveDiagonal', false), 'amgSetup:badDiagonal'
    @() amgSetup(blkdiag(sparse(1, 1), A), 'positiveDiagonal', false, 'smoother', 'l1jacobi'), ...
                                                     'amgSetup:badDiagonal'
    @() amgSolve(H),                                 'amgSolve:nargin'
    @() amgSolve(struct('A', A), b),                 'amgSolve:badHierarchy'
    @() amgSolve(H, ones(99, 1)),                    'amgSolve:badVector'
    @() amgSolve(H, ones(100, 1) * 1i),              'amgSolve:badVector'
    @() amgSolve(H, [NaN; b(2:end)]),                'amgSolve:badVector'
    @() amgSolve(H, b, 1e-8, 10, ones(3, 1)),        'amgSolve:badVector'
    @() amgSolve(H, b, -1),                          'amgSolve:badTolerance'
    @() amgSolve(H, b, 1e-8, 2.5),                   'amgSolve:badMaxit'
    @() amgCycle(H),                                 'amgCycle:nargin'
    @() amgCycle(H, b, 'X'),                         'amgCycle:badCycle'
    @() amgCycle(1, b),                              'amgCycle:badHierarchy'
    @() amgPreconditioner(),                         'amgPreconditioner:nargin'
    @() amgPreconditioner(1),                        'amgPreconditioner:badHierarchy'
    @() amgPreconditioner(H, 'F'),                   'amgPreconditioner:badCycle'
    @() amgSummary(),                                'amgSummary:nargin'
    @() amgSummary(struct()),                        'amgSummary:badHierarchy'
  };
  for k = 1:size(cases, 1)
    expectError(cases{k, :});
  end
  % The zero diagonal that Gauss-Seidel cannot divide by is named.
  expectError(@() amgSetup(A - 4 * speye(100), 'positiveDiagonal', false), 'amgSetup:badDiagonal', ...
              'A(1, 1) = 0');
end

function expect(condition, varargin)
  if ~condition
    error('test_solver:failed', varargin{:});
  end
end

function A = convectionDiffusion(side)
  % Diffusion with upwind convection on a side x side grid.
  e = ones(side, 1);
  T = spdiags([-1.5 * e, 2.5 * e, -e], -1:1, side, side);
  A = kron(speye(side), T) + kron(T, speye(side));
end

function A = gridLaplacian3(side)
  e = ones(side, 1);
  T = spdiags([-e 2 * e -e], -1:1, side, side);
  I = speye(side);
  A = kron(kron(I, I), T) + kron(kron(I, T), I) + kron(kron(T, I), I);
end

function A = neumannPath(n)
  % The Laplacian of a path of n nodes: singular, its strength graph a path.
  e = ones(n, 1);
  A = spdiags([-e 2 * e -e], -1:1, n, n);
  A(1, 1) = 1;
  A(n, n) = 1;
end

function A = anisotropicLaplacian(side, epsilon)
  % Strong couplings along the grid's rows, epsilon across them.
  e = ones(side, 1);
  T = spdiags([-e 2 * e -e], -1:1, side, side);
  A = kron(speye(side), T) + epsilon * kron(T, speye(side));
end

function L = delaunayLaplacian(n)
  % The graph Laplacian of a Delaunay triangulation of n random points,
  % numbered at random: singular, its null space the constants.
  points = rand(n, 2);
  triangles = delaunay(points(:, 1), points(:, 2));
  edges = [triangles(:, [1 2]); triangles(:, [2 3]); triangles(:, [3 1])];
  W = spones(sparse(edges(:, 1), edges(:, 2), 1, n, n));
  W = spones(W + W.');
  L = spdiags(full(sum(W, 2)), 0, n, n) - W;
end

function A = isolatedNodesGraph()
  % Five isolated nodes (their row holds the diagonal alone), then the
  % Laplacian of a 12 x 12 grid plus a shift, built from triplets that
  % name one diagonal entry twice (sparse sums the two).
  grid = gallery('poisson', 12) + 0.01 * speye(144);
  [i, j, v] = find(grid);
  i = [(1:5).'; i + 5; 6];
  j = [(1:5).'; j + 5; 6];
  v = [(1:5).'; v; 3];
  A = sparse(i, j, v, 149, 149);
end
