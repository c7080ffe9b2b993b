# Sourced by the shell tests here: whether a file's lines are as a case wants them.
#   lines_as_wanted FILE PATTERN...
# Returns 0 when each extended grep PATTERN matches a line of FILE and each PATTERN starting with !
# matches none (the ! not part of it), 1 otherwise.
lines_as_wanted () {
  local file="$1" pattern
  shift
  for pattern in "$@"; do
    if [[ "$pattern" == '!'* ]]; then
      ! grep -qE -- "${pattern#!}" "$file" || return 1
    else
      grep -qE -- "$pattern" "$file" || return 1
    fi
  done
}
