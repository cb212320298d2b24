function checkHierarchy(H, caller)
%CHECKHIERARCHY  The error CALLER:badHierarchy unless H is a hierarchy of AMGSETUP.
%   CHECKHIERARCHY(H, CALLER) returns where H is a nonempty struct array
%   with the fields every user of a hierarchy reads (A, aggregate, solver,
%   options); otherwise it raises CALLER:badHierarchy. The compiled modules
%   check the levels themselves.
  if ~isstruct(H) || isempty(H) || ~all(isfield(H, {'A', 'aggregate', 'solver', 'options'}))
    error([caller ':badHierarchy'], '%s: H must be a hierarchy made by amgSetup', caller);
  end
end
