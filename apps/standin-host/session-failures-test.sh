#!/usr/bin/env bash
# ctest: sessions (through scripts/run.sh) in which something fails end with code 1 and a line
# naming the failing line and its step as written (and, inside a dialog block, the dialog), whether
# or not the script waits for the dialogs later, and take what their bounds say: an unanswered
# dialog is cancelled not before its step's bound; a failure that needs no waiting ends the session
# long before the bound of the wait it is in, and a dialog block's failure ends the step that
# opened its dialog at once, its line first. The times come from the lines as the host writes
# them, so they also show that each line reaches the output when it is written.
#   session-failures-test.sh PROJECT_ROOT      (BUILD_DIR names the build folder)
set -uo pipefail
root="$1"
source "$root/apps/standin-host/timed-lines.sh"
script="$(mktemp)"
trap 'rm -f "$timed" "$script"' EXIT
# Before each case's steps: the sign-in and the listing, which the export needs (three lines in
# the scripted engine; five in the real browser, whose issue page lists the project chosen in it).
declare -A signed_in=(
  [scripted]='choose-menu-item 32500 1|wait-for signed-in 60|list-service'
  [chromium]="choose-menu-item 32500 1|wait-for signed-in 120|wait-for-page ready 60|page-run choose('Nordbau Engineering', 'Riverside Office Tower')|wait-for-page listed 60"
)
status=0
# name @ engine @ an answer forced on the cloud peer (PEER_FAIL), or none @ script (lines joined by
# |, after the sign-in and the listing) @ the failure lines wanted, in order (the host's every line
# that starts "line N (", as extended regular expressions joined by " && "; line numbers count the
# lines before the case's steps) @ the line the time is taken from @ at least @ at most (seconds,
# to the first failure line). The times are those at which the test read the lines: a line read
# late makes a wait look shorter, so a wait of 8 s is wanted to take at least 5. At most 45 s (90 s
# in the real browser, whose pages take their time on a crowded machine) is well under the bounds
# of the steps around a failure that must not wait for them (60 s, 120 s), and leaves a crowded
# machine the time for 8 s.
while IFS='@' read -r name engine fault steps expected from least most; do
  tr '|' '\n' <<<"${signed_in[$engine]}|$steps" >"$script"
  timed_run env ENGINE="$engine" PEER_FAIL="$fault" "$root/scripts/run.sh" --no-setup --script "$script"
  output="$(cut -d' ' -f2- "$timed")"
  mapfile -t wanted <<<"${expected// && /$'\n'}"
  mapfile -t failures < <(grep -E '^line [0-9]+ \(' <<<"$output")
  as_wanted=$((${#failures[@]} == ${#wanted[@]}))
  for i in "${!failures[@]}"; do
    [[ "${failures[$i]}" =~ ${wanted[$i]:-^$} ]] || as_wanted=0
  done
  took="$(seconds_between "$from" "${wanted[0]}")"
  if [[ $code -ne 1 ]] || ((!as_wanted)) || grep -q '^Signed out\.$' <<<"$output" ||
     [[ -z "$took" ]] || ((took < least || took > most)); then
    echo "session-failures-test: $name: code $code (wanted 1), ${took:-no} seconds from /$from/ (wanted $least to $most), wanted the failure lines /${expected// && /\/, \/}/ alone and in that order, and no later step; the output:" >&2
    sed 's/^/  | /' "$timed" >&2
    status=1
  fi
done <<'CASES'
a step of a block fails@scripted@@dialog 60|wait-for-page never 8|end-dialog|choose-menu-item 32500 2 60|sign-out@^line 5 \(wait-for-page never 8\): the page did not become "never" within 8 s \(in the dialog "Export", the block of line 4\)$@^Will act in the next dialog@5@45
a block fails while the step that opened its dialog waits for that dialog@scripted@@dialog 60|wait-for-page never 8|end-dialog|issues-from-views 2|sign-out@^line 5 \(wait-for-page never 8\): the page did not become "never" within 8 s \(in the dialog "Create from views", the block of line 4\)$ && ^line 7 \(issues-from-views 2\): stopped by the dialog's failure above$@^Will act in the next dialog@5@45
a dialog in a block's dialog that no block answers@scripted@@dialog 60|choose-menu-item 32500 2 8|end-dialog|issues-from-views 2|sign-out@^line 5 \(choose-menu-item 32500 2 8\): the dialog "Export" opened and no dialog block was left to answer it; it stayed open 8 s, then the host cancelled it \(in the dialog "Create from views", the block of line 4\)$@^Will act in the next dialog@5@45
wait-for dialogs-done inside a block@scripted@@dialog 60|wait-for dialogs-done 120|end-dialog|choose-menu-item 32500 2 60|sign-out@^line 5 \(wait-for dialogs-done 120\): waits for the dialogs inside a dialog's block, whose dialog cannot close before its actions end \(in the dialog "Export", the block of line 4\)$@^Will act in the next dialog@0@45
a dialog that no block answers@scripted@@choose-menu-item 32500 2 8|sign-out@^line 4 \(choose-menu-item 32500 2 8\): the dialog "Export" opened and no dialog block was left to answer it; it stayed open 8 s, then the host cancelled it$@^Chose the menu item@5@45
a second sign-in that never comes@scripted@@wait-for signed-in 8|sign-out@^line 4 \(wait-for signed-in 8\): no completed sign-in within 8 s$@^Signed in@5@45
a block whose dialog never opens@scripted@@dialog 60|list-service|end-dialog|list-service@^line 4 \(dialog 60\): the session ended before a dialog opened for the block$@^Will act in the next dialog@0@45
a listing that the service refuses@scripted@{"method":"GET","pathRegex":"^/v3/hubs$","status":503,"times":-1}@sign-out@^line 3 \(list-service\): No hubs\.$@^Signed in@0@45
a sign-out in a dialog block whose page answers false@chromium@@dialog 120|wait-for-page ready 60|page-run ACAPI.logout = async () => false|sign-out|end-dialog|choose-menu-item 32500 2 120@^line 9 \(sign-out\): the page's sign-out answered false, not true \(in the dialog "Export", the block of line 6\)$@^Will act in the next dialog@0@90
CASES
exit $status
