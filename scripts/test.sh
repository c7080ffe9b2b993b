#!/usr/bin/env bash
# Sets up, checks the code style, builds and runs every test twice: a normal build, then an
# AddressSanitizer + UndefinedBehaviorSanitizer build (the tests and what they link only), so
# memory faults fail the run; then a build and a short run of every fuzz target. Prints the CPU
# minutes of each stage at the end (also when a stage fails).
# JOBS (default one per core) bounds the parallel jobs; FUZZ_SECONDS (default 10) each target's run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
export JOBS="$jobs"

# CPU time of the finished child processes of this shell (all their descendants included), in
# seconds, into cpu_now: bash's `times` must run in this shell, as a subshell counts only its own.
timing="$(mktemp)"
stages=()
cpu_now=0
measure_cpu () {
  times >"$timing"
  cpu_now="$(sed -n 2p "$timing" | awk '{ t = 0; for (i = 1; i <= 2; ++i) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] } printf "%.1f", t }')"
}
minutes () {
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) / 60 }'
}
stage () {
  local name="$1"
  shift
  measure_cpu
  local cpu_before="$cpu_now" wall_before
  wall_before="$(date +%s)"
  echo "== $name =="
  "$@"
  measure_cpu
  local cpu wall
  cpu="$(minutes "$cpu_before" "$cpu_now")"
  wall="$(minutes "$wall_before" "$(date +%s)")"
  stages+=("$name|$cpu|$wall")
  echo "== $name: $cpu CPU-min, $wall min =="
}
report () {
  local code=$?
  measure_cpu
  echo
  echo "CPU minutes per stage ($(nproc) cores, $jobs jobs):"
  local entry name cpu wall
  for entry in "${stages[@]}"; do
    IFS='|' read -r name cpu wall <<<"$entry"
    printf '  %-20s %6s CPU-min  %6s min\n' "$name" "$cpu" "$wall"
  done
  printf '  %-20s %6s CPU-min\n' "total" "$(minutes 0 "$cpu_now")"
  rm -f "$timing"
  exit "$code"
}
trap report EXIT

# Nobody reads a debugger in these builds, and debug information is a large share of their
# compile and link time: the normal build has none, the sanitizer build line tables only (for the
# file and line of a report).
stage "setup" env SETUP_ONLY=1 scripts/setup.sh
stage "style" scripts/check-style.sh
stage "build" env BUILD_DIR=build CMAKE_EXTRA_ARGS="-DCORVANTA_DEBUG_INFO=none" scripts/setup.sh
stage "tests" ctest --test-dir build --output-on-failure -j"$jobs"

# The sanitizer build makes the tests and what they link: no benchmarks, no programs.
stage "sanitizer build" env BUILD_DIR=build-asan BUILD_TYPE=Debug \
  CMAKE_EXTRA_ARGS="-DCORVANTA_SANITIZE=ON -DCORVANTA_DEBUG_INFO=lines -DCORVANTA_BUILD_BENCH=OFF -DCORVANTA_BUILD_APPS=OFF" \
  scripts/setup.sh
# Sanitized code runs several times slower; half the parallelism keeps the peers' start-up and
# time-outs well inside their bounds. Never fewer than two at once: most cases spend their time
# waiting on a peer, not computing, and one at a time would double the run on a two-core machine.
stage "sanitizer tests" env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt" \
  ctest --test-dir build-asan --output-on-failure -j"$(( jobs > 4 ? jobs / 2 : 2 ))"

# Each fuzz target runs briefly from its committed corpus (regression inputs included), so a
# reader that crashes again, or a new crash near the seeds, fails the run. Nothing else runs by
# then, so on two cores both run targets.
stage "fuzz build" env FUZZ_BUILD_ONLY=1 scripts/fuzz.sh
stage "fuzz run" env FUZZ_NO_BUILD=1 FUZZ_JOBS="$(( jobs > 2 ? jobs / 2 : jobs ))" scripts/fuzz.sh "${FUZZ_SECONDS:-10}"
