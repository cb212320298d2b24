#!/usr/bin/env bash
# The version lives in the file VERSION alone; the README, CITATION.cff and
# toolbox/Contents.m state it for their readers, and this check fails when
# one differs.
# Usage: check_version.sh PROJECT_FOLDER
set -eu
root=${1:?project folder}
fail() { echo "check_version: $*" >&2; exit 1; }
[ "$(wc -l < "$root/VERSION")" -eq 1 ] || fail "VERSION must hold exactly one line"
version=$(cat "$root/VERSION")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "VERSION holds '$version', not MAJOR.MINOR.PATCH"
readme=$(sed -n 's/^Version \([^ ]*\) (the file `VERSION`).*$/\1/p' "$root/README.md")
[ "$readme" = "$version" ] || fail "README.md states version '$readme', VERSION holds '$version'"
citation=$(sed -n 's/^version: *//p' "$root/CITATION.cff")
[ "$citation" = "$version" ] || fail "CITATION.cff states version '$citation', VERSION holds '$version'"
contents=$(sed -n '2s/^% Version \([^ ]*\) .*$/\1/p' "$root/toolbox/Contents.m")
[ "$contents" = "$version" ] || fail "toolbox/Contents.m states version '$contents', VERSION holds '$version'"
echo "check_version: $version everywhere"
