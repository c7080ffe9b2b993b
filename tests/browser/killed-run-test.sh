#!/usr/bin/env bash
# ctest: a scripts/run.sh whose stand-in host is killed (SIGKILL) once its browser shows a page
# ends its browser's processes before it ends itself, leaves nothing in the user's TMPDIR (a listing
# before and after) and ends with the host's status (137: killed).
# A browser whose host was killed also ends by itself once it sees its pipe closed, so the effect
# alone would pass a run that leaves its browser to chance: the mechanism is checked too. The run's
# PID namespace ends every process in it when the session ends, and the browser must be in it: in
# the host's PID namespace, not in the test's. The browser's group is held stopped (SIGSTOP) from
# just before its host is killed, so that it cannot end by itself: in the namespace its new parent
# is the namespace's first process, in another group of the same session, so the group is not
# orphaned and stays stopped until the namespace ends it. (Without the namespace its new parent
# would be outside the session: the kernel sends an orphaned group with stopped members SIGHUP and
# SIGCONT, and the browser ends itself a second later; the hold alone shows nothing there.)
# Skips (77) where the machine refuses the run its PID namespace (the run says so), and without
# /usr/bin/chromium. On every way out the test ends what is left of the run, the browser's group
# included, and waits for it, so that a failing case leaves nothing running and nothing in its
# TMPDIR. The browser's short temporary folder in /tmp, which a killed host leaves to the next
# start of a browser, is removed here.
#   killed-run-test.sh PROJECT_ROOT      (BUILD_DIR names the build folder)
set -uo pipefail
root="$1"
fail () { echo "killed-run-test: $*" >&2; exit 1; }
[[ -x /usr/bin/chromium ]] || { echo "killed-run-test: /usr/bin/chromium is not installed"; exit 77; }
case_folder="$(mktemp -d)"
user_tmp="$case_folder/user-tmp"  # the TMPDIR of the user who starts the run
mkdir -m 700 "$user_tmp"
before="$(ls -A "$user_tmp")"
run=""
browser=""
short=""

# What is left of the run (nothing once it has ended as it should): its process group (timeout puts
# itself, the run and all the run starts in a group of its own) and its browser's group, killed and
# waited for (at most a minute, a last resort), before the case's folders go.
end_run () {
  local group groups=()
  [[ -n "$run" ]] && groups+=("$run")
  [[ -n "$browser" ]] && groups+=("$browser")
  for group in "${groups[@]}"; do
    kill -KILL -- "-$group" 2>/dev/null
  done
  [[ -n "$run" ]] && wait "$run" 2>/dev/null
  local deadline=$((SECONDS + 60))
  for group in "${groups[@]}"; do
    while pgrep -g "$group" >/dev/null && ((SECONDS < deadline)); do
      kill -KILL -- "-$group" 2>/dev/null
      sleep 0.1
    done
  done
  [[ "$short" == /tmp/standin-browser-tmp-* ]] && rm -rf "$short"
  rm -rf "$case_folder"
}
trap 'end_run 2>/dev/null' EXIT

# The bound is the run's own; the run's host ends itself after 60 s. No session of its own
# (setsid): the run then keeps the scheduling group (autogroup) of the test's session, and so its
# share of a crowded machine.
run_bound=300
TMPDIR="$user_tmp" SESSION_DIR="$case_folder/pictures" ENGINE=chromium \
  timeout -s KILL "$run_bound" "$root/scripts/run.sh" --no-setup >"$case_folder/run.out" 2>&1 &
run=$!
show_run () { sed 's/^/  > /' "$case_folder/run.out" >&2; }

# The processes below the run, level by level from the run's own: one pgrep a level, never a process
# per entry of /proc, so that the search stays quick on a machine with hundreds of processes.
descendants () {
  local level="$1"
  while level="$(pgrep -d, -P "$level")"; do
    echo "${level//,/ }"
  done
}
# The run's host (its name is cut to 15 characters in comm), once it runs.
find_host () {
  local pid name
  for pid in $(descendants "$run"); do
    { read -r name <"/proc/$pid/comm"; } 2>/dev/null || continue
    [[ "$name" == corvanta_standi* ]] && echo "$pid" && return 0
  done
  return 1
}
# The host's browser (its main process: its profile is in the run's folder, inside the user's
# TMPDIR), once it runs.
find_browser () {
  local pid words
  for pid in $(pgrep -P "$host"); do
    # Chromium rewrites its command line as one text, its words separated by spaces.
    { mapfile -d '' -t words <"/proc/$pid/cmdline"; } 2>/dev/null || continue
    words=" ${words[*]} "
    [[ "$words" == *" --user-data-dir=$user_tmp/"* && "$words" != *" --type="* ]] && echo "$pid" && return 0
  done
  return 1
}

# The run's browser once it shows a page: a renderer runs in its process group. Sign-in included,
# the run may take its whole bound to get there on a crowded machine.
host=""
shown=0
deadline=$((SECONDS + run_bound))
while ((SECONDS < deadline)); do
  [[ -n "$host" ]] || host="$(find_host)"
  if [[ -n "$host" ]]; then
    browser="$(find_browser)"
    [[ -n "$browser" ]] && pgrep -g "$browser" -f -- '--type=renderer' >/dev/null && shown=1 && break
  fi
  kill -0 "$run" 2>/dev/null || { show_run; fail "the run ended before its browser showed a page"; }
  sleep 0.1
done
if ((!shown)); then
  show_run
  fail "no browser of the run showed a page within the run's $run_bound s (host: ${host:-not found}, browser: ${browser:-not found})"
fi
[[ "$(readlink "/proc/$host/exe")" == */corvanta_standin ]] || fail "the browser's parent $host is not the host"
# The browser's short temporary folder, which this test removes itself at its end.
short="$(tr '\0' '\n' <"/proc/$browser/environ" | sed -n 's/^TMPDIR=//p')"
# Where the machine refuses the run its PID namespace, the run says so and a killed host's browser
# ends only by itself, once it sees its pipe closed: nothing here to hold the run to.
if grep -q '^run: this machine refuses the session a PID namespace' "$case_folder/run.out"; then
  echo "killed-run-test: this machine refuses the run a PID namespace (scripts/run.sh said so)"
  exit 77
fi
# The mechanism: the browser is in the run's PID namespace (its host's), not in the test's.
ours="$(readlink /proc/$$/ns/pid)"
theirs="$(readlink "/proc/$browser/ns/pid")"
hosts="$(readlink "/proc/$host/ns/pid")"
if [[ -z "$theirs" || "$theirs" == "$ours" || "$theirs" != "$hosts" ]]; then
  show_run
  fail "the browser is not in a PID namespace of the run's own (browser: ${theirs:-unknown}, host: ${hosts:-unknown}, this test: $ours)"
fi

# Held where it is, the browser ends only when the run's namespace ends.
kill -STOP -- "-$browser"
kill -9 "$host"
code=0
wait "$run" || code=$?
if kill -0 -- "-$browser" 2>/dev/null; then
  fail "$(pgrep -g "$browser" | wc -l) processes of the browser outlived the run that started it"
fi

after="$(ls -A "$user_tmp")"
status=0
if [[ "$after" != "$before" ]]; then
  echo "killed-run-test: the run left in the user's TMPDIR:" >&2
  (cd "$user_tmp" && find . | head -n 40 | sed 's/^/  /') >&2
  status=1
fi
if [[ $code -ne 137 ]]; then
  echo "killed-run-test: the run ended with $code, not 137 (its host was killed)" >&2
  show_run
  status=1
fi
exit "$status"
