# Sourced by the scripts that send SIGINT to octave-cli while a module runs.
#
# A SIGINT that reaches octave-cli before the module runs tests nothing and
# is not harmless. In Octave's own code, interpreted or built-in, it ends
# --eval at once with status 1 and no message (try/catch does not catch
# it); in the first tenth of a second or so of Octave's start it can crash
# Octave, corrupt its heap or leave it hung until it is killed. So a script
# sends it only once Octave has said, after its setup, that it is about to
# call the module, and the process has mapped the module's file (it has
# loaded the module to call it); then a moment later. Every wait is bounded
# by the clock, not by a count of sleeps, which a loaded machine stretches.

# The scripts run octave-cli under `timeout -s KILL` this many seconds.
interrupt_session_limit=120
# Seconds a call may take to end after SIGINT.
interrupt_end_limit=10
# Seconds from the start of octave-cli for it to reach the call: all the
# session's bound leaves after the interrupt's own time.
interrupt_reach_limit=$((interrupt_session_limit - interrupt_end_limit - 5))

# await_text FILE PATTERN DEADLINE SESSION: true once FILE holds a line
# matching the grep pattern PATTERN; false once $SECONDS reaches DEADLINE or
# the process SESSION has ended without it.
await_text() {
  local file=$1 pattern=$2 deadline=$3 session=$4
  while ! grep -q -- "$pattern" "$file" 2>/dev/null; do
    if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$session" 2>/dev/null; then
      grep -q -- "$pattern" "$file" 2>/dev/null
      return
    fi
    sleep 0.05
  done
}

# await_mapped PID MODULE DEADLINE: true once process PID has mapped the
# file MODULE.mex; false once $SECONDS reaches DEADLINE or PID has ended.
await_mapped() {
  local pid=$1 module=$2 deadline=$3
  until grep -q -- "/$module\.mex\$" "/proc/$pid/maps" 2>/dev/null; do
    if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$pid" 2>/dev/null; then
      return 1
    fi
    sleep 0.05
  done
}
