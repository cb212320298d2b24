#!/usr/bin/env bash
# The memory traffic of Korvane (maxSize 4) on 3-D 7-point grids: the cache
# lines each pass fetches per seed and per node, from a cache simulation
# (valgrind's cachegrind) with this machine's first-level data cache and,
# as the last level, its third-level cache (lines from memory) or its
# second-level cache (lines from beyond it), beside the time per node
# measured natively with the sizes taking turns, and what one line from
# memory costs here (bench/korvane_traffic.cpp). The last level is also
# swept over other sizes, to show how large a cache the seeds' order would
# need for every line to be fetched once.
#
# Usage: bench/korvane_traffic.sh BUILD_DIR
#   TRAFFIC_SIDES (default "100 215": 10^6 and 9.9 x 10^6 nodes)
#   TRAFFIC_SWEEP_MB (default "8 16 64 128 256"; empty: no sweep)
#   TRAFFIC_JOBS (default 3): simulations run at a time; one of the 10^7
#     graph takes about 2 GB of memory
# Writes BUILD_DIR/bench-results/korvane_traffic.md. About 5 minutes.
set -euo pipefail
build=${1:?build folder}
root=$(cd "$(dirname "$0")/.." && pwd)
program="$build/bench/korvane_traffic"
sides=${TRAFFIC_SIDES:-100 215}
sweep=${TRAFFIC_SWEEP_MB-8 16 64 128 256}
jobs=${TRAFFIC_JOBS:-3}
out="$build/bench-results"
work="$out/korvane-traffic"
"$root/scripts/install-deps.sh" traffic
[ -x "$program" ] || cmake --build "$build" --target korvane_traffic
rm -rf "$work"
mkdir -p "$work"

# The caches of cpu0: "size ways line" of level 1 data, level 2, level 3.
cache() {
  local level=$1 index
  for index in /sys/devices/system/cpu/cpu0/cache/index*; do
    if [ "$(cat "$index/level")" = "$level" ] && [ "$(cat "$index/type")" != Instruction ]; then
      local size
      size=$(cat "$index/size")
      case "$size" in *K) size=$((${size%K} * 1024)) ;; *M) size=$((${size%M} * 1048576)) ;; esac
      echo "$size $(cat "$index/ways_of_associativity") $(cat "$index/coherency_line_size")"
      return
    fi
  done
  echo "korvane_traffic.sh: no level-$level cache in /sys" >&2
  exit 1
}
read -r d1Size d1Ways line <<<"$(cache 1)"
read -r l2Size l2Ways _ <<<"$(cache 2)"
read -r l3Size l3Ways _ <<<"$(cache 3)"
echo "Caches: L1d $((d1Size / 1024)) KB ${d1Ways}-way, L2 $((l2Size / 1024)) KB ${l2Ways}-way," \
  "L3 $((l3Size / 1048576)) MB ${l3Ways}-way, ${line}-byte lines"

# 1. Native times, the sizes taking turns (each call starts on a graph the
#    call before did not touch), smallest of three rounds.
for round in 1 2 3; do
  for side in $sides; do
    "$program" "$side" 1 >>"$work/native.$side.txt"
  done
done
"$program" lines >"$work/lines.txt"

# 2. The simulations, TRAFFIC_JOBS at a time (none is timed). Before the
#    call the program writes over twice the simulated last level, so that
#    the call starts with none of the graph in it.
simulate() {  # name side llBytes llWays
  valgrind --tool=cachegrind --cache-sim=yes --branch-sim=no \
    --I1=32768,8,64 --D1="$d1Size,$d1Ways,$line" --LL="$3,$4,$line" \
    --cachegrind-out-file="$work/$1.out" "$program" "$2" 1 $(($3 / 524288)) >"$work/$1.log" 2>&1
}
running=0
start() {
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  simulate "$@" &
  running=$((running + 1))
}
for side in $sides; do
  start "l3.$side" "$side" "$l3Size" "$l3Ways"
  start "l2.$side" "$side" "$l2Size" "$l2Ways"
  for mb in $sweep; do
    start "sweep$mb.$side" "$side" $((mb * 1048576)) 16
  done
done
wait

# Per function of the core (coarsen::, not the test graphs' generators):
# instructions, and lines fetched (read and write misses) at the last level.
perFunction() {
  awk '/^events:/ { for (i = 2; i <= NF; i++) event[$i] = i - 1; next }
       /^fn=/ { name = substr($0, 4); next }
       /^[0-9]/ { if (name ~ /^coarsen::/ && name !~ /testing/) {
                    short = name; gsub(/\(anonymous namespace\)::/, "", short)
                    sub(/\(.*$/, "", short); sub(/^.*::/, "", short)
                    ir[short] += $(event["Ir"] + 1)
                    lines[short] += $(event["DLmr"] + 1) + $(event["DLmw"] + 1) } }
       END { for (f in ir) printf "%s %.0f %.0f\n", f, ir[f], lines[f] }' "$1"
}
field() { awk -v key="$1" '{ for (i = 1; i < NF; i++) if ($i == key) { print $(i + 1); exit } }' "$2"; }

# The passes made once per call (they stream through the arrays, so their
# lines cost far less than the per-seed passes' scattered ones).
oncePerCall='^(buildDegreeBuckets|rowLastTableFor|create[A-Za-z]*)$'
report="$out/korvane_traffic.md"
{
  echo "Korvane, maxSize 4, 3-D 7-point grids: cache lines fetched, from cachegrind with this machine's caches"
  echo "(L1d $((d1Size / 1024)) KB, L2 $((l2Size / 1024)) KB, L3 $((l3Size / 1048576)) MB as the last level; no prefetch modelled)."
  echo
  echo "| side | nodes | seeds | ns per node (min of 3, taking turns) | instructions per node | lines from memory per node | per seed | lines from beyond L2 per node |"
  echo "|---|---|---|---|---|---|---|---|"
  for side in $sides; do
    nodes=$(field nodes "$work/native.$side.txt")
    seeds=$(field seeds "$work/native.$side.txt")
    ns=$(awk '{ for (i = 1; i < NF; i++) if ($i == "ns_per_node") print $(i + 1) }' "$work/native.$side.txt" | sort -g | head -1)
    perFunction "$work/l3.$side.out" >"$work/l3.$side.functions"
    perFunction "$work/l2.$side.out" >"$work/l2.$side.functions"
    awk -v side="$side" -v n="$nodes" -v s="$seeds" -v ns="$ns" -v l2file="$work/l2.$side.functions" '
      BEGIN { while ((getline row < l2file) > 0) { split(row, f, " "); l2 += f[3] } }
      { ir += $2; lines += $3 }
      END { printf "| %s | %d | %d | %.1f | %.0f | %.3f | %.2f | %.2f |\n", side, n, s, ns, ir / n, lines / n, lines / s, l2 / n }' \
      "$work/l3.$side.functions"
    echo "$side $nodes $seeds $ns $(awk -v once="$oncePerCall" '$1 !~ once { lines += $3 } END { printf "%.0f", lines }' "$work/l3.$side.functions")" >>"$work/summary.txt.$$"
  done
  echo
  lastColumn=$(($(echo "$sides" | wc -w) + 2))  # the largest size's, in the rows split at |
  echo "Lines from memory per seed, by function (buildDegreeBuckets and rowLastTableFor run once per call, streaming; the rest are the passes of each seed):"
  echo
  header="| function |"
  rule="|---|"
  for side in $sides; do header="$header side $side |"; rule="$rule---|"; done
  echo "$header"
  echo "$rule"
  for side in $sides; do
    seeds=$(field seeds "$work/native.$side.txt")
    awk -v side="$side" -v s="$seeds" '{ printf "%s %s %.3f\n", $1, side, $3 / s }' "$work/l3.$side.functions"
  done | awk -v sides="$sides" '
      { value[$1, $2] = $3; if (!($1 in seen)) { seen[$1] = 1; order[++count] = $1 } }
      END { split(sides, list, " ")
            for (k = 1; k <= count; k++) {
              line = "| " order[k] " |"; shown = 0
              for (j = 1; j in list; j++) { v = value[order[k], list[j]]; line = line " " (v == "" ? "0" : v) " |"; if (v >= 0.01) shown = 1 }
              if (shown) print line } }' | sort -t'|' -k"$lastColumn" -g -r
  if [ -n "$sweep" ]; then
    echo
    echo "Lines from memory per node with a last-level cache of other sizes (16-way): the size at which every line is fetched about once is what the seeds' order needs."
    echo
    header="| last level |"
    rule="|---|"
    for side in $sides; do header="$header side $side |"; rule="$rule---|"; done
    echo "$header"
    echo "$rule"
    for mb in $sweep $((l3Size / 1048576)); do
      row="| $mb MB |"
      for side in $sides; do
        name="sweep$mb.$side"
        [ -f "$work/$name.out" ] || name="l3.$side"
        nodes=$(field nodes "$work/native.$side.txt")
        row="$row $(perFunction "$work/$name.out" | awk -v n="$nodes" '{ lines += $3 } END { printf "%.3f", lines / n }') |"
      done
      echo "$row"
    done | sort -t'|' -k2 -g
  fi
  echo
  chase=$(field line_chase_ns "$work/lines.txt")
  stream=$(field line_stream_ns "$work/lines.txt")
  echo "One line from memory here: ${chase} ns alone (a chase of dependent loads over 512 MB), ${stream} ns in a stream."
  awk -v chase="$chase" 'NR == 1 { s1 = $1; t1 = $4; l1 = $5 / $2 } END {
      s2 = $1; t2 = $4; l2 = $5 / $2
      if (NR < 2 || l2 == l1) exit
      c = (t2 - t1) / (l2 - l1)
      printf "From side %s to %s: time per node %.2fx; lines from memory per node in the passes of the seeds %.3f -> %.3f (%.2fx, +%.3f a node); ", s1, s2, t2 / t1, l1, l2, l2 / l1, l2 - l1
      printf "if the extra lines make the whole difference in time, each costs %.0f ns, %.2f times a line fetched alone.\n", c, c / chase }' \
    "$work/summary.txt.$$"
} >"$report"
rm -f "$work/summary.txt.$$"
cat "$report"
