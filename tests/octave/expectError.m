function expectError(call, identifier, messagePart)
%EXPECTERROR  Fails unless CALL() raises an error with IDENTIFIER whose
%   message contains MESSAGEPART (when given).
  try
    call();
  catch failure
    if ~strcmp(failure.identifier, identifier)
      error('expectError:wrongError', '%s: expected error %s, got %s: %s', ...
            func2str(call), identifier, failure.identifier, failure.message);
    end
    if nargin > 2 && ~isempty(messagePart) && isempty(strfind(failure.message, messagePart))
      error('expectError:wrongMessage', '%s: message "%s" does not name "%s"', ...
            func2str(call), failure.message, messagePart);
    end
    return;
  end
  error('expectError:noError', '%s: expected error %s, but the call succeeded', ...
        func2str(call), identifier);
end
