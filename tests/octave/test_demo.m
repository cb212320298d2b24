function test_demo(folder)
%TEST_DEMO  Runs the demo into FOLDER/demo and fails unless each of its
%   three pictures was written at its size and shows more than a blank
%   page: the aggregates' colours, beside white, grey and black.
  output = evalc('coarseningDemo(folder)');
  pictures = {'aggregates.png', [960 900]; 'levels.png', [680 1800]; 'sizes.png', [600 1000]};
  for k = 1:size(pictures, 1)
    file = fullfile(folder, 'demo', pictures{k, 1});
    if isempty(strfind(output, ['Wrote ' file]))
      error('test_demo:notWritten', 'the demo did not report writing %s:\n%s', file, output);
    end
    picture = imread(file);
    expectEqual(size(picture), [pictures{k, 2}, 3], [pictures{k, 1} ' size']);
    pixels = reshape(picture, [], 3);
    coloured = pixels(max(pixels, [], 2) - min(pixels, [], 2) > 60, :);
    distinct = size(unique(coloured, 'rows'), 1);
    if distinct < 4
      error('test_demo:blank', '%s shows %d saturated colours, no aggregates', pictures{k, 1}, distinct);
    end
  end
  disp('test_demo: all passed');
end
