#!/usr/bin/env bash
# The Octave end-to-end scripts once more, with every module compiled with
# AddressSanitizer and UndefinedBehaviorSanitizer and the sanitizer runtimes
# preloaded into octave-cli: an invalid read or write in a module, on valid
# or invalid input, stops the session with a report. The modules are built
# by the toolbox's build function with the sanitize flags added.
# Usage: run_with_sanitizers.sh SOURCE_DIR OUTPUT_DIR "SANITIZE_FLAGS" SCRIPT...
set -euo pipefail
source=${1:?source folder}
output=${2:?output folder}
flags=${3:?sanitize flags}
shift 3
octave-cli --no-history --no-gui --norc --path "$source/toolbox" \
  --eval "buildModules('$output', {}, '$flags')"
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
