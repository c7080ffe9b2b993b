# Sourced by the tests of scripts/run.sh's namespaces: a stand-in for unshare that refuses one call
# as the kernel would, for a machine that refuses that namespace.
#   refusing_unshare FOLDER PATTERN SAYS
# Writes FOLDER/unshare (put FOLDER first on PATH): a call whose arguments, each with a space on
# either side (" -rnm sh -c ... "), match the shell pattern PATTERN prints "unshare: SAYS" on
# standard error and exits 1, as util-linux's unshare does when the kernel refuses it; any other
# call runs the real unshare. A PATTERN that matches nothing refuses nothing.
refusing_unshare () {
  local folder="$1" pattern="$2" says="$3" real
  real="$(command -v unshare)" || return 1
  mkdir -p "$folder"
  # The real unshare's path and the refusal's text as words of the shim (printf %q), whatever they hold.
  cat >"$folder/unshare" <<SHIM
#!/usr/bin/env bash
case " \$* " in
  $pattern) printf 'unshare: %s\n' $(printf %q "$says") >&2; exit 1 ;;
esac
exec $(printf %q "$real") "\$@"
SHIM
  chmod 755 "$folder/unshare"
}
