#!/usr/bin/env bash
# make bench: the core benchmarks (Google Benchmark, no host) and the Octave
# benchmark of each module against its vectorised Octave peer, in one run.
# Usage: run-benchmarks.sh BUILD_DIR
set -euo pipefail
build=${1:?build folder}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$build/bench-results"
mkdir -p "$out" "$build/bench-octave"
echo "Machine: $(nproc) cores, $(date -u +%Y-%m-%d)"
for program in quenlet_bench plimsor_bench korvane_bench; do
  if [ -x "$build/bench/$program" ]; then
    echo "== $program"
    "$build/bench/$program" --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true \
      | tee "$out/$program.txt"
  fi
done
echo "== Octave: modules against vectorised Octave, in one process"
(cd "$build/bench-octave" && CXXFLAGS="-O2 -fPIC" mkoctfile --mex -o hostFloor "$root/bench/octave/hostFloor.cpp")
(cd "$build/bench-octave" && CXXFLAGS="-O2 -fPIC" mkoctfile --mex -o sparsePass "$root/bench/octave/sparsePass.cpp")
octave-cli --no-history --no-gui --norc --path "$build/octave" --path "$build/bench-octave" \
  --path "$root/bench/octave" --eval "benchModules('$out/octave.md'); benchKorvane('$out/octave.md'); benchMultilevel('$out/octave.md')"
echo "Tables written to $out"
