#!/usr/bin/env bash
# make bench: the core benchmarks (Google Benchmark, no host) and the Octave
# benchmark of each module against its vectorised Octave peer, in one run.
# Usage: run-benchmarks.sh BUILD_DIR
# BASELINE=folder (holding Korvane.mex and Plimsor.mex of another build, for
# instance an older build's octave folder) adds those modules to the Octave
# benchmarks of large graphs, timed in the same rounds, their results
# compared with the present modules'.
set -euo pipefail
build=${1:?build folder}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$build/bench-results"
helpers="$build/bench-octave"
mkdir -p "$out" "$helpers"
echo "Machine: $(nproc) cores, $(date -u +%Y-%m-%d)"
for program in quenlet_bench plimsor_bench korvane_bench multilevel_bench; do
  if [ -x "$build/bench/$program" ]; then
    echo "== $program"
    "$build/bench/$program" --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true \
      | tee "$out/$program.txt"
  fi
done
echo "== korvane_cost: Korvane's cost by kind of graph and maxSize"
"$build/bench/korvane_cost" | tee "$out/korvane_cost.md"
echo "== Octave: modules against vectorised Octave, in one process"
# The benchmark's own modules: the host floor, one pass over a sparse
# matrix, the large graphs, and the count of closed paths (over the aggregation core).
# flags.txt's flags less hidden visibility (these helpers export their
# mexFunction without the modules' export list).
core_flags="-fPIC $(awk '$1 == "cxx" || $1 == "optimize" { for (i = 2; i <= NF; i++) if ($i != "-fvisibility=hidden") printf "%s ", $i }' "$root/flags.txt")"
aggregation_core=$(ls "$root"/common/*.cpp "$root"/aggregation/*.cpp)
(cd "$helpers" && CXXFLAGS="-O2 -fPIC" mkoctfile --mex -o hostFloor "$root/bench/octave/hostFloor.cpp" &&
  CXXFLAGS="-O2 -fPIC" mkoctfile --mex -o sparsePass "$root/bench/octave/sparsePass.cpp" &&
  CXXFLAGS="$core_flags" mkoctfile --mex -o benchGraph -I"$root/tests/support" -I"$root/common" \
    "$root/bench/octave/benchGraph.cpp" "$root/tests/support/test_graphs.cpp" &&
  CXXFLAGS="$core_flags" mkoctfile --mex -o korvanePaths -I"$root/aggregation" -I"$root/common" \
    "$root/bench/octave/korvanePaths.cpp" $aggregation_core &&
  rm -f ./*.o)
rm -f "$helpers"/KorvaneBaseline.mex "$helpers"/PlimsorBaseline.mex
if [ -n "${BASELINE:-}" ]; then
  cp "$BASELINE/Korvane.mex" "$helpers/KorvaneBaseline.mex"
  cp "$BASELINE/Plimsor.mex" "$helpers/PlimsorBaseline.mex"
  echo "Baseline modules from $BASELINE"
fi
octave-cli --no-history --no-gui --norc --path "$build/octave" --path "$helpers" \
  --path "$root/bench/octave" \
  --eval "benchModules('$out/octave.md'); benchKorvane('$out/octave.md'); benchPowerLaw('$out/octave.md'); benchUnstructured('$out/octave.md'); benchMultilevel('$out/octave.md')"
echo "== Octave: the multilevel solver against pcg + ichol, backslash and the PyAMG peer"
# The peer is built from ../shared/peers/pyamg (or PYAMG_PEER_DIR) where that
# folder is present; it is a benchmark peer only. SOLVER_BENCH_SIZES (default "1e5 1e6") picks
# the orders, SOLVER_BENCH_BASELINES=0 leaves out pcg + ichol and backslash.
peers=${PYAMG_PEER_DIR:-$root/../shared/peers/pyamg}
peer=""
if [ -f "$peers/build.sh" ]; then
  if sh "$peers/build.sh" "$build/peers/pyamg" >"$out/pyamg-build.log" 2>&1; then
    peer="/usr/bin/python3 $root/bench/python/pyamg_solve.py $peers $build/peers/pyamg"
    echo "PyAMG peer built in $build/peers/pyamg"
  else
    echo "PyAMG peer: the build failed (see $out/pyamg-build.log); compared without it"
  fi
else
  echo "PyAMG peer: $peers is not present here; compared without it"
fi
octave-cli --no-history --no-gui --norc --path "$build/octave" --path "$root/bench/octave" \
  --eval "benchSolver('$out/solver.md', '$peer', [${SOLVER_BENCH_SIZES:-1e5 1e6}], ${SOLVER_BENCH_BASELINES:-1})"
echo "Tables written to $out"
