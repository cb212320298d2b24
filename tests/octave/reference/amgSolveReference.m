function [x, flag, relres, iter, resvec] = amgSolveReference(H, b, tol, maxit, x0)
%AMGSOLVEREFERENCE  amgSolve's flexible CG (for a symmetric H) and flexible
%   GMRES(30) (for H(1).transposed not empty) in Octave's own operations
%   (its products, dot products and least squares, a fresh vector for each
%   result) around the compiled cycle (amgCycle): the form multilevelSolve
%   must agree with to rounding, with the same iterations, flags and shapes
%   of results. Where amgSetup took a breadth-first order (H(1).order),
%   the solve runs on b(order) in the levels' numbering (the cycle then
%   without the order) and x is mapped back.
  b = b(:);
  x = x0(:);
  if isfield(H, 'order') && ~isempty(H(1).order)
    order = H(1).order;
    H(1).order = [];
    [y, flag, relres, iter, resvec] = amgSolveReference(H, b(order), tol, maxit, x(order));
    x(order) = y;
    return;
  end
  normB = norm(b);
  if normB == 0
    [x, flag, relres, iter, resvec] = deal(zeros(size(b)), 0, 0, 0, 0);
    return;
  end
  target = tol * normB;
  if ~isempty(H(1).transposed)
    [x, flag, iter, resvec] = flexibleGMRES(H, b, x, target, maxit);
    relres = norm(b - H(1).A * x) / normB;
    if flag == 0 && relres > tol
      flag = 1;
    end
    return;
  end
  A = H(1).A;
  r = b - A * x;
  resvec = zeros(maxit + 1, 1);
  resvec(1) = norm(r);
  [flag, best, bestNorm] = deal(1, x, resvec(1));
  iter = 0;
  p = [];
  q = [];
  rho = 0;
  while true
    if resvec(iter + 1) <= target
      % The updated residual reached the target: check the true one, and go
      % on from it where the two have drifted apart.
      r = b - A * x;
      if norm(r) <= target
        flag = 0;
        break;
      end
    end
    if iter == maxit
      break;
    end
    z = amgCycle(H, r);
    if ~all(isfinite(z))
      flag = 2;
      break;
    end
    if ~isempty(p)
      z = z - ((z.' * q) / rho) * p;   % conjugate to the previous direction
    end
    p = z;
    q = A * p;
    rho = p.' * q;
    if ~(rho ~= 0 && isfinite(rho))
      flag = 4;
      break;
    end
    alpha = (p.' * r) / rho;
    step = alpha * p;
    if step.' * step <= eps^2 * (x.' * x)
      flag = 3;
      break;
    end
    x = x + step;
    r = r - alpha * q;
    iter = iter + 1;
    resvec(iter + 1) = sqrt(r.' * r);
    if resvec(iter + 1) < bestNorm
      best = x;
      bestNorm = resvec(iter + 1);
    end
  end
  resvec = resvec(1:iter + 1);
  if flag ~= 0 && norm(b - A * best) < norm(b - A * x)
    x = best;
  end
  relres = norm(b - A * x) / normB;
  if flag == 0 && relres > tol
    flag = 1;
  end
end

function [x, flag, iter, resvec] = flexibleGMRES(H, b, x, target, maxit)
  % Right-preconditioned GMRES that keeps each preconditioned direction,
  % restarted every 30 iterations from the true residual.
  A = H(1).A;
  restart = 30;
  r = b - A * x;
  resvec = zeros(maxit + 1, 1);
  resvec(1) = norm(r);
  flag = 1;
  iter = 0;
  n = numel(b);
  while iter < maxit && norm(r) > target
    beta = norm(r);
    m = min(restart, maxit - iter);
    V = zeros(n, m + 1);
    Z = zeros(n, m);
    Hess = zeros(m + 1, m);
    V(:, 1) = r / beta;
    steps = 0;
    for j = 1:m
      Z(:, j) = amgCycle(H, V(:, j));
      if ~all(isfinite(Z(:, j)))
        flag = 2;
        break;
      end
      w = A * Z(:, j);
      for i = 1:j
        Hess(i, j) = V(:, i).' * w;
        w = w - Hess(i, j) * V(:, i);
      end
      Hess(j + 1, j) = norm(w);
      steps = j;
      iter = iter + 1;
      e1 = [beta; zeros(j, 1)];
      y = Hess(1:j + 1, 1:j) \ e1;
      resvec(iter + 1) = norm(e1 - Hess(1:j + 1, 1:j) * y);
      if Hess(j + 1, j) == 0 || resvec(iter + 1) <= target
        break;
      end
      V(:, j + 1) = w / Hess(j + 1, j);
    end
    if steps == 0
      break;
    end
    y = Hess(1:steps + 1, 1:steps) \ [beta; zeros(steps, 1)];
    if ~all(isfinite(y))
      flag = 4;
      break;
    end
    x = x + Z(:, 1:steps) * y;
    r = b - A * x;
    if flag == 2
      break;
    end
  end
  if norm(r) <= target
    flag = 0;
  end
  resvec = resvec(1:iter + 1);
end
