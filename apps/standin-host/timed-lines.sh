# Sourced by the host's session tests: the host's output with the time each line came, read as the
# lines come (a host that kept its lines back until it ends shows them all at one time).
#   timed_run COMMAND...    runs COMMAND (its output and error as one), keeps its lines with their
#                           times in $timed (a file: "SECONDS.MICROS line") and its code in $code
#   seconds_between FROM TO the seconds from the last line matching FROM before the first line
#                           matching TO (extended regular expressions) to that line; empty when
#                           there is no such pair
# The sanitizer runtime misreads the main thread's dynamic TLS at exit after a dialog such as the
# export's (LeakSanitizer's tracer then crashes, code 134, whatever the session did;
# google/sanitizers issue 1322): its __tls_get_addr interception is off for these runs, leak
# checking stays on.
[[ -z "${ASAN_OPTIONS:-}" ]] || export ASAN_OPTIONS="$ASAN_OPTIONS:intercept_tls_get_addr=0"
timed="$(mktemp)"
trap 'rm -f "$timed"' EXIT
timed_run () {
  "$@" 2>&1 | while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done >"$timed"
  code=${PIPESTATUS[0]}
}
seconds_between () {
  awk -v from="$1" -v to="$2" '
    { time = $1; line = substr($0, length($1) + 2) }
    line ~ from { start = time }
    line ~ to { if (start != "") printf "%d\n", time - start; exit }' "$timed"
}
