#!/usr/bin/env bash
# Ctrl-C stops a smoother that was asked for a million sweeps, and a
# multilevel cycle and a multilevel solve whose levels ask for as many:
# octave-cli gets SIGINT
# while the module runs, and the call ends with <module>:interrupted within
# a few seconds, leaving Octave running.
# Usage: interrupt_smoothers.sh MODULE_FOLDER
set -u
modules=${1:?folder of the built modules}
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
  timeout -s KILL 120 octave-cli --no-history --no-gui --norc --path "$modules" --eval "
    A = gallery('poisson', 300); b = ones(90000, 1);
    $prepare
    disp('calling'); fflush(stdout);
    started = tic();
    try
      $run
      disp('not interrupted');
    catch failure
      printf('%s after %.1f s\n', failure.identifier, toc(started));
    end
    disp('still running');" >"$out" 2>&1 &
  pid=$!
  for _ in $(seq 1 200); do
    grep -q calling "$out" && break
    sleep 0.1
  done
  sleep 1
  kill -INT "$pid"
  wait "$pid"
  if grep -q "^$module:interrupted after" "$out" && grep -q "still running" "$out"; then
    echo "ok: $(grep interrupted "$out")"
  else
    echo "FAIL: $module was not interrupted:"; cat "$out"
    status=1
  fi
done
exit $status
