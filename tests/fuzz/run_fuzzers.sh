#!/usr/bin/env bash
# build BUILD_DIR                   configures and builds the fuzz targets with clang++
# run BUILD_DIR TARGET RUNS [SEED]  a bounded run of one target over its seed corpus
#                                   (RUNS -1 and FUZZ_SECONDS=N: run for N seconds)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command=${1:?usage: run_fuzzers.sh build|run BUILD_DIR ...}
build=${2:?build folder}
case "$command" in
  build)
    cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j "$(nproc)"
    ;;
  run)
    target=${3:?target}
    runs=${4:?runs}
    seed=${5:-1}
    binary="$build/fuzz_$target"
    if [ ! -x "$binary" ]; then
      echo "no fuzz target $target built"; exit 1
    fi
    # New inputs go to a scratch corpus in the build folder; the committed
    # seed corpus is only read.
    scratch="$build/corpus-$target"
    mkdir -p "$scratch"
    log="$build/fuzz-$target.log"
    status=0
    limit=()
    if [ -n "${FUZZ_SECONDS:-}" ]; then
      limit=(-max_total_time="$FUZZ_SECONDS")
    fi
    "$binary" -seed="$seed" -runs="$runs" "${limit[@]}" -max_len=512 -rss_limit_mb=2048 -timeout=20 \
      -print_final_stats=1 -artifact_prefix="$build/$target-" \
      "$scratch" "$here/corpus/$target" >"$log" 2>&1 || status=$?
    grep -E "stat::number_of_executed_units|^Done" "$log" || true
    if [ "$status" -ne 0 ]; then
      echo "fuzz_$target found a fault (status $status):"
      grep -E -A30 "ERROR|fuzz fault|SUMMARY|runtime error" "$log" | head -60
      exit 1
    fi
    ;;
esac
