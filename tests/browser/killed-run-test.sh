#!/usr/bin/env bash
# ctest: a scripts/run.sh whose stand-in host is killed (SIGKILL) once its browser shows a page
# leaves nothing in the user's TMPDIR (a listing before and after, once its browser's processes have
# ended) and ends with the host's status (137: killed). Its browser's short temporary folder in /tmp
# is left, as by any killed host, to the next start of a browser. Skips (77) without
# /usr/bin/chromium.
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

# The run's browser (its profile is in the run's folder, inside the user's TMPDIR) once it shows a
# page: a renderer runs in its process group.
browser=""
deadline=$((SECONDS + 120))
while ((SECONDS < deadline)); do
  for cmdline in /proc/[0-9]*/cmdline; do
    # Chromium rewrites its command line as one text, its words separated by spaces.
    words=" $(tr '\0' ' ' 2>/dev/null <"$cmdline") " || continue
    if [[ "$words" == *" --user-data-dir=$user_tmp/"* && "$words" != *" --type="* ]]; then
      pid="${cmdline#/proc/}"
      pid="${pid%/cmdline}"
      pgrep -g "$pid" -f -- '--type=renderer' >/dev/null && browser="$pid" && break 2
    fi
  done
  kill -0 "$run" 2>/dev/null || { show_run; fail "the run ended before its browser showed a page"; }
  sleep 0.1
done
[[ -n "$browser" ]] || { kill -9 "$run"; show_run; fail "no browser of the run showed a page within 120 s"; }
host="$(ps -o ppid= -p "$browser" | tr -d ' ')"
[[ "$(readlink "/proc/$host/exe")" == */corvanta_standin ]] || fail "the browser's parent $host is not the host"
# The browser's short temporary folder, which this test removes itself at its end.
short="$(tr '\0' '\n' <"/proc/$browser/environ" | sed -n 's/^TMPDIR=//p')"

kill -9 "$host"
code=0
wait "$run" || code=$?
# The browser, left without its host, ends: it is given at most a minute.
deadline=$((SECONDS + 60))
while ((SECONDS < deadline)); do
  pgrep -g "$browser" >/dev/null || break
  sleep 0.1
done
pgrep -g "$browser" >/dev/null && fail "the browser's processes still run a minute after the run ended"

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
