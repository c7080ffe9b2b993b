# Sourced by the scripts: the project's own Node.js (installed by scripts/setup.sh into .node/
# when the system's is missing or older than the peers need) comes first on PATH.
if [[ -x "$PWD/.node/bin/node" ]]; then
  export PATH="$PWD/.node/bin:$PATH"
fi
