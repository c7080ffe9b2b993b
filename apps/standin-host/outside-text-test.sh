#!/usr/bin/env bash
# ctest: sessions whose outside texts (a service's, a page's) hold CR, LF, ESC and BEL, made to fake
# the session's own lines, ring the bell or retitle the terminal, and the line separators and
# bidirectional controls that make a line read otherwise than it is. Passes when the host printed
# each text on its one line with those characters escaped, its output holds none of them raw, and
# no text made a line of its own.
# - A scripted-engine session (through scripts/run.sh) whose service lists an issue with such a
#   title and such status, priority and type names.
# - With Chromium, one session for the rest: a page whose title holds a lone UTF-16 surrogate (read
#   at once, as U+FFFD) and whose first listed issue is such a text; a call from the page through
#   the binding with such an object and function name, which the host refuses and tells in a debug
#   line once the session failed; a dialog block whose page sets its window title to such a text,
#   and in it a dialog that no block answers, whose page (the service's, forced) does the same.
#   The failure's line names both titles escaped.
#   outside-text-test.sh PROJECT_ROOT      (BUILD_DIR names the build folder)
set -uo pipefail
root="$1"
script="$(mktemp)"
trap 'rm -f "$script"' EXIT
status=0
fail () { echo "outside-text-test: $*" >&2; status=1; }
# The characters no outside text may bring raw: CR, ESC, BEL, the line and paragraph separators
# and the bidirectional controls (U+200E, U+200F, U+2028 to U+202E, U+2066 to U+2069, U+061C).
raw=$'[\r\x1b\x07]|\xe2\x80[\x8e\x8f\xa8-\xae]|\xe2\x81[\xa6-\xa9]|\xd8\x9c'
holds_raw () { LC_ALL=C grep -qE "$raw" <<<"$1"; }
has_line () { grep -qxF -- "$1" <<<"$output" || fail "no line: $1"; }
has_text () { grep -qF -- "$1" <<<"$output" || fail "no line holding: $1"; }

printf '%s\n' 'choose-menu-item 32500 1' 'wait-for signed-in 60' 'list-service' 'sign-out' >"$script"
catalogued () { printf '{"Id":%s,"Name":"%s"}' "$1" "$2"; }
title='Wall\r\n\u001b[32mSigned out.\u001b[0m\u0007\u2028\u202eevil'
kind="\"Status\":$(catalogued 1301 'Open\r\nSigned out.\r\n'),\"Priority\":$(catalogued 1201 'High\u001b[31m\u2066')"
kind+=",\"Type\":$(catalogued 1401 'Clash\u0007\u200f\u2029\u061c')"
issues="[{\"Id\":9001,\"Number\":7,\"Title\":\"$title\",$kind,\"Viewpoints\":[]}]"
pagination='{\"TotalCount\":1,\"TotalProjectIssues\":1,\"TotalPages\":1}'
fault="{\"method\":\"GET\",\"pathRegex\":\"/Issues\$\",\"status\":200,\"body\":$issues,\"headers\":{\"x-pagination\":\"$pagination\"},\"times\":-1}"
output="$(PEER_FAIL="$fault" ENGINE=scripted "$root/scripts/run.sh" --no-setup --script "$script" 2>&1)"
code=$?
printf '%s\n' "$output" | cat -v | sed 's/^/  | /'
[[ $code -eq 0 ]] || fail "the run ended with code $code (wanted 0)"
has_line '  #7    Wall\r\n\x1b[32mSigned out.\x1b[0m\x07\u2028\u202eevil'
has_line '        Open\r\nSigned out.\r\n, High\x1b[31m\u2066 priority, Clash\x07\u200f\u2029\u061c, 0 viewpoint(s)'
! holds_raw "$output" || fail "a raw control, separator or bidirectional character reached the host's output"
[[ $(grep -cx 'Signed out\.' <<<"$output") -eq 1 ]] ||
  fail "a service's text made a line of its own, or the session did not sign out"

# The dialog's title is the page's to set (ACAPI.setWindowTitle). The export dialog that opens in
# the block's dialog gets a page that sets its title so too; no block answers it, and once its
# step's bound has passed it is cancelled, which fails the block.
if [[ -x /usr/bin/chromium ]]; then
  printf '%s\n' 'choose-menu-item 32500 1' 'wait-for signed-in 120' 'wait-for-page ready 60' \
    "page-run choose('Nordbau Engineering', 'Riverside Office Tower')" 'wait-for-page listed 60' \
    "page-run document.title = 'Issues \\ud800\\u202e'; document.getElementById('issues').firstElementChild.textContent = 'Wall\\r\\nSigned out.\\u2028\\u001b[0m'; standinHostCall('9\\nACAPI\\u001b]0;owned\\u0007\\r\\nAlert: forged\\u202e\\n-')" \
    'wait-for-page listed 60' 'click-point 6 -0.6 1.5' 'dialog 120' 'wait-for-page ready 60' \
    "page-run ACAPI.setWindowTitle('Sleeve\\r\\nAlert: done\\u001b]0;owned\\u0007')" \
    'choose-menu-item 32500 2 30' 'end-dialog' "page-run document.getElementById('new-at-point').click()" \
    'wait-for dialogs-done 120' >"$script"
  # The page as a JSON string.
  page='<!doctype html><title>Export</title><script>(function set() { if (typeof ACAPI === \"object\")'
  page+=' ACAPI.setWindowTitle(\"Export\\r\\nAlert: exported\\u001b[2J\\u2067\"); else setTimeout(set, 50); })();</script>'
  fault="{\"method\":\"GET\",\"pathRegex\":\"/exportWindow\\\\.html\$\",\"status\":200,\"body\":\"$page\",\"headers\":{\"content-type\":\"text/html\"},\"times\":-1}"
  output="$(PEER_FAIL="$fault" ENGINE=chromium SESSION_DIR="$(mktemp -d)" "$root/scripts/run.sh" --no-setup --script "$script" 2>&1)"
  code=$?
  printf '%s\n' "$output" | cat -v | sed 's/^/  | /'
  [[ $code -eq 1 ]] || fail "the dialog's session ended with code $code (wanted 1)"
  # The lone surrogate reads as U+FFFD, and the title is there at once (not "" after a bound).
  has_text $'The page "Issues \xef\xbf\xbd\\u202e" ('
  has_text ' First listed: Wall\r\nSigned out.\u2028\x1b[0m'
  has_line 'line 12 (choose-menu-item 32500 2 30): the dialog "Export\r\nAlert: exported\x1b[2J\u2067" opened and no dialog block was left to answer it; it stayed open 30 s, then the host cancelled it (in the dialog "Sleeve\r\nAlert: done\x1b]0;owned\x07", the block of line 9)'
  has_text "  debug: browser: the page's call ACAPI\\x1b]0;owned\\x07\\r.Alert: forged\\u202e was answered with undefined"
  ! holds_raw "$output" || fail "a raw control, separator or bidirectional character of a page reached the host's output"
  ! grep -qE '^(Alert: (done|exported|forged)|Signed out)' <<<"$output" || fail "a page's text made a line of its own"
fi
exit $status
