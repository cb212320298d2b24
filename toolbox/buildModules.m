function buildModules(outputFolder, moduleNames, extraFlags)
%BUILDMODULES  Compile the toolbox's modules (Quenlet, Plimsor, Korvane, ...).
%   BUILDMODULES() compiles every module into build/octave (under Octave)
%   or build/matlab (under MATLAB) below the project folder, and copies
%   beside them the help files and helper functions that a user puts on the
%   path.
%
%   BUILDMODULES(OUTPUTFOLDER) compiles into OUTPUTFOLDER instead.
%
%   BUILDMODULES(OUTPUTFOLDER, NAMES) compiles only the modules named in the
%   cell array NAMES, for example {'Quenlet', 'Korvane'}; {} means all.
%
%   BUILDMODULES(OUTPUTFOLDER, NAMES, EXTRAFLAGS) adds the character vector
%   EXTRAFLAGS to the compiler and linker flags (Octave and GCC-style
%   compilers only), for example the sanitizers of a test build.
%
%   Errors (identifier buildModules:<reason>): badFolder, badModule (a name
%   not in modules.txt, or NAMES not a cell array of character vectors),
%   badFlags, badManifest (modules.txt names what does not exist),
%   compileFailed, noCompiler (MATLAB without mex -setup C++).
%
%   The modules and their sources are listed in modules.txt, the compiler
%   flags in flags.txt, both at the top of the project. Under Octave it uses
%   mkoctfile --mex (any platform with a C++17 compiler); under MATLAB the
%   mex command with the C++ compiler chosen by mex -setup C++ (Microsoft
%   Visual C++ or MinGW-w64 on Windows, Xcode's clang on macOS, gcc on
%   Linux), with MATLAB's default 64-bit array sizes; the modules then ask
%   MATLAB whether Ctrl-C is pending through MATLAB's libut (the line
%   matlab_interrupt of flags.txt; without it they build and work the same,
%   only Ctrl-C cannot stop them). Results are computed
%   without fused multiply-add contraction or fast math, so that they are
%   the same bits on every machine. It prints the folder it built into and
%   the addpath call that makes the modules usable.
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
  wanted = {};
  if nargin >= 2
    wanted = moduleNames;
    if ischar(wanted)
      wanted = {wanted};
    end
    if ~iscellstr(wanted)
      error('buildModules:badModule', ...
            'buildModules: the module names must be a cell array of character vectors');
    end
  end
  if nargin < 3
    extraFlags = '';
  end
  if ~ischar(extraFlags)
    error('buildModules:badFlags', 'buildModules: the extra flags must be a character vector');
  end
  if ~exist(outputFolder, 'dir')
    [made, message] = mkdir(outputFolder);
    if ~made
      error('buildModules:badFolder', 'buildModules: cannot create %s: %s', outputFolder, message);
    end
  end

  [modules, hostSources] = readModules(projectFolder);
  flags = readFlags(projectFolder);
  unknown = setdiff(wanted, {modules.name});
  if ~isempty(unknown)
    error('buildModules:badModule', 'buildModules: no module named %s in modules.txt', unknown{1});
  end
  built = {};
  for module = modules
    if ~isempty(wanted) && ~any(strcmp(wanted, module.name))
      continue;
    end
    sources = [{module.gateway}, hostSources, module.sources];
    includes = cellfun(@(folder) ['-I' folder], ...
                       [{fullfile(projectFolder, 'gateways')}, module.folders], ...
                       'UniformOutput', false);
    if onOctave
      compileForOctave(module.name, outputFolder, includes, sources, flags, extraFlags, projectFolder);
    else
      compileForMatlab(module.name, outputFolder, includes, sources, flags, extraFlags);
    end
    built{end + 1} = module.name; %#ok<AGROW>
  end
  % Beside the modules: their help files and every other function of the
  % toolbox folder (the helpers), not this build function or the folder's
  % Contents.m.
  listing = dir(fullfile(toolboxFolder, '*.m'));
  others = setdiff({listing.name}, [strcat({modules.name}, '.m'), {'buildModules.m', 'Contents.m'}]);
  for file = [strcat(built, '.m'), others]
    copyfile(fullfile(toolboxFolder, file{1}), outputFolder);
  end
  % The helpers' own private functions, in a private folder beside them.
  privateListing = dir(fullfile(toolboxFolder, 'private', '*.m'));
  privateFolder = fullfile(outputFolder, 'private');
  if ~isempty(privateListing) && ~exist(privateFolder, 'dir')
    [made, message] = mkdir(privateFolder);
    if ~made
      error('buildModules:badFolder', 'buildModules: cannot create %s: %s', privateFolder, message);
    end
  end
  for file = {privateListing.name}
    copyfile(fullfile(toolboxFolder, 'private', file{1}), privateFolder);
  end
  fprintf('buildModules: built %s into %s\n', strjoin(built, ', '), outputFolder);
  fprintf('buildModules: to use them, addpath(''%s'')\n', outputFolder);
end

function words = manifestLines(file)
  % The words of every line of a manifest file that is not blank or a
  % comment (from # to the end of the line), one cell array per line.
  text = fileread(file);
  lines = regexp(text, '\r?\n', 'split');
  words = {};
  for k = 1:numel(lines)
    line = regexprep(lines{k}, '#.*', '');
    lineWords = regexp(line, '\S+', 'match');
    if ~isempty(lineWords)
      words{end + 1} = lineWords; %#ok<AGROW>
    end
  end
end

function [modules, hostSources] = readModules(projectFolder)
  % modules.txt: "host SOURCE..." and "module NAME GATEWAY CORE...", where a
  % CORE item is a folder (every .cpp in it) or one .cpp file.
  modules = struct('name', {}, 'gateway', {}, 'sources', {}, 'folders', {});
  hostSources = {};
  for line = manifestLines(fullfile(projectFolder, 'modules.txt'))
    words = line{1};
    switch words{1}
      case 'host'
        hostSources = [hostSources, cellfun(@(file) existingFile(projectFolder, file), ...
                                            words(2:end), 'UniformOutput', false)]; %#ok<AGROW>
      case 'module'
        module = struct('name', words{2}, 'gateway', existingFile(projectFolder, words{3}), ...
                        'sources', {{}}, 'folders', {{}});
        for item = words(4:end)
          if numel(item{1}) > 4 && strcmp(item{1}(end - 3:end), '.cpp')
            module.sources{end + 1} = existingFile(projectFolder, item{1});
            folder = fileparts(module.sources{end});
          else
            folder = fullfile(projectFolder, item{1});
            listing = dir(fullfile(folder, '*.cpp'));
            if isempty(listing)
              error('buildModules:badManifest', ...
                    'buildModules: modules.txt names the folder %s, which holds no .cpp file', item{1});
            end
            module.sources = [module.sources, ...
                              cellfun(@(file) fullfile(folder, file), {listing.name}, ...
                                      'UniformOutput', false)];
          end
          if ~any(strcmp(module.folders, folder))
            module.folders{end + 1} = folder;
          end
        end
        modules(end + 1) = module; %#ok<AGROW>
      otherwise
        error('buildModules:badManifest', 'buildModules: modules.txt: unknown line kind ''%s''', words{1});
    end
  end
end

function path = existingFile(projectFolder, relative)
  path = fullfile(projectFolder, relative);
  if ~exist(path, 'file')
    error('buildModules:badManifest', 'buildModules: modules.txt names %s, which does not exist', relative);
  end
end

function flags = readFlags(projectFolder)
  % flags.txt: "KEY FLAG..." lines; the result has one field per key, each
  % the flags joined by spaces.
  flags = struct();
  for line = manifestLines(fullfile(projectFolder, 'flags.txt'))
    flags.(line{1}{1}) = strjoin(line{1}(2:end), ' ');
  end
end

function compileForOctave(name, outputFolder, includes, sources, flags, extraFlags, projectFolder)
  % A module exports mexFunction alone: Apple's linker takes a list of the
  % exported symbols, GNU ld on Linux a version script; on Windows the
  % gateways' dllexport of mexFunction alone decides.
  if ismac()
    exportFlags = flags.link_macos;
  elseif ispc()
    exportFlags = '';
  else
    exportFlags = flags.link_linux;
  end
  % Split into words before the folder goes in: it may hold spaces.
  linkFlags = [strrep(regexp(exportFlags, '\S+', 'match'), '{root}', projectFolder), ...
               regexp(extraFlags, '\S+', 'match')];
  % Objects go to a scratch folder, so that modules sharing a source do not
  % meet and the source folders stay clean.
  scratch = tempname();
  mkdir(scratch);
  cleanup = onCleanup(@() rmdir(scratch, 's'));
  previousFlags = getenv('CXXFLAGS');
  restoreFlags = onCleanup(@() setenv('CXXFLAGS', previousFlags));
  setenv('CXXFLAGS', strtrim([flags.optimize ' ' flags.cxx ' ' extraFlags]));
  here = pwd();
  back = onCleanup(@() cd(here));
  cd(scratch);
  [output, status] = mkoctfile('--mex', '-o', fullfile(outputFolder, name), includes{:}, ...
                               sources{:}, linkFlags{:});
  if status ~= 0
    error('buildModules:compileFailed', 'buildModules: compiling %s failed:\n%s', name, output);
  end
end

function compileForMatlab(name, outputFolder, includes, sources, flags, extraFlags)
  % The default API: 64-bit sizes (mwSize is size_t), the C Matrix API the
  % gateways are written against. The C++17 flag and the floating-point
  % flags go where the compiler mex has selected reads them: COMPFLAGS for
  % Microsoft's compiler, CXXFLAGS for GCC, Clang and MinGW-w64. Exports:
  % mex links a module exporting its entry point only; the gateways also
  % declare mexFunction alone visible, and the flags hide everything else.
  compiler = mex.getCompilerConfigurations('C++', 'Selected');
  if isempty(compiler)
    error('buildModules:noCompiler', ...
          'buildModules: mex has no C++ compiler selected; run mex -setup C++ first');
  end
  if usesMicrosoftFlags(compiler)
    compilerFlags = ['COMPFLAGS=$COMPFLAGS ' flags.msvc];
  else
    compilerFlags = strtrim(['CXXFLAGS=$CXXFLAGS ' flags.cxx ' ' extraFlags]);
  end
  % Ctrl-C: MATLAB's pending-interrupt query, unless flags.txt turns it off.
  interruptFlags = {};
  if isfield(flags, 'matlab_interrupt')
    interruptFlags = regexp(flags.matlab_interrupt, '\S+', 'match');
  end
  mex('-outdir', outputFolder, '-output', name, compilerFlags, interruptFlags{:}, ...
      includes{:}, sources{:});
end

function microsoft = usesMicrosoftFlags(compiler)
  % Microsoft's compiler (and those that take its command line) on Windows;
  % MinGW-w64 is a Windows compiler too but reads GCC's flags.
  isMinGW = ~isempty(strfind(lower([compiler.ShortName ' ' compiler.Name]), 'mingw')); %#ok<STREMP>
  microsoft = strcmp(compiler.Manufacturer, 'Microsoft') || (ispc() && ~isMinGW);
end
