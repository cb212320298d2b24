#!/usr/bin/env bash
# `make octave` as a user runs it, into a scratch build folder: it builds
# every module of modules.txt with its help file beside it, and prints no
# warning (a relative path on Octave's path once made it print two at
# every path update while buildModules compiled).
# Usage: check_make_octave.sh PROJECT_FOLDER SCRATCH_BUILD_FOLDER
set -u
root=${1:?project folder}
build=${2:?scratch build folder}
rm -rf "$build"
# Not the jobserver of a make that runs the tests: this make is on its own.
log=$(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$root" --no-print-directory octave BUILD_DIR="$build" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: make octave exited with $status:"; echo "$log"; exit 1
fi
if echo "$log" | grep -qi warning; then
  echo "FAIL: make octave printed warnings:"; echo "$log" | grep -i -A2 warning | head -20; exit 1
fi
for module in $(awk '{ sub(/#.*/, "") } $1 == "module" { print $2 }' "$root/modules.txt"); do
  for file in "$module.mex" "$module.m"; do
    [ -f "$build/octave/$file" ] || { echo "FAIL: make octave made no $file"; exit 1; }
  done
done
echo "ok: make octave built every module of modules.txt, without a warning"
