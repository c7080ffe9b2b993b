# Sourced by scripts/run.sh: how the session is started, chosen by what this machine allows.
#   choose_session_launch
# Sets the array session_launch to the command that the session's `bash -c ...` follows and
# returns 0, or, where the machine refuses what the run cannot do without, says so on standard
# error and returns 1. It tries each namespace once with `true` (a few milliseconds), so that a
# refusal is named before anything starts:
# - a user namespace with a network namespace of its own (tests/support/netns-run): needed, the
#   peers listen on 127.0.0.1:443 where no other program sees them, without root;
# - a PID namespace with a fresh /proc in it: wanted, every process of the session, a browser whose
#   host was killed too, then ends with the session's first process. A container that masks paths
#   of /proc refuses the fresh /proc; some machines refuse the PID namespace itself. The session
#   then runs without it, as the run did before it had one: its peer and host die with the
#   session's shell (each started with PR_SET_PDEATHSIG) and a browser ends once its host's
#   control pipe is closed.
# Either way the session's first process is killed when the run's shell ends, however it ends
# (kill -9 too: PR_SET_PDEATHSIG through setpriv), and with it the session.

# What a refused call printed, on one line of printable characters (it is outside text).
launch_refusal () {
  printf '%s' "$1" | tr '\n' ' ' | LC_ALL=C tr -c '[:print:]' '?' | cut -c 1-300
}

choose_session_launch () {
  local netns=(setpriv --pdeathsig KILL "$root/tests/support/netns-run")
  local pidns=(unshare --pid --fork --kill-child --mount-proc)
  local said
  if ! said="$("${netns[@]}" true 2>&1)"; then
    echo "run: this machine refuses the run a user namespace with a network namespace of its own" \
      "(tests/support/netns-run: unshare -rnm, then ip link set lo up), which the run needs: its peers" \
      "listen on 127.0.0.1:443, without root, where no other program sees them. It said:" \
      "$(launch_refusal "$said")" >&2
    echo "run: allow unprivileged user namespaces (sysctl user.max_user_namespaces," \
      "kernel.unprivileged_userns_clone, or the container's seccomp or AppArmor profile) and run again" >&2
    return 1
  fi
  if said="$("${netns[@]}" "${pidns[@]}" true 2>&1)"; then
    session_launch=("${netns[@]}" "${pidns[@]}")
    return 0
  fi
  echo "run: this machine refuses the session a PID namespace with a fresh /proc of its own" \
    "(${pidns[*]}: $(launch_refusal "$said")); the session runs without one: its peer and host" \
    "still end with the run, and a browser whose host was killed ends once it sees its host gone" >&2
  session_launch=("${netns[@]}")
}
