#!/usr/bin/env bash
# CI's run (.ci/run): sets up, checks the code style, builds one clang tree with AddressSanitizer +
# UndefinedBehaviorSanitizer (the tests, the stand-in host program they run and every libFuzzer
# target) and runs the whole test suite once in it, so memory faults fail the run; then a short run
# of every fuzz target from that same tree. Prints the CPU minutes of each stage at the end (also
# when a stage fails). Developers' normal gcc build is scripts/setup.sh's (build/), not made here.
# JOBS (default one per core) bounds the parallel jobs; FUZZ_SECONDS (default 10) each target's run.
# Its cost, under CI's bound of 70 CPU minutes, and how it was measured: README.md ("CI's cost").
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
  # A failing stage still gets its line in the table before the run stops.
  local status=0
  "$@" || status=$?
  measure_cpu
  local cpu wall
  cpu="$(minutes "$cpu_before" "$cpu_now")"
  wall="$(minutes "$wall_before" "$(date +%s)")"
  stages+=("$name|$cpu|$wall")
  echo "== $name: $cpu CPU-min, $wall min =="
  return "$status"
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

# One clang tree (build-ci/, apart from a developer's gcc build-asan/) serves the whole run, so
# each library is compiled once: every target carries AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage hooks (CORVANTA_FUZZ); the tests and the stand-in host program link no libFuzzer and run as usual, the
# fuzz targets get its main. No benchmarks; line tables only (the file and line of a report);
# -O0, which compiles fastest. The normal gcc build (scripts/setup.sh, scripts/run.sh) is the
# developers' and is not built here: the suite runs once, sanitized.
stage "setup" env SETUP_ONLY=1 scripts/setup.sh
clang="$(command -v clang++-14 || command -v clang++ || true)"
[[ -n "$clang" ]] || { echo "test: clang++ is missing (scripts/setup.sh installs clang-14)" >&2; exit 1; }
stage "style" scripts/check-style.sh
stage "build" env BUILD_DIR=build-ci BUILD_TYPE=Debug \
  CMAKE_EXTRA_ARGS="-DCMAKE_CXX_COMPILER=$clang -DCORVANTA_FUZZ=ON -DCORVANTA_DEBUG_INFO=lines -DCORVANTA_BUILD_BENCH=OFF" \
  scripts/setup.sh
# Sanitized code runs several times slower; half the parallelism keeps the peers' start-up and
# time-outs (Chromium's included) well inside their bounds. Never fewer than two at once: most
# cases spend their time waiting on a peer, not computing, and one at a time would double the run
# on a two-core machine. Fontconfig's process-long caches are not reported as leaks.
stage "tests" env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt" \
  ctest --test-dir build-ci --output-on-failure -j"$(( jobs > 4 ? jobs / 2 : 2 ))"

# Each fuzz target, built above, runs briefly from its committed corpus (regression inputs
# included), so a reader that crashes again, or a new crash near the seeds, fails the run. Nothing
# else runs by then, so on two cores both run targets.
stage "fuzz run" env FUZZ_NO_BUILD=1 FUZZ_BUILD_DIR=build-ci FUZZ_JOBS="$(( jobs > 2 ? jobs / 2 : jobs ))" \
  scripts/fuzz.sh "${FUZZ_SECONDS:-10}"
