#!/usr/bin/env bash
# ctest: scripts/run.sh with paths that a shell would split or expand, one set of paths a session
# (spaces; a star, quotes, a $ and a newline): the checkout folder (a link to this checkout in a
# folder so named: the run keeps the path it was called by), TMPDIR, BUILD_DIR, SESSION_DIR and the
# --script file each hold the set's characters. BUILD_DIR is a folder of the case's own, not a link
# to the build (the run writes its image edit script into BUILD_DIR, which the build's other
# sessions share): its host program is a script that notes its arguments and environment, then
# runs the build's host. Each set plays the short session to code 0, and the host got each path
# whole, as given, not resolved: its --project-file in the checkout, its --embedded-library and
# TMPDIR in the given TMPDIR, its --script as given, its XDG_CONFIG_HOME in BUILD_DIR. The scripted
# engine saves no pictures, so SESSION_DIR only must not be in its way; with Chromium (when
# /usr/bin/chromium is there) the last set's session saves a picture into it, with its browser's
# profile in that TMPDIR.
#   run-paths-test.sh PROJECT_ROOT      (BUILD_DIR names the build folder)
set -uo pipefail
root="$1"
source "$root/apps/standin-host/expect-lines.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

# The value after NAME among the NUL-ended words of FILE (the host's noted arguments), then a "."
# (which keeps a newline at its end through a command substitution).
argument_after () {
  local name="$1" words word next=0
  mapfile -d '' -t words <"$2"
  for word in "${words[@]}"; do
    ((next)) && break
    [[ "$word" == "$name" ]] && next=1
  done
  ((next)) && printf '%s.' "$word"
}

# play NAME ENGINE ODD: one session whose paths each hold ODD.
play () {
  local name="$1" engine="$2" odd="$3"
  local case_dir="$work/$name"
  local checkout="$case_dir/checkout $odd/project" tmp="$case_dir/tmp $odd" build="$case_dir/build $odd"
  local pictures="$case_dir/pictures $odd" script="$case_dir/script $odd"
  mkdir -p "${checkout%/project}" "$tmp" "$build/apps/standin-host"
  ln -s "$root" "$checkout"
  {
    printf '%s\n' 'choose-menu-item 32500 1' 'wait-for signed-in 120'
    [[ "$engine" == chromium ]] && printf '%s\n' 'wait-for-page ready 120' 'screenshot shown'
    printf '%s\n' 'list-service' 'sign-out'
  } >"$script"
  # The build's host, through a script that notes what it got.
  {
    echo '#!/usr/bin/env bash'
    printf 'printf "%%s\\0" "$@" >%q\n' "$case_dir/host-arguments"
    printf 'printf "%%s\\0" "$TMPDIR" "$XDG_CONFIG_HOME" >%q\n' "$case_dir/host-environment"
    printf 'exec %q "$@"\n' "$BUILD_DIR/apps/standin-host/corvanta_standin"
  } >"$build/apps/standin-host/corvanta_standin"
  chmod 755 "$build/apps/standin-host/corvanta_standin"

  local code=0
  TMPDIR="$tmp" BUILD_DIR="$build" SESSION_DIR="$pictures" ENGINE="$engine" \
    "$checkout/scripts/run.sh" --no-setup --script "$script" >"$case_dir/out" 2>&1 || code=$?
  # The project's path is the user's own, printed on one line however it is named (a newline in
  # the checkout's name would otherwise start a line of its own with the rest of the path).
  outcome_as_wanted "run-paths-test: $name: the run" "$code" 0 "$case_dir/out" '^Hubs \([1-9][0-9]*\):$' \
    '^Signed out\.$' '^Opened .*/apps/standin-host/samples/harbour-office\.json \(' \
    '!^/project/apps/standin-host/samples' || { status=1; return; }

  # Each path reached the host whole.
  local arguments="$case_dir/host-arguments" environment=() wrong=()
  [[ "$(argument_after --project-file "$arguments")" == "$checkout/apps/standin-host/samples/harbour-office.json." ]] ||
    wrong+=("the checkout (--project-file)")
  [[ "$(argument_after --embedded-library "$arguments")" == "$tmp"/*/embedded-library. ]] ||
    wrong+=("TMPDIR (--embedded-library)")
  [[ "$(argument_after --script "$arguments")" == "$script." ]] || wrong+=("--script")
  mapfile -d '' -t environment <"$case_dir/host-environment"
  [[ "${environment[0]:-}" == "$tmp"/*/host-temporary ]] || wrong+=("TMPDIR (the host's)")
  [[ "${environment[1]:-}" == "$build/standin-settings" ]] || wrong+=("BUILD_DIR (XDG_CONFIG_HOME)")
  if [[ "$engine" == chromium ]]; then
    [[ "$(argument_after --screenshots "$arguments")" == "$pictures." && -s "$pictures/shown.png" ]] ||
      wrong+=("SESSION_DIR (--screenshots, its picture)")
  fi
  if ((${#wrong[@]})); then
    echo "run-paths-test: $name: the host did not get these paths whole: ${wrong[*]}; it got the arguments:" >&2
    tr '\0' '\n' <"$arguments" | sed 's/^/  | /' >&2
    echo "run-paths-test: and TMPDIR, XDG_CONFIG_HOME:" >&2
    tr '\0' '\n' <"$case_dir/host-environment" | sed 's/^/  | /' >&2
    status=1
  fi
}

last_engine=scripted
[[ -x /usr/bin/chromium ]] && last_engine=chromium
play "spaces" scripted 'a  b'
# Quotes and a $ too, which the sh scripts that the run writes (its system browser) must keep, and a
# newline at the end of a name, which a command substitution ($(...)) would drop.
play "a star, quotes and a newline" "$last_engine" $'*"\'$x\n'
exit $status
