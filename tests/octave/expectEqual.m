function expectEqual(actual, expected, what)
%EXPECTEQUAL  Fails unless ACTUAL and EXPECTED are equal in class, size and
%   every element (NaN equal to NaN); WHAT names the case.
  same = strcmp(class(actual), class(expected)) && isequal(size(actual), size(expected)) ...
         && isequaln(actual, expected);
  if ~same
    error('expectEqual:differ', '%s: expected %s %s, got %s %s', what, class(expected), ...
          mat2str(expected), class(actual), mat2str(actual));
  end
end
