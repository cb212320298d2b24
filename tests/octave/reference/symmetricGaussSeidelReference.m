function x = symmetricGaussSeidelReference(A, b, x, sweeps)
%SYMMETRICGAUSSSEIDELREFERENCE  Symmetric Gauss-Seidel, one row at a time.
%   Each sweep relaxes rows 1..n, then n..1: column i of A serves as row i;
%   r = b(i), then r = r - A(j, i) * x(j) for its stored j ~= i, going
%   forward j > i ascending, then j < i ascending, going back j < i
%   descending, then j > i descending (the newest values last); then
%   x(i) = r * (1 / A(i, i)).
  n = size(A, 1);
  for sweep = 1:sweeps
    for pass = 1:2
      if pass == 1
        order = 1:n;
      else
        order = n:-1:1;
      end
      for i = order
        [rows, ~, values] = find(A(:, i));
        if pass == 1
          taken = [find(rows > i); find(rows < i)];
        else
          taken = [flipud(find(rows < i)); flipud(find(rows > i))];
        end
        r = b(i);
        for k = taken.'
          r = r - values(k) * x(rows(k));
        end
        x(i) = r * (1 / values(rows == i));
      end
    end
  end
end
