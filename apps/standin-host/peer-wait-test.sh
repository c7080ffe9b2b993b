#!/usr/bin/env bash
# ctest: scripts/run.sh's wait for a peer (scripts/peer-wait.sh). A peer that prints its ready line
# passes silently; one that does not gets a report of what the run waited for and how long,
# whether the peer still runs or how it ended (exit code or signal), and the end of each of its
# outputs, the last 20 lines, with the program it ran on and, for a missing package, where the
# packages come from. A peer that ends is reported at once, not at the end of the bound.
#   peer-wait-test.sh PROJECT_ROOT
set -uo pipefail
source "$1/scripts/peer-wait.sh"
source "$1/apps/standin-host/expect-lines.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

# expect NAME PEER_COMMAND BOUND CODE PATTERN...: starts PEER_COMMAND as the peer, waits at most
# BOUND seconds for "^READY ", and wants the return CODE and a report in which each extended grep
# PATTERN matches a line (a PATTERN starting with ! must match none). A variable `program` set for
# the call is handed on as the program the peer runs on.
expect () {
  local name="$1" command="$2" bound="$3" want="$4"
  shift 4
  : >"$work/out"
  : >"$work/err"
  bash -c "$command" >"$work/out" 2>"$work/err" &
  local peer=$!
  local code=0
  wait_for_peer "the test peer" "$peer" "$work/out" "$work/err" "^READY " "$bound" \
    "its line READY on its standard output" ${program:+"$program"} 2>"$work/report" || code=$?
  kill "$peer" 2>/dev/null
  wait "$peer" 2>/dev/null
  outcome_as_wanted "peer-wait-test: $name: the wait" "$code" "$want" "$work/report" "$@" || status=1
}

expect "ready at once" 'echo READY 443; exec sleep 60' 30 0 '!.'
expect "ready after other lines" 'echo starting; echo "not READY yet" >&2; echo READY 443; exec sleep 60' 30 0 '!.'
# A peer that ends is reported as soon as it has ended: the bound of these cases (300 s) is far
# beyond what they take, so a wait that went on after the peer ended would show as a wait of
# 300 s, where even a busy machine reports within a minute.
soon='waited ([0-9]|[1-5][0-9]) s \(at most 300 s\)'
expect "exits with a code" \
  'echo listening soon; for i in $(seq 25); do echo "line $i" >&2; done; exit 3' 300 1 \
  "^run: the test peer did not start: the run $soon for its line READY on its standard output\$" \
  '^run: the test peer \(process [0-9]+\) exited with code 3$' \
  '^run: the end of its standard output \(lines in all: 1\):$' '^  \| listening soon$' \
  '^run: the end of its standard error \(lines in all: 25\):$' '^  \| line 6$' '^  \| line 25$' '!^  \| line 5$' \
  '!still runs' '!ran on' '!module'
expect "READY only on standard error" 'echo "READY 443" >&2; exit 0' 300 1 "$soon" \
  '^run: the test peer \(process [0-9]+\) exited with code 0$' '^run: its standard output is empty$' '^  \| READY 443$'
program=/opt/broken/bin/node expect "ended by a signal" 'ulimit -c 0; echo "about to fall" >&2; kill -SEGV $$' 300 1 "$soon" \
  '^run: the test peer \(process [0-9]+\) ended by signal SEGV \(status 139\)$' '^  \| about to fall$' \
  '^run: the test peer ran on /opt/broken/bin/node$' '!exited with code'
program=node expect "a package missing" \
  'echo "Error: Cannot find module '"'"'express'"'"'" >&2; exit 1' 300 1 "$soon" \
  '^run: the test peer \(process [0-9]+\) exited with code 1$' '^run: the test peer ran on node$' \
  "^run: a module the peer needs is missing: scripts/setup.sh installs the peers' npm packages \(tests/peers/node_modules\)\$"
# A peer that neither prints the line nor ends: the bound (1 s here) ends the wait.
expect "never ready" 'echo "still loading" >&2; exec sleep 60' 1 1 \
  '^run: the test peer did not start: the run waited [0-9]+ s \(at most 1 s\)' \
  '^run: the test peer \(process [0-9]+\) still runs$' '^  \| still loading$' '!exited|signal'
exit $status
