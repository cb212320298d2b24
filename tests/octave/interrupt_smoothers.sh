#!/usr/bin/env bash
# Ctrl-C stops a smoother that was asked for a million sweeps, and a
# multilevel cycle and a multilevel solve whose levels ask for as many:
# octave-cli gets SIGINT while the module runs, and the call ends with
# <module>:interrupted within a few seconds, leaving Octave running.
# Usage: interrupt_smoothers.sh MODULE_FOLDER
set -u
modules=${1:?folder of the built modules}
source "$(dirname "$0")/interrupt_session.sh"
status=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for module in symmetricGaussSeidel l1Jacobi multilevelCycle multilevelSolve; do
  out="$scratch/$module.out"
  if [ "$module" = multilevelCycle ] || [ "$module" = multilevelSolve ]; then
    # The hierarchy's levels as amgSetup makes them, each of a million sweeps.
    prepare="H = amgSetup(A, 'coarsest', 2000); [H.options] = deal(setfield(H(1).options, 'sweeps', 1e6));"
    if [ "$module" = multilevelCycle ]; then
      run="multilevelCycle(H, b);"
    else
      run="multilevelSolve(H, b, zeros(size(b)), 1e-8, 100);"
    fi
  else
    prepare=""
    run="$module(A, b, b, 1e6);"
  fi
  launched=$SECONDS
  timeout -s KILL "$interrupt_session_limit" octave-cli --no-history --no-gui --norc --path "$modules" --eval "
    A = gallery('poisson', 300); b = ones(90000, 1);
    $prepare
    printf('calling %d\n', getpid()); fflush(stdout);
    started = tic();
    try
      $run
      disp('not interrupted');
    catch failure
      printf('%s after %.1f s\n', failure.identifier, toc(started));
    end
    disp('still running');" >"$out" 2>&1 &
  session=$!
  reach=$((launched + interrupt_reach_limit))
  if ! await_text "$out" '^calling ' "$reach" "$session"; then
    echo "FAIL: $module: octave-cli did not reach the call (it ended, or took over $interrupt_reach_limit s; no SIGINT sent):"
    wait "$session" 2>/dev/null; cat "$out"; status=1; continue
  fi
  octave=$(sed -n 's/^calling \([0-9]*\)$/\1/p' "$out")
  if ! await_mapped "$octave" "$module" "$reach"; then
    echo "FAIL: $module: octave-cli did not load $module.mex (it ended, or took over $interrupt_reach_limit s; no SIGINT sent):"
    wait "$session" 2>/dev/null; cat "$out"; status=1; continue
  fi
  sleep 1  # well inside the call
  kill -INT "$octave"
  if ! await_text "$out" 'still running' $((SECONDS + interrupt_end_limit)) "$session"; then
    if kill -0 "$session" 2>/dev/null; then
      echo "FAIL: $module: the call did not end within $interrupt_end_limit s of SIGINT:"
      kill -KILL "$octave"
    else
      echo "FAIL: $module: octave-cli ended without going on after the call:"
    fi
    wait "$session" 2>/dev/null; cat "$out"; status=1; continue
  fi
  wait "$session"
  if grep -q "^$module:interrupted after" "$out"; then
    echo "ok: $(grep interrupted "$out")"
  else
    echo "FAIL: $module was not interrupted:"; cat "$out"
    status=1
  fi
done
exit $status
