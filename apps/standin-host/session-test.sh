#!/usr/bin/env bash
# ctest's run of the host program: one user's session through scripts/run.sh (private network
# namespace, local peers) with what the build made. Passes when the host ends with 0 and printed
# what the page's script object answered: hubs, projects, a page of issues, the sign-out.
#   session-test.sh PROJECT_ROOT SCRIPT      (BUILD_DIR names the build folder)
set -uo pipefail
# Its pictures, if any, go into the case's own temporary folder (ctest runs it through
# tests/support/private-tmp-run), not into the build folder, where the sessions that ctest starts
# side by side in the same second would share one folder named by that second.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
output="$(SESSION_DIR="$scratch/pictures" "$1/scripts/run.sh" --no-setup --script "$2" 2>&1)"
code=$?
printf '%s\n' "$output"
if [[ $code -ne 0 ]]; then
  echo "session-test: the run ended with code $code" >&2
  exit 1
fi
for expected in '^Hubs \([1-9][0-9]*\):$' '^Projects of .+ \([1-9][0-9]*\):$' \
                '^Issues of .+, page 1 of [1-9][0-9]* \([1-9][0-9]* issues\):$' '^  #[0-9]+ +[^ ]' '^Signed out\.$'; do
  if ! grep -qE "$expected" <<<"$output"; then
    echo "session-test: no line matches $expected" >&2
    exit 1
  fi
done
