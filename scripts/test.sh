#!/usr/bin/env bash
# Sets up, builds and runs every test twice: a normal build, then an AddressSanitizer +
# UndefinedBehaviorSanitizer build, so memory faults fail the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

BUILD_DIR=build scripts/setup.sh
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== sanitizer build =="
BUILD_DIR=build-asan BUILD_TYPE=Debug CMAKE_EXTRA_ARGS="-DCORVANTA_SANITIZE=ON -DCORVANTA_BUILD_BENCH=OFF" scripts/setup.sh
# Sanitized code runs several times slower; half the parallelism keeps the peers' start-up and
# time-outs well inside their bounds. Never fewer than two at once: most cases spend their time
# waiting on a peer, not computing, and one at a time would double the run on a two-core machine.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$(( jobs > 4 ? jobs / 2 : 2 ))"

echo "== fuzzing =="
# Each fuzz target runs briefly from its committed corpus (regression inputs included), so a
# reader that crashes again, or a new crash near the seeds, fails the run. Nothing else runs by
# then, so on two cores both run targets.
FUZZ_JOBS="$(( jobs > 2 ? jobs / 2 : jobs ))" scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
