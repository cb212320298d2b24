#!/usr/bin/env bash
# Every module in the folder exports mexFunction and no other symbol.
set -u
folder=${1:?usage: check_exports.sh FOLDER}
status=0
count=0
for module in "$folder"/*.mex; do
  [ -e "$module" ] || continue
  count=$((count + 1))
  exported=$(nm -D --defined-only "$module" | awk '{print $NF}' | sort -u)
  if [ "$exported" != "mexFunction" ]; then
    echo "FAIL: $module exports:"; echo "$exported"
    status=1
  else
    echo "ok: $module exports only mexFunction"
  fi
done
if [ "$count" -eq 0 ]; then
  echo "FAIL: no module in $folder"
  status=1
fi
exit $status
