#!/usr/bin/env bash
# ctest: sessions (through scripts/run.sh) whose processes end under them. The test reads the host's
# lines as they come and acts on them, so a host that kept its lines back fails here.
#  - The browser (Chromium) is killed while a dialog block waits for its page (in a step, or for
#    the page to close the dialog), while the sign-out waits for the page's answer, or while
#    issues-from-views waits for the issue page to list again: the session ends with code 1 long
#    before the bounds (300 s; the sign-out's 60 s, issues-from-views' 120 s), naming the step
#    and the signal.
#  - The host itself is killed (as a time-out cuts it) while it waits: every line it wrote before
#    is in the run's output.
#   session-ends-test.sh PROJECT_ROOT      (BUILD_DIR names the build folder)
set -uo pipefail
root="$1"
source "$root/apps/standin-host/timed-lines.sh"
work="$(mktemp -d)"
trap 'rm -rf "$timed" "$work"' EXIT
status=0
fail () { echo "session-ends-test: $case: $*; the output:" >&2; sed 's/^/  | /' "$timed" >&2; status=1; }

# start_run ENGINE SCRIPT: scripts/run.sh with that user script, its output read through $out.
start_run () {
  : >"$timed"
  exec {out}< <(ENGINE="$1" SESSION_DIR="$work/pictures" "$root/scripts/run.sh" --no-setup --script "$2" 2>&1)
  runner=$!
}
# read_until PATTERN COUNT BOUND: keeps the run's lines (with their times) until the COUNT-th line
# matching PATTERN (none: to the end), at most BOUND seconds; false at the end of the output or of
# the bound.
read_until () {
  local seen=0 line deadline=$((SECONDS + $3))
  while ((SECONDS < deadline)) && IFS= read -r -t $((deadline - SECONDS)) -u "$out" line; do
    printf '%s %s\n' "$EPOCHREALTIME" "$line" >>"$timed"
    [[ -n "$1" && "$line" =~ $1 ]] && ((++seen >= $2)) && return 0
  done
  return 1
}
# end_run: the rest of the run's lines (at most 200 s) and its code in $code.
end_run () {
  read_until '' 1 200
  exec {out}<&-
  wait "$runner"
  code=$?
}
# A process of the run, by the start of its name (the kernel keeps 15 characters): the first found
# among the run's descendants whose parent has another name.
process_of_run () {
  local stat pid ppid name line rest
  declare -A parent=() comm=()
  for stat in /proc/[0-9]*/stat; do
    # "pid (name) state ppid ...": the name may hold spaces and parentheses, so it ends at the last ")".
    read -r line 2>/dev/null <"$stat" || continue
    pid="${line%% *}"
    name="${line#*(}"
    name="${name%)*}"
    rest="${line##*) }"
    read -r _ ppid _ <<<"$rest"
    parent[$pid]="$ppid"
    comm[$pid]="$name"
  done
  for pid in "${!comm[@]}"; do
    [[ "${comm[$pid]}" == "$1"* && "${comm[${parent[$pid]}]:-}" != "$1"* ]] || continue
    # One of the run's: the runner is among its forebears.
    ppid="$pid"
    while [[ -n "${parent[$ppid]:-}" && "$ppid" != "$runner" && "$ppid" != 1 ]]; do ppid="${parent[$ppid]}"; done
    [[ "$ppid" == "$runner" ]] && { echo "$pid"; return 0; }
  done
  return 1
}

# The browser killed while the session waits on its page: in a step of a dialog block (the page
# shows no state "never"), after the block's steps for the page to close the dialog (the second
# page ready is the dialog's: the block waits on it from then on), in the sign-out, whose answer
# the page holds back (its ACAPI.logout is replaced by one that never answers, so the call cannot
# end before the kill), or once issues-from-views has made its issues, for the issue page to list
# them, which it never does (its ApplyFilter does nothing). Each case: the steps after the sign-in
# and the issue page's "ready" (joined by |) @ the line at which the browser is killed @ that
# line's count @ the line wanted.
block_steps="page-run choose('Nordbau Engineering', 'Riverside Office Tower')|wait-for-page listed 60|click-point 6 -0.6 1.5|dialog 300|wait-for-page ready 60"
block_end="end-dialog|page-run document.getElementById('new-at-point').click()|wait-for dialogs-done 300|sign-out"
while IFS='@' read -r case steps kill_at count expected; do
  steps="${steps//BLOCK/$block_steps}"
  tr '|' '\n' <<<"choose-menu-item 32500 1|wait-for signed-in 120|wait-for-page ready 60|${steps//END/$block_end}" \
    >"$work/browser-script.txt"
  start_run chromium "$work/browser-script.txt"
  if ! read_until "$kill_at" "$count" 240; then
    fail "no line /$kill_at/ (number $count) within 240 s"
    end_run
    continue
  fi
  if ! browser="$(process_of_run chromium)"; then
    fail "no browser process among the run's"
    end_run
    continue
  fi
  kill -KILL "$browser"
  killed=$EPOCHREALTIME
  end_run
  ended="$(awk -v to="$expected" '{ line = substr($0, length($1) + 2) } line ~ to { print $1; exit }' "$timed")"
  took="$(awk -v a="$killed" -v b="${ended:-0}" 'BEGIN { printf "%d", b - a }')"
  if [[ $code -ne 1 || -z "$ended" ]] || ((took > 120)) || grep -q ' Signed out\.$' "$timed"; then
    fail "code $code (wanted 1), $([[ -n "$ended" ]] && echo "ended $took s after the kill" || echo "no line /$expected/") (wanted within 120 s), no later step"
  fi
done <<'CASES'
the browser killed while a step of a dialog block waits for its page@BLOCK|wait-for-page never 300|END@^The page .* is ready\.@2@^line 9 \(wait-for-page never 300\): the page can no longer answer: the browser was ended by signal 9 \(SIGKILL\) \(in the dialog "Create Issue", the block of line 7\)$
the browser killed while a dialog block waits for its page to close the dialog@BLOCK|END@^The page .* is ready\.@2@^line 7 \(dialog 300\): the dialog "Create Issue" can no longer be closed by its page: the browser was ended by signal 9 \(SIGKILL\)$
the browser killed while the sign-out waits for the page's answer@page-run window.ACAPI = {logout: () => new Promise(() => {})}|sign-out@^In the page: window\.ACAPI@1@^line 5 \(sign-out\): the page can no longer answer: the browser was ended by signal 9 \(SIGKILL\)$
the browser killed while issues-from-views waits for the issue page to list again@page-run choose('Nordbau Engineering', 'Riverside Office Tower')|wait-for-page listed 60|page-run window.ApplyFilter = () => {}|issues-from-views 2@^Created issues from 2 views@1@^line 7 \(issues-from-views 2\): the issue page can no longer answer: the browser was ended by signal 9 \(SIGKILL\)$
CASES

case="the host killed while it waits"
printf '%s\n' 'choose-menu-item 32500 1' 'wait-for signed-in 60' 'wait-for signed-in 300' >"$work/host-script.txt"
start_run scripted "$work/host-script.txt"
if ! read_until '^Signed in' 1 120; then
  fail "no line \"Signed in\" within 120 s: the host's lines did not come as it wrote them"
  end_run
elif ! host="$(process_of_run corvanta_standi)"; then
  fail "no host process among the run's"
  end_run
else
  kill -KILL "$host"
  end_run
  grep -q ' Loaded .*' "$timed" && grep -q ' run: the stand-in host ended with code 137;' "$timed" ||
    fail "wanted the host's first line (Loaded ...) and the run's report of code 137"
fi
exit $status
