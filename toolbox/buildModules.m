function buildModules(outputFolder)
%BUILDMODULES  Compile the Quenlet, Plimsor and Korvane modules.
%   BUILDMODULES() compiles every module into build/octave (under Octave)
%   or build/matlab (under MATLAB) below the project folder, and copies
%   beside them the help files and helper functions that a user puts on the
%   path.
%
%   BUILDMODULES(OUTPUTFOLDER) compiles into OUTPUTFOLDER instead.
%
%   Under Octave it uses mkoctfile --mex; under MATLAB the mex command with
%   a C++17 compiler (mex -setup C++). Results are computed without fused
%   multiply-add contraction or fast math, so that they are the same bits on
%   every machine.
%
%   Example:
%     cd path/to/project/toolbox
%     buildModules();                 % then: addpath('../build/matlab')
%
%   See also Quenlet, Plimsor, Korvane.

  toolboxFolder = fileparts(mfilename('fullpath'));
  projectFolder = fileparts(toolboxFolder);
  onOctave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  if nargin < 1 || isempty(outputFolder)
    if onOctave
      outputFolder = fullfile(projectFolder, 'build', 'octave');
    else
      outputFolder = fullfile(projectFolder, 'build', 'matlab');
    end
  end
  if ~ischar(outputFolder)
    error('buildModules:badFolder', 'buildModules: the output folder must be a character vector');
  end
  if ~exist(outputFolder, 'dir')
    [made, message] = mkdir(outputFolder);
    if ~made
      error('buildModules:badFolder', 'buildModules: cannot create %s: %s', outputFolder, message);
    end
  end

  includes = {['-I' fullfile(projectFolder, 'common')]};
  for module = moduleList()
    if ~exist(fullfile(projectFolder, module.sources{1}), 'file')
      continue;   % a module whose gateway does not exist yet
    end
    sources = cellfun(@(file) fullfile(projectFolder, file), module.sources, ...
                      'UniformOutput', false);
    moduleIncludes = [includes, {['-I' fullfile(projectFolder, module.folder)]}];
    if onOctave
      compileForOctave(module.name, outputFolder, moduleIncludes, sources, projectFolder);
    else
      compileForMatlab(module.name, outputFolder, moduleIncludes, sources);
    end
    copyfile(fullfile(toolboxFolder, [module.name '.m']), outputFolder);
    fprintf('built %s\n', fullfile(outputFolder, module.name));
  end
  for helper = helperList()
    copyfile(fullfile(toolboxFolder, [helper{1} '.m']), outputFolder);
  end
end

function modules = moduleList()
  % Each module: its name, its folder and its sources, gateway first.
  common = {'common/gateway.cpp', 'common/row_start_matrix.cpp', 'common/row_start_checks.cpp'};
  modules = struct('name', {}, 'folder', {}, 'sources', {});
  modules(end + 1) = struct('name', 'Quenlet', 'folder', 'rowindex', 'sources', ...
    {[{'rowindex/Quenlet.cpp', 'rowindex/row_start_builder.cpp'}, common]});
end

function helpers = helperList()
  % Plain functions that go on the path beside the modules.
  helpers = {};
end

function compileForOctave(name, outputFolder, includes, sources, projectFolder)
  flags = '-O2 -std=c++17 -ffp-contract=off -fno-fast-math -fvisibility=hidden -fPIC';
  exportMap = ['-Wl,--version-script=' fullfile(projectFolder, 'common', 'mex_exports.map')];
  % Objects go to a scratch folder, so that modules sharing a source do not
  % meet and the source folders stay clean.
  scratch = tempname();
  mkdir(scratch);
  cleanup = onCleanup(@() rmdir(scratch, 's'));
  previousFlags = getenv('CXXFLAGS');
  restoreFlags = onCleanup(@() setenv('CXXFLAGS', previousFlags));
  setenv('CXXFLAGS', flags);
  here = pwd();
  back = onCleanup(@() cd(here));
  cd(scratch);
  [output, status] = mkoctfile('--mex', '-o', fullfile(outputFolder, name), includes{:}, ...
                               sources{:}, exportMap);
  if status ~= 0
    error('buildModules:compileFailed', 'buildModules: compiling %s failed:\n%s', name, output);
  end
end

function compileForMatlab(name, outputFolder, includes, sources)
  if ispc()
    flags = 'COMPFLAGS=$COMPFLAGS /std:c++17 /fp:precise';
  else
    flags = 'CXXFLAGS=$CXXFLAGS -std=c++17 -ffp-contract=off -fno-fast-math -fvisibility=hidden';
  end
  % The compatible array-dimension API: 32-bit sizes, the _700 entry points.
  mex('-compatibleArrayDims', '-outdir', outputFolder, '-output', name, flags, ...
      includes{:}, sources{:});
end
