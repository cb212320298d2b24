function x = symmetricGaussSeidelReference(A, b, x, sweeps)
%SYMMETRICGAUSSSEIDELREFERENCE  Symmetric Gauss-Seidel, one row at a time.
%   Each sweep relaxes rows 1..n, then n..1: column i of A serves as row i;
%   r = b(i), then r = r - A(j, i) * x(j) for its stored j ~= i in
%   ascending j, then x(i) = r / A(i, i).
  n = size(A, 1);
  for sweep = 1:sweeps
    for i = [1:n, n:-1:1]
      [rows, ~, values] = find(A(:, i));
      r = b(i);
      diagonal = 0;
      for k = 1:numel(rows)
        if rows(k) == i
          diagonal = values(k);
        else
          r = r - values(k) * x(rows(k));
        end
      end
      x(i) = r / diagonal;
    end
  end
end
