#!/usr/bin/env bash
# CI's run (.ci/run): sets up, checks the code style, builds what users build (scripts/setup.sh's
# gcc tree, build/, with every target: the stand-in host, the add-on, the test module, every test
# program and every benchmark program; the tests are not run there) and runs each benchmark
# program once, briefly; then builds one clang tree with AddressSanitizer + UndefinedBehaviorSanitizer
# (the tests, the stand-in host program they run and every libFuzzer target), runs the whole test
# suite once in it, so memory faults fail the run, and runs every fuzz target briefly from that same
# tree. Prints the CPU minutes of each stage at the end (also when a stage fails).
#   scripts/test.sh [STAGE...]   only these stages (setup style user-build bench ci-build tests
#                                fuzz), on what earlier stages built; default all, in that order
# JOBS (default one per core) bounds the parallel jobs; FUZZ_SECONDS (default 10) each target's
# run, FUZZ_SMALL_SECONDS (default 2) that of the small readers named below.
# Its stages' cost, and the choices behind them: scripts/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
export JOBS="$jobs"
known_stages=" setup style user-build bench ci-build tests fuzz "
for name in "$@"; do
  [[ "$known_stages" == *" $name "* ]] || { echo "test: no stage $name (stages:$known_stages)" >&2; exit 2; }
done
selected=" ${*:-$known_stages} "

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

# Runs the stage when selected (all are by default). A stage's commands run with `set -e` off (they
# are checked by `stage`), so the functions below return their failures themselves.
run_stage () {
  [[ "$selected" == *" $1 "* ]] || return 0
  stage "$@"
}

# Each benchmark program (build/bench/programs.txt, written by CMake) once, every benchmark in it
# for a minimal time, so that a benchmark that crashes, throws or reports an error fails the run.
# All run in a private network namespace, as the publication benchmark's cloud peer needs one
# (port 443 on 127.0.0.1); the others run there as they would outside.
run_benchmarks () {
  local log program failed=0
  [[ -s build/bench/programs.txt ]] || { echo "test: build/bench/programs.txt is missing (user-build makes it)" >&2; return 1; }
  log="$(mktemp)"
  while IFS= read -r program; do
    echo "-- $program"
    if tests/support/netns-run "$program" --benchmark_min_time=0.001 >"$log" 2>&1 &&
      ! grep -q 'ERROR OCCURRED' "$log"; then
      grep -E '^BM_' "$log" || true
    else
      cat "$log"
      echo "test: $(basename "$program") failed" >&2
      failed=1
    fi
  done <build/bench/programs.txt
  rm -f "$log"
  return "$failed"
}

# The fuzz targets briefly, from their seeds. The small readers of one closed format, whose few
# hundred edges long campaigns covered in their first seconds (fuzz/README.md), get fewer seconds;
# every other target gets FUZZ_SECONDS. Nothing else runs by then, so on two cores both run targets.
small_fuzz_targets="base64 date_time guid listener_query"
run_fuzz_targets () {
  local binary target others=() failed=0
  for binary in build-ci/fuzz/fuzz_*; do
    target="$(basename "$binary" | sed 's/^fuzz_//')"
    [[ " $small_fuzz_targets " == *" $target "* ]] || others+=("$target")
  done
  local fuzz=(env FUZZ_NO_BUILD=1 FUZZ_BUILD_DIR=build-ci FUZZ_JOBS="$(( jobs > 2 ? jobs / 2 : jobs ))" scripts/fuzz.sh)
  # shellcheck disable=SC2086
  "${fuzz[@]}" "${FUZZ_SMALL_SECONDS:-2}" $small_fuzz_targets || failed=1
  "${fuzz[@]}" "${FUZZ_SECONDS:-10}" "${others[@]}" || failed=1
  return "$failed"
}

# The compiler goes into CMAKE_EXTRA_ARGS, a list of words, by its name, not by a path that may hold a
# blank: CMake finds it on PATH, where it was found here.
build_ci_tree () {
  local clang
  for clang in clang++-14 clang++ ""; do
    [[ -n "$clang" ]] && command -v "$clang" >/dev/null && break
  done
  [[ -n "$clang" ]] || { echo "test: clang++ is missing (scripts/setup.sh installs clang-14)" >&2; return 1; }
  BUILD_DIR=build-ci BUILD_TYPE=Debug \
    CMAKE_EXTRA_ARGS="-DCMAKE_CXX_COMPILER=$clang -DCORVANTA_FUZZ=ON -DCORVANTA_DEBUG_INFO=lines -DCORVANTA_BUILD_BENCH=OFF" \
    scripts/setup.sh
}

run_stage setup env SETUP_ONLY=1 scripts/setup.sh
run_stage style scripts/check-style.sh

# What users build, as scripts/setup.sh builds it (gcc, RelWithDebInfo, -Werror, into build/, which
# a later scripts/run.sh uses as it is): every target, the tests and every benchmark program
# included, so a warning that only gcc or only optimised code gives (the clang tree below is -O0)
# fails here in any file. The tests are not run here: the clang tree runs them under the
# sanitizers. A build/ that this stage configures first gets no debug information (CI's, fresh): it
# changes no warning and no benchmark, nothing here reads it, and it is a large part of the compile
# and link; it stays so for a later scripts/run.sh. A build/ configured already keeps its own setting
# (a user's: full, as scripts/setup.sh and run.sh make it), so that this stage neither rebuilds it
# nor leaves it without.
debug_info=-DCORVANTA_DEBUG_INFO=none
[[ -f build/CMakeCache.txt ]] && debug_info=""
run_stage user-build env BUILD_DIR=build CMAKE_EXTRA_ARGS="$debug_info" scripts/setup.sh
run_stage bench run_benchmarks

# One clang tree (build-ci/, apart from a developer's gcc build-asan/) serves the rest of the run,
# so each library is compiled once for the tests and the fuzz targets: every target carries
# AddressSanitizer and UndefinedBehaviorSanitizer (CORVANTA_FUZZ), the stand-in's and the add-on's
# libraries and the fuzz targets libFuzzer's coverage hooks; the tests and the stand-in host
# program link no libFuzzer and run as usual, the fuzz targets get its main. No benchmarks; line
# tables only (the file and line of a report); -O0, which compiles fastest.
run_stage ci-build build_ci_tree
# Sanitized code runs several times slower; half the parallelism keeps the peers' start-up and
# time-outs (Chromium's included) well inside their bounds. Never fewer than two at once: most
# cases spend their time waiting on a peer, not computing, and one at a time would double the run
# on a two-core machine. The tests carry LeakSanitizer's suppressions themselves (fontconfig's
# process-long caches are not reported as leaks: cmake/Testing.cmake), as a plain ctest does.
run_stage tests env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-ci --output-on-failure -j"$(( jobs > 4 ? jobs / 2 : 2 ))"

# Each fuzz target, built above, from its committed corpus (regression inputs included), so a
# reader that crashes again, or a new crash near the seeds, fails the run.
run_stage fuzz run_fuzz_targets
