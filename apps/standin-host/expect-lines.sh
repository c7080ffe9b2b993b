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

# The same for a case that also ended with a code.
#   outcome_as_wanted CASE CODE WANT FILE PATTERN...
# Returns 0 when CODE is WANT and FILE's lines are as lines_as_wanted wants them; otherwise says so
# on standard error, naming the case and showing FILE, and returns 1.
outcome_as_wanted () {
  local name="$1" code="$2" want="$3" file="$4"
  shift 4
  [[ $code -eq $want ]] && lines_as_wanted "$file" "$@" && return 0
  echo "$name: ended with $code (wanted $want); wanted the patterns $*; its output:" >&2
  sed 's/^/  > /' "$file" >&2
  return 1
}
