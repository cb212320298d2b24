#!/usr/bin/env bash
# The Octave package end to end: make-package.sh writes it; pkg installs it
# into a scratch prefix with a package list of its own (HOME points into the
# scratch folder too, so the user's packages are never read or written); a
# new octave-cli loads it, runs the README example and a solve (whose helpers
# call the package's private functions) and checks that the
# modules are the package's own and that `help Korvane` prints the module's
# help; the labels must equal those of the modules built in the tree; then
# the package is removed.
# Usage: test_package.sh SOURCE_DIR WORK_DIR MODULE_DIR
set -euo pipefail
source=$(cd "${1:?source folder}" && pwd)
work=${2:?scratch folder}
modules=$(cd "${3:?folder of the built modules}" && pwd)
rm -rf "$work"
mkdir -p "$work/home"
work=$(cd "$work" && pwd)
"$source/scripts/make-package.sh" "$source" "$work"
tarball=$(ls "$work"/coarsen-*.tar.gz)
export HOME="$work/home"
octave() { timeout -s KILL 600 octave-cli --no-history --no-gui --norc --eval "$1"; }
# Every session takes the scratch prefixes and package lists first; the
# global list is a scratch one too, since pkg run by root installs and
# removes globally unless told -local.
scratch="pkg prefix '$work/packages' '$work/arch'; pkg local_list '$work/local_packages';
  pkg global_list '$work/global_packages';"

octave "$scratch pkg install -local '$tarball';"

octave "$scratch pkg load coarsen;
  where = which('Korvane');
  if isempty(strfind(where, '$work')) || isempty(regexp(where, '\\.mex\$', 'once'))
    error('test_package: Korvane resolves to %s, not the package''s module', where);
  end
  A = gallery('poisson', 30);
  labels = findAggregates(A, 'maxSize', 4, 'symmetric', true);
  [P, aggregate, nc] = aggregationMatrix(labels);
  Ac = P' * A * P;
  if ~isequal(size(P), [900 nc]) || any(sum(P, 2) ~= 1) || nc >= 900 || ~isequal(Ac, Ac')
    error('test_package: the README example gave P of %d x %d and nc = %d', size(P, 1), size(P, 2), nc);
  end
  save('-binary', '$work/labels.bin', 'labels');
  text = evalc('help Korvane');
  if isempty(strfind(text, 'Aggregates of a weighted graph, grown around seeds'))
    error('test_package: help Korvane printed:\n%s', text);
  end
  % The solver's helpers call private functions of the package's folder: a
  % scattered numbering of a grid (k * 7919 mod 10001 over k = 1..10000) is
  % set up in breadth-first order, which amgSolve maps back.
  [~, p] = sort(mod((1:10000)' * 7919, 10001));
  S = gallery('poisson', 100);
  S = S(p, p);
  H = amgSetup(S);
  b = S * ones(10000, 1);
  [x, flag] = amgSolve(H, b);
  if isempty(H(1).order) || flag ~= 0 || norm(b - S * x) > 1e-8 * norm(b)
    error('test_package: amgSolve of the package gave flag %d, relative residual %g', flag, norm(b - S * x) / norm(b));
  end
  if exist('hierarchyOrder') ~= 0
    error('test_package: the helpers'' private functions are on the path');
  end
  disp('test_package: the package''s modules ran the README example and a solve, help Korvane printed');"

octave "addpath('$modules'); A = gallery('poisson', 30);
  expected = findAggregates(A, 'maxSize', 4, 'symmetric', true);
  load('$work/labels.bin', 'labels');
  if ~isequal(labels, expected)
    error('test_package: the package''s labels differ from those of the modules built in the tree');
  end"

octave "$scratch pkg uninstall -local coarsen;
  list = pkg('list');
  if any(cellfun(@(p) strcmp(p.name, 'coarsen'), list)) || exist('$work/packages/$(basename "$tarball" .tar.gz)', 'dir')
    error('test_package: the package is still installed');
  end
  disp('test_package: installed, used and removed');"
rm -rf "$work"
