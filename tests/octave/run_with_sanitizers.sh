#!/usr/bin/env bash
# The Octave end-to-end scripts once more, with every module compiled with
# AddressSanitizer and UndefinedBehaviorSanitizer and the sanitizer runtimes
# preloaded into octave-cli: an invalid read or write in a module, on valid
# or invalid input, stops the session with a report.
# Usage: run_with_sanitizers.sh SOURCE_DIR MODULE_DIR OUTPUT_DIR SCRIPT...
set -euo pipefail
source=${1:?source folder}
modules=${2:?folder of the built modules and their .m files}
output=${3:?output folder}
shift 3
mkdir -p "$output"
flags="-O1 -g -std=c++17 -fPIC -ffp-contract=off -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for pair in Quenlet:rowindex Plimsor:weights Korvane:aggregation; do
  name=${pair%%:*}
  folder=${pair##*:}
  [ -f "$source/$folder/$name.cpp" ] || continue
  [ -f "$modules/$name.mex" ] || continue
  (cd "$scratch" && CXXFLAGS="$flags" mkoctfile --mex -o "$output/$name" -I"$source/common" \
     -I"$source/$folder" "$source/$folder"/*.cpp "$source/common"/*.cpp -fsanitize=address,undefined)
done
cp "$modules"/*.m "$output"/
preload="$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)"
status=0
for script in "$@"; do
  echo "== $script with sanitised modules"
  # Octave itself is not instrumented and keeps memory until exit: leaks are
  # left to the stand-in tests, which see every allocation of the modules.
  LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    timeout -s KILL 600 octave-cli --no-history --no-gui --norc --path "$output" \
    --path "$source/tests/octave" --eval "$script" || status=1
done
exit $status
