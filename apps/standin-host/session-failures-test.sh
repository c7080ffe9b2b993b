#!/usr/bin/env bash
# ctest: sessions (scripted engine, through scripts/run.sh) in which something fails end with code 1
# and a line naming the failing line and its step as written (and, inside a dialog block, the
# dialog), whether or not the script waits for the dialogs later, and take what their bounds say:
# an unanswered dialog is cancelled not before its step's bound; a failure that needs no waiting
# ends the session long before the bound of the wait it is in. The times come from the lines as
# the host writes them, so they also show that each line reaches the output when it is written.
#   session-failures-test.sh PROJECT_ROOT      (BUILD_DIR names the build folder)
set -uo pipefail
root="$1"
source "$root/apps/standin-host/timed-lines.sh"
script="$(mktemp)"
trap 'rm -f "$timed" "$script"' EXIT
signed_in='choose-menu-item 32500 1|wait-for signed-in 60|list-service'
status=0
# name @ script (lines joined by |, after the sign-in and the listing, which the export needs) @
# the line wanted (line numbers count those three) @ the line the time is taken from @ at least @
# at most (seconds). The times are those at which the test read the lines: a line read late makes
# a wait look shorter, so a wait of 8 s is wanted to take at least 5.
while IFS='@' read -r name steps expected from least most; do
  tr '|' '\n' <<<"$signed_in|$steps" >"$script"
  timed_run env ENGINE=scripted "$root/scripts/run.sh" --no-setup --script "$script"
  output="$(cut -d' ' -f2- "$timed")"
  took="$(seconds_between "$from" "$expected")"
  if [[ $code -ne 1 ]] || ! grep -qE "$expected" <<<"$output" || grep -q '^Signed out\.$' <<<"$output" ||
     [[ -z "$took" ]] || ((took < least || took > most)); then
    echo "session-failures-test: $name: code $code (wanted 1), ${took:-no} seconds from /$from/ (wanted $least to $most), wanted a line /$expected/ and no later step; the output:" >&2
    sed 's/^/  | /' "$timed" >&2
    status=1
  fi
done <<'CASES'
a step of a block fails@dialog 60|wait-for-page never 8|end-dialog|choose-menu-item 32500 2 60|sign-out@^line 5 \(wait-for-page never 8\): the page did not become "never" within 8 s \(in the dialog "Export", the block of line 4\)$@^Will act in the next dialog@5@200
a dialog in a block's dialog that no block answers@dialog 60|choose-menu-item 32500 2 8|end-dialog|issues-from-views 2|sign-out@^line 5 \(choose-menu-item 32500 2 8\): the dialog "Export" opened and no dialog block was left to answer it; it stayed open 8 s, then the host cancelled it \(in the dialog "Create from views", the block of line 4\)$@^Will act in the next dialog@5@200
wait-for dialogs-done inside a block@dialog 60|wait-for dialogs-done 120|end-dialog|choose-menu-item 32500 2 60|sign-out@^line 5 \(wait-for dialogs-done 120\): waits for the dialogs inside a dialog's block, whose dialog cannot close before its actions end \(in the dialog "Export", the block of line 4\)$@^Will act in the next dialog@0@60
a dialog that no block answers@choose-menu-item 32500 2 8|sign-out@^line 4 \(choose-menu-item 32500 2 8\): the dialog "Export" opened and no dialog block was left to answer it; it stayed open 8 s, then the host cancelled it$@^Chose the menu item@5@200
a second sign-in that never comes@wait-for signed-in 8|sign-out@^line 4 \(wait-for signed-in 8\): no completed sign-in within 8 s$@^Signed in@5@200
a block whose dialog never opens@dialog 60|list-service|end-dialog|list-service@^line 4 \(dialog 60\): the session ended before a dialog opened for the block$@^Will act in the next dialog@0@200
CASES
exit $status
