#!/usr/bin/env bash
# ctest: a scripts/run.sh killed with SIGKILL (its own shell, nothing else) takes its session with
# it: once its host has listed the service, the run's processes (the namespace's, the cloud peer,
# the host, its browser with Chromium) are recorded and the run is killed; each of them must end
# within a generous bound, where they otherwise went on to the session's own end as orphans. With
# the session's PID namespace, and where the machine refuses it (apps/standin-host/refusing-unshare.sh)
# and the session runs without one; with the scripted engine and, when /usr/bin/chromium is there,
# with Chromium. The session then holds in a wait of 300 s.
#   run-killed-test.sh PROJECT_ROOT      (BUILD_DIR names the build folder)
set -uo pipefail
root="$1"
source "$root/apps/standin-host/refusing-unshare.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '%s\n' 'choose-menu-item 32500 1' 'wait-for signed-in 60' 'list-service' \
  'wait-for signed-in 300' >"$work/holding-session.txt"
status=0

# The processes below PID, one "pid start-time parent first-argument" a line, read from /proc
# without a process per entry. The start time tells a process from a later one given the same id.
descendants () {
  local queue=("$1") pid child children kids stat fields first
  while ((${#queue[@]})); do
    pid="${queue[0]}"
    queue=("${queue[@]:1}")
    for children in /proc/"$pid"/task/*/children; do
      kids=()
      read -r -a kids 2>/dev/null <"$children"
      for child in "${kids[@]}"; do
        queue+=("$child")
        read -r stat 2>/dev/null <"/proc/$child/stat" || continue
        read -r -a fields <<<"${stat##*) }"
        first=""
        read -r -d "" first 2>/dev/null <"/proc/$child/cmdline"
        echo "$child ${fields[19]:-} $pid ${first##*/}"
      done
    done
  done
}

# Whether the process of a "pid start-time ..." line still runs (a zombie has ended).
still_runs () {
  local pid start rest stat fields
  read -r pid start rest <<<"$1"
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  read -r stat 2>/dev/null <"/proc/$pid/stat" || return 1
  read -r -a fields <<<"${stat##*) }"
  [[ "${fields[19]:-}" == "$start" && "${fields[0]:-}" != Z ]]
}

# kill_run NAME ENGINE PATTERN SAYS: one case, with that engine, its unshare refusing the calls that
# match PATTERN.
kill_run () {
  local name="$1" engine="$2"
  rm -rf "$work/bin"
  refusing_unshare "$work/bin" "$3" "$4" || { echo "run-killed-test: no unshare" >&2; exit 1; }
  # The host's lines reach the output as they are written (stdbuf), so that the test sees its list.
  # The output is emptied here, not by the background job, whose redirection may come after the
  # first look for the list: an earlier case's list would then be taken for this run's.
  : >"$work/out"
  PATH="$work/bin:$PATH" ENGINE="$engine" SESSION_DIR="$work/pictures" stdbuf -oL "$root/scripts/run.sh" --no-setup \
    --script "$work/holding-session.txt" >>"$work/out" 2>&1 &
  local run=$!
  local deadline=$((SECONDS + 120))
  until grep -q '^Hubs (' "$work/out"; do
    if ! kill -0 "$run" 2>/dev/null || ((SECONDS >= deadline)); then
      kill -9 "$run" 2>/dev/null
      wait "$run"
      echo "run-killed-test: $name: the run did not list the service; its output:" >&2
      sed 's/^/  > /' "$work/out" >&2
      status=1
      return
    fi
    sleep 0.1
  done
  local session host
  session="$(descendants "$run")"
  host="$(sed -n 's/^\([0-9]*\) .* corvanta_standin$/\1/p' <<<"$session")"
  if [[ -z "$host" ]] || ! grep -q ' node$' <<<"$session" ||
    { [[ "$engine" == chromium ]] && ! grep -q "^[0-9]* [0-9]* $host " <<<"$session"; }; then
    echo "run-killed-test: $name: no host, peer or browser among the run's processes:" >&2
    sed 's/^/  | /' <<<"$session" >&2
    echo "run-killed-test: its output:" >&2
    sed 's/^/  > /' "$work/out" >&2
    status=1
  fi

  kill -9 "$run"
  wait "$run" 2>/dev/null
  # Ending them takes milliseconds; the bound is a last resort for a crowded machine.
  local left="" line
  deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)); do
    left=""
    while IFS= read -r line; do
      still_runs "$line" && left+="$line"$'\n'
    done <<<"$session"
    [[ -z "$left" ]] && break
    sleep 0.1
  done
  if [[ -n "$left" ]]; then
    echo "run-killed-test: $name: a minute after the run was killed, these of its processes still run:" >&2
    printf '%s' "$left" | cut -c 1-160 | sed 's/^/  | /' >&2
    while IFS= read -r line; do
      still_runs "$line" && kill -9 "${line%% *}" 2>/dev/null
    done <<<"$left"
    status=1
  fi
}

engines=(scripted)
if [[ -x /usr/bin/chromium ]]; then
  engines+=(chromium)
else
  echo "run-killed-test: /usr/bin/chromium is not installed: the cases with Chromium do not run"
fi
for engine in "${engines[@]}"; do
  kill_run "$engine, with its PID namespace" "$engine" 'refuse-nothing' ''
  kill_run "$engine, without a PID namespace" "$engine" '" --pid "*' 'unshare failed: Operation not permitted'
done
exit $status
