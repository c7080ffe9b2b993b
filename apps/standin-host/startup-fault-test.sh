#!/usr/bin/env bash
# ctest: a session (scripted engine, through scripts/run.sh) whose identity provider cannot be
# reached when the add-on starts: the discovery document's connection is dropped. The host tells
# the failed start-up and goes on with the add-on as it was left.
#   once    the fault passed: the user signs in through the menu item's retry and signs out;
#           the run ends with 0
#   always  the provider stays unreachable: the menu item reports why nothing opens, and the
#           session ends at its wait for the sign-in with code 1 (no later step)
#   startup-fault-test.sh PROJECT_ROOT once|always      (BUILD_DIR names the build folder)
set -uo pipefail
root="$1"
case "$2" in
  once) times=1 wait=60 ;;
  # The sign-in cannot come: the wait's bound only ends the step.
  always) times=-1 wait=10 ;;
  *) echo "startup-fault-test: no case $2 (once or always)" >&2; exit 2 ;;
esac
script="$(mktemp)"
trap 'rm -f "$script"' EXIT
printf '%s\n' 'choose-menu-item 32500 1' "wait-for signed-in $wait" 'sign-out' >"$script"
fault="{\"method\":\"GET\",\"pathRegex\":\"^/\\\\.well-known/openid-configuration\$\",\"dropConnection\":true,\"times\":$times}"
output="$(PEER_FAIL="$fault" ENGINE=scripted "$root/scripts/run.sh" --no-setup --script "$script" 2>&1)"
code=$?
printf '%s\n' "$output" | sed 's/^/  | /'
status=0
fail () { echo "startup-fault-test ($2): $1" >&2; status=1; }
has () { grep -qE "$1" <<<"$output"; }
has '^corvanta_standin: the add-on.s start-up failed \(error 0x[0-9a-f]+\); it stays loaded' ||
  fail "the host did not tell the failed start-up" "$2"
# The HTTPS layer's reason names its step, then the cause.
has '^  debug: HTTPS GET 127\.0\.0\.1: failed to read response: stream truncated$' ||
  fail "no debug line of the dropped connection as '<step>: <cause>'" "$2"
has '^Chose the menu item ' || fail "the session did not reach its menu step" "$2"
unreachable='^Report window: The sign-in service cannot be reached: '
if [[ $2 == once ]]; then
  [[ $code -eq 0 ]] || fail "the run ended with code $code (wanted 0)" "$2"
  has '^Signed in ' || fail "no sign-in through the menu's retry" "$2"
  has '^Signed out\.$' || fail "the session did not sign out" "$2"
  ! has "$unreachable" || fail "the retry reported the provider unreachable" "$2"
else
  [[ $code -eq 1 ]] || fail "the run ended with code $code (wanted 1)" "$2"
  has "${unreachable}check the network connection, then choose the menu item again\.$" ||
    fail "no add-on's report of the unreachable sign-in service" "$2"
  has "^line 2 \(wait-for signed-in $wait\): no completed sign-in within $wait s$" ||
    fail "the session did not end at its sign-in wait" "$2"
  ! has '^Signed (in|out)' || fail "the session went on past its sign-in wait" "$2"
fi
exit $status
