#!/usr/bin/env bash
# Fails when a tracked C++ file differs from .clang-format (clang-format 14) or a header uses
# "#pragma once" instead of an include guard (scripts/header-guards.sh makes one). Names the files.
#   scripts/check-style.sh        fix with: clang-format-14 -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
formatter="$(command -v clang-format-14 || command -v clang-format || true)"
if [[ -z "$formatter" ]]; then
  echo "style: clang-format is missing (scripts/setup.sh installs clang-format-14)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.hpp' '*.h' '*.cc' '*.c')
# One run over all files; each difference is reported as "FILE:LINE:COLUMN: error: ...".
mapfile -t differing < <("$formatter" --style=file --dry-run --Werror "${files[@]}" 2>&1 |
                          sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
mapfile -t pragmas < <(git grep -l '^#pragma once' -- '*.hpp' '*.h' || true)
status=0
if ((${#differing[@]})); then
  echo "style: ${#differing[@]} file(s) differ from .clang-format (clang-format-14 -i FILE):" >&2
  printf '  %s\n' "${differing[@]}" >&2
  status=1
fi
if ((${#pragmas[@]})); then
  echo "style: headers with #pragma once instead of an include guard (scripts/header-guards.sh FILE):" >&2
  printf '  %s\n' "${pragmas[@]}" >&2
  status=1
fi
((status == 0)) && echo "style: ${#files[@]} C++ files follow .clang-format"
exit "$status"
