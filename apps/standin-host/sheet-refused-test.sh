#!/usr/bin/env bash
# ctest: the browser session's own check (browser-session-test.sh) against a service that refuses
# one sheet's upload (500, once). Passes when the check ends non-zero naming that file, the
# export overview counted it ("1 failed"), the host printed the add-on's alert, and the check
# kept the host's output and the cloud peer's log in the folder it named (removed here after).
#   sheet-refused-test.sh PROJECT_ROOT      (BUILD_DIR names the build folder)
set -uo pipefail
root="$1"
output="$(PEER_FAIL='{"method":"POST","pathRegex":"/sheets$","status":500,"times":1}' \
  "$root/apps/standin-host/browser-session-test.sh" "$root" 2>&1)"
code=$?
printf '%s\n' "$output" | sed 's/^/  | /'
kept="$(sed -n 's/^browser-session-test: .* are kept in \(.*\)$/\1/p' <<<"$output")"
[[ -n "$kept" && "$kept" == "$BUILD_DIR"/test-output/* ]] && trap 'rm -rf "$kept"; rmdir "$BUILD_DIR/test-output" 2>/dev/null' EXIT
status=0
fail () { echo "sheet-refused-test: $*" >&2; status=1; }
[[ $code -ne 0 ]] || fail "the check passed a publication with a refused sheet"
named="$(sed -n 's/^The page "Export overview" .* It shows: [0-9]* files, 1 failed: \(.*\.pdf\)\.$/\1/p' <<<"$output")"
[[ -n "$named" ]] || fail "the export overview did not show 1 failed sheet"
grep -qxF "browser-session-test: the publication failed for: $named" <<<"$output" ||
  fail "the check did not end naming the failed file ${named:-?}"
grep -qx 'Alert: failed to upload pdf' <<<"$output" || fail "the host did not print the add-on's alert"
[[ -s "$kept/host.log" ]] && grep -q 'Alert: failed to upload pdf' "$kept/host.log" || fail "no host's output kept"
grep -q '^READY' "$kept/peer.log" 2>/dev/null || fail "no cloud peer's log kept"
exit $status
