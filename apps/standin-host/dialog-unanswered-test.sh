#!/usr/bin/env bash
# ctest: a session (scripted engine, through scripts/run.sh) whose menu step opens the export
# dialog with no dialog block to answer it ends within that step's bound: the host cancels the
# dialog, names the step and the dialog, and ends with code 1 instead of waiting for ever.
#   dialog-unanswered-test.sh PROJECT_ROOT      (BUILD_DIR names the build folder)
set -uo pipefail
root="$1"
script="$(mktemp)"
trap 'rm -f "$script"' EXIT
printf '%s\n' 'choose-menu-item 32500 1' 'wait-for signed-in 60' 'list-service' \
  'choose-menu-item 32500 2 5' 'sign-out' >"$script"
# The sanitizer runtime misreads the main thread's dynamic TLS at exit after the export dialog
# (LeakSanitizer's tracer then crashes, code 134, whatever the session did; google/sanitizers
# issue 1322): its __tls_get_addr interception is off for this run, leak checking stays on.
[[ -z "${ASAN_OPTIONS:-}" ]] || export ASAN_OPTIONS="$ASAN_OPTIONS:intercept_tls_get_addr=0"
output="$(ENGINE=scripted "$root/scripts/run.sh" --no-setup --script "$script" 2>&1)"
code=$?
printf '%s\n' "$output" | sed 's/^/  | /'
expected='^line 4 \(choose-menu-item 32500 2 5\): the dialog "Export" opened and no dialog block was left to answer it; it stayed open 5 s, then the host cancelled it$'
if [[ $code -ne 1 ]] || ! grep -qE "$expected" <<<"$output" || grep -q '^Signed out\.$' <<<"$output"; then
  echo "dialog-unanswered-test: the run ended with code $code (wanted 1, the dialog named, no later step)" >&2
  exit 1
fi
