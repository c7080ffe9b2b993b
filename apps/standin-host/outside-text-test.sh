#!/usr/bin/env bash
# ctest: a session (scripted engine, through scripts/run.sh) whose service lists an issue whose
# title holds CR, LF, ESC and BEL, made to fake the session's own "Signed out." line in green and
# to ring the bell. Passes when the host printed the title on its issue's one line with those
# characters escaped, its output holds none of them, and the only "Signed out." is the real one.
# With Chromium, also a dialog whose page sets its window title to such a text and whose block
# then fails: the failure's line names the title escaped.
#   outside-text-test.sh PROJECT_ROOT      (BUILD_DIR names the build folder)
set -uo pipefail
root="$1"
script="$(mktemp)"
trap 'rm -f "$script"' EXIT
printf '%s\n' 'choose-menu-item 32500 1' 'wait-for signed-in 60' 'list-service' 'sign-out' >"$script"
title='Wall\r\n\u001b[32mSigned out.\u001b[0m\u0007'
issues="[{\"Id\":9001,\"Number\":7,\"Title\":\"$title\",\"Viewpoints\":[]}]"
pagination='{\"TotalCount\":1,\"TotalProjectIssues\":1,\"TotalPages\":1}'
fault="{\"method\":\"GET\",\"pathRegex\":\"/Issues\$\",\"status\":200,\"body\":$issues,\"headers\":{\"x-pagination\":\"$pagination\"},\"times\":-1}"
output="$(PEER_FAIL="$fault" ENGINE=scripted "$root/scripts/run.sh" --no-setup --script "$script" 2>&1)"
code=$?
printf '%s\n' "$output" | cat -v | sed 's/^/  | /'
status=0
fail () { echo "outside-text-test: $*" >&2; status=1; }
[[ $code -eq 0 ]] || fail "the run ended with code $code (wanted 0)"
grep -qxF '  #7    Wall\r\n\x1b[32mSigned out.\x1b[0m\x07' <<<"$output" ||
  fail "no issue line with the title's control characters escaped"
! grep -q $'[\r\x1b\x07]' <<<"$output" || fail "a CR, ESC or BEL reached the host's output"
[[ $(grep -cx 'Signed out\.' <<<"$output") -eq 1 ]] ||
  fail "the title made a line of its own, or the session did not sign out"

# The dialog's title is the page's to set (ACAPI.setWindowTitle); the block fails in its dialog.
if [[ -x /usr/bin/chromium ]]; then
  printf '%s\n' 'choose-menu-item 32500 1' 'wait-for signed-in 120' 'wait-for-page ready 60' \
    "page-run choose('Nordbau Engineering', 'Riverside Office Tower')" 'wait-for-page listed 60' \
    'click-point 6 -0.6 1.5' 'dialog 120' 'wait-for-page ready 60' \
    "page-run ACAPI.setWindowTitle('Sleeve\\r\\nAlert: done\\u001b]0;owned\\u0007')" \
    'wait-for-page never 3' 'end-dialog' "page-run document.getElementById('new-at-point').click()" \
    'sign-out' >"$script"
  output="$(ENGINE=chromium SESSION_DIR="$(mktemp -d)" "$root/scripts/run.sh" --no-setup --script "$script" 2>&1)"
  code=$?
  printf '%s\n' "$output" | cat -v | sed 's/^/  | /'
  [[ $code -eq 1 ]] || fail "the dialog's session ended with code $code (wanted 1)"
  grep -qF '(in the dialog "Sleeve\r\nAlert: done\x1b]0;owned\x07", the block of line 7)' <<<"$output" ||
    fail "no failure line naming the dialog's title with its control characters escaped"
  ! grep -q $'[\r\x1b\x07]' <<<"$output" || fail "a CR, ESC or BEL of the dialog's title reached the host's output"
  ! grep -q '^Alert: done' <<<"$output" || fail "the dialog's title made a line of its own"
fi
exit $status
