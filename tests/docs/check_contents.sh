#!/usr/bin/env bash
# toolbox/Contents.m lists every function of the toolbox folder, one line
# each ("%   name - summary"), and nothing that is not there.
# Usage: check_contents.sh PROJECT_FOLDER
set -eu
root=${1:?project folder}
contents="$root/toolbox/Contents.m"
status=0
listed=$(sed -n 's/^%   \([A-Za-z][A-Za-z0-9_]*\) *- .*$/\1/p' "$contents" | sort)
present=$(cd "$root/toolbox" && ls *.m | sed 's/\.m$//' | grep -vx Contents | sort)
for name in $(comm -13 <(echo "$listed") <(echo "$present")); do
  echo "check_contents: toolbox/$name.m has no line in Contents.m"; status=1
done
for name in $(comm -23 <(echo "$listed") <(echo "$present")); do
  echo "check_contents: Contents.m lists $name, which toolbox/ does not hold"; status=1
done
[ "$status" -eq 0 ] && echo "check_contents: $(echo "$listed" | wc -l) functions listed"
exit $status
