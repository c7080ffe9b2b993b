#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in their own build folder and runs each for a
# bounded time. A crash, a sanitizer report, a time-out or a memory blow-up fails the run; its
# input is left in <build>/artifacts/ and the target's log in <build>/logs/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   SECONDS per target (default 10); targets by name
#                                            (record_issue, uri, ...), default all
#
# Environment: FUZZ_JOBS targets at once (default 1; each runs one process); FUZZ_KEEP_CORPUS=1
# adds the new inputs found to fuzz/corpus/<target> (otherwise they go to a scratch folder in the
# build folder and the repository stays as it is); FUZZ_BUILD_DIR (default build-fuzz);
# FUZZ_NO_BUILD=1 runs the targets as last built; FUZZ_BUILD_ONLY=1 builds them and runs none;
# JOBS bounds the parallel build jobs (default one per core).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-10}"
shift || true
build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
parallel="${FUZZ_JOBS:-1}"
compiler="$(command -v clang++-14 || command -v clang++ || true)"
if [[ -z "$compiler" ]]; then
  echo "fuzz: clang++ is missing (scripts/setup.sh installs clang-14 and libclang-rt-14-dev)" >&2
  exit 1
fi
source scripts/ccache-launcher.sh

if [[ "${FUZZ_NO_BUILD:-0}" != 1 ]]; then
  cmake -S . -B "$build_dir" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANTA_FUZZ=ON -DCORVANTA_BUILD_TESTS=OFF -DCORVANTA_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build "$build_dir" -j"${JOBS:-$(nproc)}" --target fuzzers
fi
[[ "${FUZZ_BUILD_ONLY:-0}" == 1 ]] && exit 0

targets=("$@")
if ((${#targets[@]} == 0)); then
  for binary in "$build_dir"/fuzz/fuzz_*; do
    targets+=("$(basename "$binary" | sed 's/^fuzz_//')")
  done
fi

mkdir -p "$build_dir/logs" "$build_dir/artifacts" "$build_dir/corpus"
# Inputs of the JSON readers are JSON texts: their member names help the fuzzer reach the records.
json_targets=" record_issue record_project record_comment record_history page_issue_list_query page_issue_forms
  page_patch_issues page_fetch_request page_conversation_requests dictionary settings_file record_hubs record_hub_users
  record_short_projects paging_header page_project_request "

run_one () {
  local target="$1"
  local seeds="fuzz/corpus/$target"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=65536
                 -print_final_stats=1 -print_funcs=0 -artifact_prefix="$build_dir/artifacts/$target-")
  # A target with a dictionary of its own (fuzz/<target>.dict) gets that one.
  if [[ -f "fuzz/$target.dict" ]]; then
    options+=(-dict="fuzz/$target.dict")
  elif [[ "$json_targets" == *" $target "* ]]; then
    options+=(-dict=fuzz/json.dict)
  fi
  local corpora=()
  if [[ "${FUZZ_KEEP_CORPUS:-0}" == 1 ]]; then
    mkdir -p "$seeds"
    corpora=("$seeds")
  else
    mkdir -p "$build_dir/corpus/$target"
    corpora=("$build_dir/corpus/$target")
    [[ -d "$seeds" ]] && corpora+=("$seeds")
  fi
  if "$build_dir/fuzz/fuzz_$target" "${options[@]}" "${corpora[@]}" >"$build_dir/logs/$target.log" 2>&1; then
    echo "fuzz: $target ok: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$build_dir/logs/$target.log" | tail -1 | sed 's/^#/runs /')"
  else
    echo "fuzz: $target FAILED (log $build_dir/logs/$target.log):" >&2
    grep -E 'ERROR|SUMMARY|fuzz property broken|Test unit written' "$build_dir/logs/$target.log" | head -5 >&2
    return 1
  fi
}

failed=0
running=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if ((running >= parallel)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
