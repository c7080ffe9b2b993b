#!/usr/bin/env bash
# Turns "#pragma once" in the given headers into the project's include guard: the header's path
# from the project's root, upper case, every other character than a letter or digit as "_"
# (tests/support/TempDir.hpp: TESTS_SUPPORT_TEMPDIR_HPP), closed by "#endif" at the end.
#   scripts/header-guards.sh FILE...
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
for file in "$@"; do
  grep -q '^#pragma once$' "$file" || continue
  guard="$(realpath --relative-to="$root" "$file" | tr '[:lower:]' '[:upper:]' | sed 's/[^A-Z0-9]/_/g')"
  sed -i "s/^#pragma once\$/#ifndef $guard\n#define $guard/" "$file"
  printf '\n#endif\n' >>"$file"
done
