function Ac = galerkinProductReference(A, aggregate, nc)
%GALERKINPRODUCTREFERENCE  The coarse operator summed entry by entry.
%   Ac(I, J) gathers A(i, j) over aggregate(i) = I, aggregate(j) = J, the
%   entries taken in A's storage order (find lists them column by column,
%   rows ascending): the first starts the sum, each later one is added.
%   Sums that are zero are left out; a NaN sum stays.
  [rows, columns, values] = find(A);
  sums = zeros(nc, nc);
  started = false(nc, nc);
  for k = 1:numel(values)
    I = aggregate(rows(k));
    J = aggregate(columns(k));
    if I == 0 || J == 0
      continue;
    end
    if started(I, J)
      sums(I, J) = sums(I, J) + values(k);
    else
      sums(I, J) = values(k);
      started(I, J) = true;
    end
  end
  Ac = sparse(sums);
end
