function order = hierarchyOrder(H)
%HIERARCHYORDER  The breadth-first order a hierarchy's levels are built in.
%   ORDER = HIERARCHYORDER(H) is H(1).order, the order p of A's unknowns in
%   which AMGSETUP built the levels (H(1).A = A(p, p)), or [] where it took
%   none, where H was saved before the field existed, or where H is no
%   hierarchy at all (the caller's own checks report that).
  order = [];
  if isstruct(H) && ~isempty(H) && isfield(H, 'order')
    order = H(1).order;
  end
end
