#!/usr/bin/env bash
# ctest: a scripts/run.sh whose stand-in host is killed (SIGKILL) once its browser shows a page
# ends its browser's processes before it ends itself, leaves nothing in the user's TMPDIR (a listing
# before and after) and ends with the host's status (137: killed). The browser is held stopped from
# just before its host is killed: it cannot end by itself when its pipe closes, so only the run can
# end it, and a run that does not is caught every time, not only when the browser is slow. Its
# browser's short temporary folder in /tmp is left, as by any killed host, to the next start of a
# browser. Skips (77) without /usr/bin/chromium.
#   killed-run-test.sh PROJECT_ROOT      (BUILD_DIR names the build folder)
set -uo pipefail
root="$1"
fail () { echo "killed-run-test: $*" >&2; exit 1; }
[[ -x /usr/bin/chromium ]] || { echo "killed-run-test: /usr/bin/chromium is not installed"; exit 77; }
case_folder="$(mktemp -d)"
trap 'rm -rf "$case_folder"' EXIT
user_tmp="$case_folder/user-tmp"  # the TMPDIR of the user who starts the run
mkdir -m 700 "$user_tmp"
before="$(ls -A "$user_tmp")"

# The bound is a last resort only: the run's host ends itself after 60 s.
TMPDIR="$user_tmp" SESSION_DIR="$case_folder/pictures" ENGINE=chromium timeout -s KILL 300 "$root/scripts/run.sh" --no-setup >"$case_folder/run.out" 2>&1 &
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

# The run's browser once it shows a page: a renderer runs in its process group.
host=""
browser=""
shown=0
deadline=$((SECONDS + 120))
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
  kill -9 "$run"
  show_run
  fail "no browser of the run showed a page within 120 s (host: ${host:-not found}, browser: ${browser:-not found})"
fi
[[ "$(readlink "/proc/$host/exe")" == */corvanta_standin ]] || fail "the browser's parent $host is not the host"
# The browser's short temporary folder, which this test removes itself at its end.
short="$(tr '\0' '\n' <"/proc/$browser/environ" | sed -n 's/^TMPDIR=//p')"

# Held where it is, the browser ends only when the run ends it.
kill -STOP -- "-$browser"
kill -9 "$host"
code=0
wait "$run" || code=$?
# Where the machine refuses the run its PID namespace, the run says so and a killed host's browser
# ends only by itself, once it sees its pipe closed: nothing here to hold the run to.
if grep -q '^run: this machine refuses the session a PID namespace' "$case_folder/run.out"; then
  kill -KILL -- "-$browser" 2>/dev/null
  [[ "$short" == /tmp/standin-browser-tmp-* ]] && rm -rf "$short"
  echo "killed-run-test: this machine refuses the run a PID namespace (scripts/run.sh said so)"
  exit 77
fi
if kill -0 -- "-$browser" 2>/dev/null; then
  left="$(pgrep -g "$browser" | wc -l)"
  kill -KILL -- "-$browser"
  fail "$left processes of the browser outlived the run that started it"
fi

[[ "$short" == /tmp/standin-browser-tmp-* ]] && rm -rf "$short"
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
