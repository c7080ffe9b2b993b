#!/usr/bin/env bash
# ctest: the host program refuses a user script with a malformed dialog block or wait condition,
# and a folder given as the script, before it loads anything: exit code 2 and the reason named.
#   script-errors-test.sh STANDIN
set -uo pipefail
standin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
# script (lines joined by |) -> the message expected
while IFS='>' read -r script expected; do
  tr '|' '\n' <<<"$script" >"$work/script.txt"
  output="$("$standin" --script "$work/script.txt" 2>&1)"
  code=$?
  if [[ $code -ne 2 ]] || ! grep -qF "$expected" <<<"$output"; then
    echo "script-errors-test: [$script] gave code $code and: $output (wanted 2 and \"$expected\")" >&2
    status=1
  fi
done <<'CASES'
dialog 60|screenshot a>line 1: dialog without end-dialog
screenshot a|end-dialog>line 2: end-dialog without dialog
dialog 60|dialog 60|screenshot a|end-dialog|end-dialog>line 2: dialog blocks do not nest
dialog 60|end-dialog>line 2: the dialog block is empty
dialog 0|screenshot a|end-dialog>line 1: "0" is not a number from 1 to 3600
wait-for dialogs 60>line 1: unknown condition dialogs
screenshot-3d a/b>line 1: a picture's name is letters, digits and -
select-shown 0>line 1: "0" is not a number from 1 to 10000
ask-selection now>line 1: ask-selection takes 0 argument(s)
choose-menu-item 32500 2 0>line 1: "0" is not a number from 1 to 3600
choose-menu-item 32500 2 5 6>line 1: choose-menu-item takes 2 or 3 argument(s)
CASES
# A folder is no script (it would open and read as an empty one), as scripts/run.sh has it.
output="$("$standin" --script "$work" 2>&1)"
code=$?
if [[ $code -ne 2 ]] || ! grep -qxF "corvanta_standin: no user script $work" <<<"$output"; then
  echo "script-errors-test: a folder as the script gave code $code and: $output (wanted 2, no user script)" >&2
  status=1
fi
exit $status
