function results = callWithResults(count, module, varargin)
%CALLWITHRESULTS  Calls MODULE(VARARGIN{:}) asking for COUNT results.
  results = cell(1, count);
  [results{:}] = module(varargin{:});
end
