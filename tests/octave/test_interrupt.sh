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
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The calls would run for minutes: SIGKILL bounds the whole session.
timeout -s KILL 120 octave-cli --no-history --no-gui --norc --path "$modules" --path "$tests" \
  --eval "interruptedSession('$work', $rounds)" > "$work/output" 2>&1 &
session=$!
# Waits up to $2 seconds for file $1; false if it never comes.
await() {
  for _ in $(seq 1 $(($2 * 20))); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
status=0
for round in $(seq 1 $rounds); do
  if ! await "$work/started$round" 60; then
    echo "FAIL: round $round: the call never started"; status=1; break
  fi
  octave=$(head -n 1 "$work/started$round")
  sleep 0.5  # well inside the call
  sent=$(date +%s.%N)
  kill -INT "$octave"
  if ! await "$work/ended$round" 10; then
    echo "FAIL: round $round: the call did not end within 10 s of SIGINT"; status=1; break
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
wait "$session"
exit_status=$?
cat "$work/output"
if [ "$exit_status" -ne 0 ]; then
  echo "FAIL: octave-cli exited with status $exit_status"; status=1
fi
if ! grep -q "the session went on" "$work/output"; then
  echo "FAIL: the session did not run its valid call"; status=1
fi
exit $status
