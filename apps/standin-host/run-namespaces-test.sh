#!/usr/bin/env bash
# ctest: scripts/run.sh on a machine that refuses it a namespace (an unshare first on PATH refuses
# the call as the kernel would: apps/standin-host/refusing-unshare.sh). A refused PID namespace or
# fresh /proc (a container that masks paths of /proc) leaves the session to run without one, saying
# so, to its end (code 0), also where the kernel itself refuses the fresh /proc (a /proc with a
# path masked); a refused user namespace, without which the peers have no network of their own,
# stops the run at once (code 1) with a line that names it and what the run needs.
# Each session is the short one with the scripted engine.
#   run-namespaces-test.sh PROJECT_ROOT      (BUILD_DIR names the build folder)
set -uo pipefail
root="$1"
source "$root/apps/standin-host/refusing-unshare.sh"
source "$root/apps/standin-host/expect-lines.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

fallback='^run: this machine refuses the session a PID namespace with a fresh /proc of its own \(unshare --pid --fork --kill-child --mount-proc: unshare: '
went_on='\); the session runs without one: its peer and host still end with the run'
# A container as such machines run the run in: its /proc has a path masked (mounted over), which
# the kernel then refuses a fresh /proc in a user namespace below it for.
in_masking_container () {
  unshare -rm sh -c 'mount -t tmpfs masked /proc/sys && exec "$@"' in-masking-container "$@"
}
# expect NAME PATTERN SAYS CODE REGEX...: a run whose unshare refuses the calls matching PATTERN
# saying SAYS ends with CODE, and each extended REGEX matches a line of its output (one starting
# with ! matches none). A variable `runner` set for the call names a command the run runs under.
expect () {
  local name="$1" pattern="$2" says="$3" want="$4"
  shift 4
  rm -rf "$work/bin"
  refusing_unshare "$work/bin" "$pattern" "$says" || { echo "run-namespaces-test: no unshare" >&2; exit 1; }
  local code=0
  PATH="$work/bin:$PATH" ENGINE=scripted ${runner:+"$runner"} "$root/scripts/run.sh" --no-setup \
    --script "$root/apps/standin-host/samples/short-session.txt" >"$work/out" 2>&1 || code=$?
  outcome_as_wanted "run-namespaces-test: $name: the run" "$code" "$want" "$work/out" "$@" || status=1
}

expect "nothing refused" 'refuse-nothing' '' 0 '^Signed out\.$' '!refuses'
expect "a fresh /proc refused" '" --pid "*" --mount-proc "*' 'mount /proc failed: Operation not permitted' 0 \
  "${fallback}mount /proc failed: Operation not permitted${went_on}" '^Hubs \([1-9][0-9]*\):$' '^Signed out\.$'
# The same refused by the kernel itself, not by a stand-in.
runner=in_masking_container expect "a fresh /proc refused by the kernel" 'refuse-nothing' '' 0 \
  "${fallback}mount /proc failed: Operation not permitted${went_on}" '^Signed out\.$'
expect "a PID namespace refused" '" --pid "*' 'unshare failed: Operation not permitted' 0 \
  "${fallback}unshare failed: Operation not permitted${went_on}" '^Hubs \([1-9][0-9]*\):$' '^Signed out\.$'
expect "a user namespace refused" '" -rnm "*' 'unshare failed: Operation not permitted' 1 \
  '^run: this machine refuses the run a user namespace with a network namespace of its own .*, which the run needs: its peers listen on 127\.0\.0\.1:443.* It said: unshare: unshare failed: Operation not permitted$' \
  '^run: allow unprivileged user namespaces' '!^Hubs' '!^Loaded'
exit $status
