#!/bin/sh
# A short run of fuzz targets (scripts/fuzz.sh, a second each, as built in BUILD_DIR) under a fresh
# TMPDIR leaves nothing behind: neither TMPDIR nor /tmp holds anything after the run that it did
# not hold before.
#   leaves-nothing-test.sh SOURCE_DIR BUILD_DIR TARGET...
# The run has a /tmp of its own (a private mount namespace with an empty file system on /tmp), so
# the listing of /tmp before and after holds this run's entries only, whatever else runs on the
# machine; the source and build folders stay reachable when they lie inside /tmp.
set -eu
if [ "${1:-}" != --inside ]; then
  exec unshare -rnm "$0" --inside "$@"
fi
shift
[ $# -ge 3 ] || { echo "usage: $0 SOURCE_DIR BUILD_DIR TARGET..." >&2; exit 2; }
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")
shift 2

# The targets that talk to a peer do so on the loopback address.
ip link set lo up
exec 3</tmp
mount -t tmpfs -o mode=1777 leaves-nothing /tmp
for folder in "$source_dir" "$build_dir"; do
  case "$folder" in
    /tmp/*)
      top=${folder#/tmp/}
      top=${top%%/*}
      if [ ! -d "/tmp/$top" ]; then
        mkdir "/tmp/$top"
        # mount would otherwise resolve the descriptor's path to the new /tmp.
        mount --no-canonicalize --rbind "/proc/self/fd/3/$top" "/tmp/$top"
      fi
      ;;
  esac
done
exec 3<&-

# fuzz.sh keeps its logs and new inputs in the build folder it is given: a scratch one here, in the
# private /tmp, so the run changes nothing of the build's own (CI's fuzz stage starts from it).
run_dir=$(mktemp -d /tmp/fuzz-run-XXXXXX)
ln -s "$build_dir/fuzz" "$run_dir/fuzz"
TMPDIR=$(mktemp -d /tmp/fresh-XXXXXX)
export TMPDIR
# The stand-in host keeps its temporary folders in XDG_RUNTIME_DIR when it is set: here in TMPDIR.
unset XDG_RUNTIME_DIR
before=$(ls -A /tmp)
[ -z "$(ls -A "$TMPDIR")" ]

FUZZ_NO_BUILD=1 FUZZ_BUILD_DIR="$run_dir" "$source_dir/scripts/fuzz.sh" 1 "$@"

status=0
left=$(ls -A "$TMPDIR")
if [ -n "$left" ]; then
  echo "left in TMPDIR ($TMPDIR):" >&2
  ls -lAR "$TMPDIR" >&2
  status=1
fi
after=$(ls -A /tmp)
if [ "$after" != "$before" ]; then
  echo "/tmp before the run:" >&2
  echo "$before" >&2
  echo "/tmp after the run:" >&2
  echo "$after" >&2
  status=1
fi
[ "$status" -ne 0 ] || echo "nothing left in TMPDIR or /tmp by: $*"
exit "$status"
