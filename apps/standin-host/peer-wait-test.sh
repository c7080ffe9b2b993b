#!/usr/bin/env bash
# ctest: scripts/run.sh's wait for a peer (scripts/peer-wait.sh). A peer that prints its ready line
# passes silently; one that does not gets a report of what the run waited for and how long,
# whether the peer still runs or how it ended (exit code or signal), and the end of each of its
# outputs, the last 20 lines.
#   peer-wait-test.sh PROJECT_ROOT
set -uo pipefail
source "$1/scripts/peer-wait.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

# expect NAME PEER_COMMAND BOUND CODE PATTERN...: starts PEER_COMMAND as the peer, waits at most
# BOUND seconds for "^READY ", and wants the return CODE and a report in which each extended grep
# PATTERN matches a line (a PATTERN starting with ! must match none).
expect () {
  local name="$1" command="$2" bound="$3" want="$4"
  shift 4
  : >"$work/out"
  : >"$work/err"
  bash -c "$command" >"$work/out" 2>"$work/err" &
  local peer=$!
  local code=0
  wait_for_peer "the test peer" "$peer" "$work/out" "$work/err" "^READY " "$bound" \
    "its line READY on its standard output" 2>"$work/report" || code=$?
  kill "$peer" 2>/dev/null
  wait "$peer" 2>/dev/null
  local failed=0 pattern
  [[ $code -eq $want ]] || failed=1
  for pattern in "$@"; do
    if [[ "$pattern" == '!'* ]]; then
      ! grep -qE -- "${pattern#!}" "$work/report" || failed=1
    else
      grep -qE -- "$pattern" "$work/report" || failed=1
    fi
  done
  if ((failed)); then
    echo "peer-wait-test: $name: returned $code (wanted $want); wanted the patterns $*; the report:" >&2
    sed 's/^/  > /' "$work/report" >&2
    status=1
  fi
}

expect "ready at once" 'echo READY 443; exec sleep 60' 30 0 '!.'
expect "ready after other lines" 'echo starting; echo "not READY yet" >&2; echo READY 443; exec sleep 60' 30 0 '!.'
expect "exits with a code" \
  'echo listening soon; for i in $(seq 25); do echo "line $i" >&2; done; exit 3' 30 1 \
  '^run: the test peer did not start: the run waited [0-9]+ s \(at most 30 s\) for its line READY on its standard output$' \
  '^run: the test peer \(process [0-9]+\) exited with code 3$' \
  '^run: the end of its standard output \(lines in all: 1\):$' '^  \| listening soon$' \
  '^run: the end of its standard error \(lines in all: 25\):$' '^  \| line 6$' '^  \| line 25$' '!^  \| line 5$' \
  '!still runs'
expect "READY only on standard error" 'echo "READY 443" >&2; exit 0' 30 1 \
  '^run: the test peer \(process [0-9]+\) exited with code 0$' '^run: its standard output is empty$' '^  \| READY 443$'
expect "ended by a signal" 'echo "about to fall" >&2; kill -KILL $$' 30 1 \
  '^run: the test peer \(process [0-9]+\) ended by signal KILL \(status 137\)$' '^  \| about to fall$' '!exited with code'
# A peer that neither prints the line nor ends: the bound (1 s here) ends the wait.
expect "never ready" 'echo "still loading" >&2; exec sleep 60' 1 1 \
  '^run: the test peer did not start: the run waited [0-9]+ s \(at most 1 s\)' \
  '^run: the test peer \(process [0-9]+\) still runs$' '^  \| still loading$' '!exited|signal'
exit $status
