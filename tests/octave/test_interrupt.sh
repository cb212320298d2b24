#!/usr/bin/env bash
# Ctrl-C in octave-cli during long Korvane calls: each call must end within a
# second of the SIGINT with Korvane:interrupted, and the same session must
# then run a valid call correctly. Two rounds, so that an interrupt that
# lingers in the host's state shows in the second.
# Usage: test_interrupt.sh MODULE_FOLDER TEST_FOLDER
set -u
modules=${1:?usage: test_interrupt.sh MODULE_FOLDER TEST_FOLDER}
tests=${2:?usage: test_interrupt.sh MODULE_FOLDER TEST_FOLDER}
rounds=2
source "$(dirname "$0")/interrupt_session.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The calls would run for minutes: SIGKILL bounds the whole session.
launched=$SECONDS
timeout -s KILL "$interrupt_session_limit" octave-cli --no-history --no-gui --norc --path "$modules" --path "$tests" \
  --eval "interruptedSession('$work', $rounds)" > "$work/output" 2>&1 &
session=$!
reach=$((launched + interrupt_reach_limit))
status=0
for round in $(seq 1 $rounds); do
  if ! await_text "$work/started$round" . "$reach" "$session"; then
    echo "FAIL: round $round: the call never started (octave-cli ended, or took over $interrupt_reach_limit s)"; status=1; break
  fi
  octave=$(head -n 1 "$work/started$round")
  if ! await_mapped "$octave" Korvane "$reach"; then
    echo "FAIL: round $round: octave-cli did not load Korvane.mex (it ended, or took over $interrupt_reach_limit s)"; status=1; break
  fi
  sleep 0.5  # well inside the call
  sent=$(date +%s.%N)
  kill -INT "$octave"
  if ! await_text "$work/ended$round" . $((SECONDS + interrupt_end_limit)) "$session"; then
    echo "FAIL: round $round: the call did not end within $interrupt_end_limit s of SIGINT"; status=1
    kill -KILL "$octave" 2>/dev/null
    break
  fi
  read -r ended identifier < "$work/ended$round"
  latency=$(awk -v ended="$ended" -v sent="$sent" 'BEGIN { printf "%.3f", ended - sent }')
  echo "round $round: $identifier, $latency s after SIGINT"
  if [ "$identifier" != "Korvane:interrupted" ]; then
    echo "FAIL: round $round: expected Korvane:interrupted"; status=1
  fi
  if ! awk -v latency="$latency" 'BEGIN { exit !(latency < 1) }'; then
    echo "FAIL: round $round: the call ended $latency s after SIGINT, not within a second"; status=1
  fi
done
wait "$session" 2>/dev/null
exit_status=$?
cat "$work/output"
if [ "$exit_status" -ne 0 ]; then
  echo "FAIL: octave-cli exited with status $exit_status"; status=1
fi
if ! grep -q "the session went on" "$work/output"; then
  echo "FAIL: the session did not run its valid call"; status=1
fi
exit $status
