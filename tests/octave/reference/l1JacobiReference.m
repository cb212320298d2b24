function x = l1JacobiReference(A, b, x, sweeps)
%L1JACOBIREFERENCE  l1-Jacobi, one entry at a time.
%   Each sweep: p = A x and d = |A| 1, both from 0 adding the stored
%   entries in storage order (so each row's in ascending column order),
%   then x = x + (b - p) ./ d.
  [rows, columns, values] = find(A);
  n = size(A, 1);
  for sweep = 1:sweeps
    p = zeros(n, 1);
    d = zeros(n, 1);
    for k = 1:numel(values)
      p(rows(k)) = p(rows(k)) + values(k) * x(columns(k));
      d(rows(k)) = d(rows(k)) + abs(values(k));
    end
    x = x + (b - p) ./ d;
  end
end
