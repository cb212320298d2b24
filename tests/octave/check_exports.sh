#!/usr/bin/env bash
# Each named module is in the folder and exports mexFunction and no other
# symbol. Usage: check_exports.sh FOLDER NAME...
set -u
folder=${1:?usage: check_exports.sh FOLDER NAME...}
shift
if [ "$#" -eq 0 ]; then
  echo "FAIL: no module named"; exit 1
fi
status=0
for name in "$@"; do
  module="$folder/$name.mex"
  if [ ! -f "$module" ]; then
    echo "FAIL: $module is missing"; status=1; continue
  fi
  exported=$(nm -D --defined-only "$module" | awk '{print $NF}' | sort -u)
  if [ "$exported" != "mexFunction" ]; then
    echo "FAIL: $module exports:"; echo "$exported"
    status=1
  else
    echo "ok: $module exports only mexFunction"
  fi
done
exit $status
