#!/usr/bin/env bash
# make package: the Octave package OUTPUT_DIR/coarsen-<version>.tar.gz, for
# `pkg install`. It holds DESCRIPTION, INDEX, COPYING (the licence), inst/
# with the toolbox helpers and inst/private/ with their private functions,
# and src/ with the modules' sources as modules.txt names them, flags.txt,
# the Makefile that builds them with mkoctfile --mex, and the modules' help
# files, which that Makefile puts beside the compiled modules. Needs only a
# shell, awk, tar and gzip.
# Usage: make-package.sh PROJECT_DIR OUTPUT_DIR
set -euo pipefail
root=$(cd "${1:?project folder}" && pwd)
output=${2:?output folder}
version=$(cat "$root/VERSION")
name=coarsen-$version
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
package="$stage/$name"
mkdir -p "$package/inst" "$package/src/help" "$output"

# The words of the manifest lines of one kind, comments removed.
manifest() { awk -v kind="$1" '{ sub(/#.*/, "") } $1 == kind { $1 = ""; print }' "$root/modules.txt"; }
modules=$(manifest module | awk '{ print $1 }')
host=$(manifest host)
folders=$(manifest module | awk '{ for (i = 3; i <= NF; i++) print $i }' |
          sed 's|/[^/]*\.cpp$||' | sort -u)

sed -e "s/{version}/$version/" -e "s/{date}/$(date -u +%Y-%m-%d)/" \
  "$root/package/DESCRIPTION" > "$package/DESCRIPTION"
cp "$root/LICENSE" "$package/COPYING"

# Sources: the gateways and their helpers, and every core folder named.
cp "$root/package/Makefile" "$root/modules.txt" "$root/flags.txt" "$package/src/"
for folder in gateways $folders; do
  mkdir -p "$package/src/$folder"
  cp "$root/$folder"/*.?pp "$package/src/$folder/"
done
cp "$root/gateways/mex_exports.map" "$root/gateways/mex_exports.list" "$package/src/gateways/"
for source in $host; do
  [ -f "$package/src/$source" ] || { echo "make-package: $source is missing" >&2; exit 1; }
done

# Help files of the modules (beside the modules once built), helpers in inst/.
helpers=""
for file in "$root"/toolbox/*.m; do
  function=$(basename "$file" .m)
  if echo "$modules" | grep -qx "$function"; then
    cp "$file" "$package/src/help/"
  elif [ "$function" != buildModules ] && [ "$function" != Contents ]; then
    cp "$file" "$package/inst/"
    helpers="$helpers $function"
  fi
done
# The helpers' private functions, private to the package's folder too.
if compgen -G "$root/toolbox/private/*.m" > /dev/null; then
  mkdir -p "$package/inst/private"
  cp "$root"/toolbox/private/*.m "$package/inst/private/"
fi
for module in $modules; do
  [ -f "$package/src/help/$module.m" ] || { echo "make-package: toolbox/$module.m is missing" >&2; exit 1; }
done

{
  echo "coarsen >> Coarsening of sparse weighted graphs"
  echo "Compiled modules"
  echo "$modules" | sed 's/^/ /'
  echo "Helpers"
  for helper in $helpers; do echo " $helper"; done
} > "$package/INDEX"

tar -C "$stage" -czf "$output/$name.tar.gz" "$name"
echo "make-package: wrote $output/$name.tar.gz"
