function appendLines(lines, outputFile)
%APPENDLINES  Prints LINES (a cell array of strings) and appends them to
%   OUTPUTFILE when one is named.
  text = strjoin(lines, "\n");
  fprintf('%s\n', text);
  if nargin > 1 && ~isempty(outputFile)
    file = fopen(outputFile, 'a');
    fprintf(file, '%s\n', text);
    fclose(file);
  end
end
