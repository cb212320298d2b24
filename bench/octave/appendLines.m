function appendLines(lines, outputFile, mode)
%APPENDLINES  Prints LINES (a cell array of strings) and appends them to
%   OUTPUTFILE when one is named.
%   APPENDLINES(LINES, OUTPUTFILE, 'w') starts OUTPUTFILE afresh instead,
%   for the first table of a run.
  if nargin < 3
    mode = 'a';
  end
  text = strjoin(lines, "\n");
  fprintf('%s\n', text);
  if nargin > 1 && ~isempty(outputFile)
    file = fopen(outputFile, mode);
    fprintf(file, '%s\n', text);
    fclose(file);
  end
end
