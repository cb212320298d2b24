function buildModules(outputFolder, moduleNames)
%BUILDMODULES  Compile the Quenlet, Plimsor and Korvane modules.
%   BUILDMODULES() compiles every module into build/octave (under Octave)
%   or build/matlab (under MATLAB) below the project folder, and copies
%   beside them the help files and helper functions that a user puts on the
%   path.
%
%   BUILDMODULES(OUTPUTFOLDER) compiles into OUTPUTFOLDER instead.
%
%   BUILDMODULES(OUTPUTFOLDER, NAMES) compiles only the modules named in the
%   cell array NAMES, for example {'Quenlet', 'Korvane'}.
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

  wanted = {};
  if nargin >= 2
    wanted = moduleNames;
  end
  includes = {['-I' fullfile(projectFolder, 'common')]};
  for module = moduleList()
    gateway = fullfile(projectFolder, module.folder, [module.name '.cpp']);
    if ~exist(gateway, 'file') || (~isempty(wanted) && ~any(strcmp(wanted, module.name)))
      continue;   % a module not built here
    end
    sources = [sourcesIn(projectFolder, module.folder), sourcesIn(projectFolder, 'common')];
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
  % Each module is its gateway <name>.cpp and every other source in its
  % folder, compiled with the shared sources of common/.
  modules = struct('name', {'Quenlet', 'Plimsor', 'Korvane'}, ...
                   'folder', {'rowindex', 'weights', 'aggregation'});
end

function sources = sourcesIn(projectFolder, folder)
  listing = dir(fullfile(projectFolder, folder, '*.cpp'));
  sources = cellfun(@(file) fullfile(projectFolder, folder, file), {listing.name}, ...
                    'UniformOutput', false);
end

function helpers = helperList()
  % Plain functions that go on the path beside the modules.
  helpers = {'sparseToRowStart', 'rowStartToSparse', 'findAggregates', 'aggregationMatrix', ...
             'amgSetup', 'amgSolve', 'amgCycle', 'amgPreconditioner', 'amgSummary'};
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
