# Sourced by scripts/run.sh inside its network namespace: waits for a peer that the same shell
# started in the background to print its ready line. When the peer does not, it says what is
# known, so that a run that ends there shows why: what it waited for and how long, whether the
# peer still runs or how it ended, and the last lines of its output.
#   wait_for_peer NAME PID OUT ERR PATTERN SECONDS WHAT [PROGRAM]
# NAME names the peer in the messages; PID is the background job's process; OUT and ERR are the
# files its standard output and error go to; PATTERN is the ready line (a grep pattern) looked for
# in OUT; SECONDS bounds the wait; WHAT tells, for the message, what the run waits for; PROGRAM,
# when given, is the program the peer runs on (the Node.js that ran), named in the report since a
# broken one ends the peer before it says anything of its own.
# Returns 0 once the line is there, 1 after the report (on standard error) otherwise.
wait_for_peer () {
  local name="$1" pid="$2" out="$3" err="$4" pattern="$5" bound="$6" what="$7" program="${8:-}"
  local started=$SECONDS
  local deadline=$((SECONDS + bound))
  until grep -q -- "$pattern" "$out" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.1
  done
  grep -q -- "$pattern" "$out" 2>/dev/null && return 0

  {
    echo "run: $name did not start: the run waited $((SECONDS - started)) s (at most $bound s) for $what"
    if kill -0 "$pid" 2>/dev/null; then
      echo "run: $name (process $pid) still runs"
    else
      local code=0
      wait "$pid" 2>/dev/null || code=$?
      # The shell gives a process ended by a signal as 128 plus the signal's number.
      if [ "$code" -gt 128 ] && kill -l $((code - 128)) >/dev/null 2>&1; then
        echo "run: $name (process $pid) ended by signal $(kill -l $((code - 128))) (status $code)"
      else
        echo "run: $name (process $pid) exited with code $code"
      fi
    fi
    [ -n "$program" ] && echo "run: $name ran on $program"
    # Node's word for a package that is not installed: the peers' packages come with the set-up.
    if grep -q "Cannot find module" "$err" 2>/dev/null; then
      echo "run: a module the peer needs is missing: scripts/setup.sh installs the peers' npm packages (tests/peers/node_modules)"
    fi
    local stream file
    for stream in output error; do
      file="$out"
      [ "$stream" = error ] && file="$err"
      if [ -s "$file" ]; then
        echo "run: the end of its standard $stream (lines in all: $(wc -l <"$file")):"
        tail -n 20 "$file" | sed 's/^/  | /'
      else
        echo "run: its standard $stream is empty"
      fi
    done
  } >&2
  return 1
}
