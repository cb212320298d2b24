function [x, flag, relres, iter, resvec] = amgSolveReference(H, b, tol, maxit, x0)
%AMGSOLVEREFERENCE  amgSolve's flexible CG in Octave's own operations (its
%   products and dot products, a fresh vector for each result) around the
%   compiled cycle (amgCycle): the form multilevelSolve must agree with to
%   rounding, with the same iterations, flags and shapes of results.
  b = b(:);
  x = x0(:);
  normB = norm(b);
  if normB == 0
    [x, flag, relres, iter, resvec] = deal(zeros(size(b)), 0, 0, 0, 0);
    return;
  end
  target = tol * normB;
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
