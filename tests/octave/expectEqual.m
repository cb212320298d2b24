function expectEqual(actual, expected, what)
%EXPECTEQUAL  Fails unless ACTUAL and EXPECTED are equal in class, size and
%   every element (NaN equal to NaN); WHAT names the case. Cell arrays of
%   one size are compared element by element the same way, so that a
%   result of the wrong class inside a cell fails too (isequaln alone takes
%   int32(1) and 1 for equal).
  if iscell(actual) && iscell(expected) && isequal(size(actual), size(expected))
    for k = 1:numel(expected)
      expectEqual(actual{k}, expected{k}, sprintf('%s, element %d', what, k));
    end
    return;
  end
  same = strcmp(class(actual), class(expected)) && isequal(size(actual), size(expected)) ...
         && isequaln(actual, expected);
  if ~same
    error('expectEqual:differ', '%s: expected %s %s, got %s %s', what, class(expected), ...
          shown(expected), class(actual), shown(actual));
  end
end

function text = shown(value)
  % The value as mat2str writes it, or the size of a cell array.
  if iscell(value)
    text = sprintf('of size %s', mat2str(size(value)));
  else
    text = mat2str(value);
  end
end
