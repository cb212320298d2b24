% buildModules: the argument errors, each raised before anything compiles.
folder = tempname();
badCalls = {
  'buildModules:badFolder', {3}
  'buildModules:badModule', {folder, {'Nope'}}
  'buildModules:badModule', {folder, 5}
  'buildModules:badModule', {folder, {'Korvane', 7}}
  'buildModules:badFlags',  {folder, {'Korvane'}, 5}
};
for k = 1:size(badCalls, 1)
  expectError(@() buildModules(badCalls{k, 2}{:}), badCalls{k, 1});
end
if exist(folder, 'dir')
  listing = dir(folder);
  if numel(listing) > 2
    error('test_buildModules:wrote', 'a failed call left files in %s', folder);
  end
  rmdir(folder);
end
disp('test_buildModules: all passed');
