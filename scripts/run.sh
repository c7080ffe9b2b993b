#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then runs the add-on's main job in the stand-in host
# against the local peers, as a user's session: in a private network namespace,
# tests/peers/cloud-peer.js plays the identity provider, the service and its web pages (TLS on
# 127.0.0.1:443, certificate from a throw-away CA) with the sample data,
# tests/peers/browser-driver.js plays the system browser for the sign-in, and
# apps/standin-host/corvanta_standin signs in, shows the issue palette with its page in headless
# Chromium, picks the sample hub and project in the page, lists the first page of issues, makes
# issues from two saved views in the create-from-views dialog, changes an issue's status, creates
# an issue at a point picked in the model, lets the test module ask for the selection, edits an
# issue (a comment, a viewpoint picture edited by this script's image editor), publishes the sample
# project and signs out, saving a picture of each page it showed (and of the 3D window with the new
# issue's marker) into a folder it names at the end. Without /usr/bin/chromium the host lists the
# service itself in its scripted engine. Exits with the stand-in's code (0 on success). The session
# ends with this script, however it ends (scripts/session-launch.sh: what runs where namespaces are
# refused).
set -euo pipefail
cd "$(dirname -- "$0")/.."
# The logical path (a checkout reached through a link keeps the name it was called by).
root="$PWD"

usage () {
  cat <<'HELP'
usage: scripts/run.sh [--no-setup] [--script FILE] [--help]
  Sets up (scripts/setup.sh) and builds what the run needs (the stand-in host program, the add-on
  module and its resource file), then plays a user's session in the stand-in host against the
  local peers in a private network namespace.
  --no-setup     use what is built already (no package check, no build)
  --script FILE  play this user script (apps/standin-host/UserScript.hpp; relative to the project
                 or absolute) instead of the default
  --help         this text
The default session in Chromium, each step with its picture: sign in (1-issue-page); pick the
sample hub and project (2-issues-listed); issues from two saved views; a quick status change
(3-status-changed); an issue at a point picked in the model (4-create-at-point,
5-created-at-point, 6-marker-in-3d: the 3D window with the red marker); the test module asks for
the selection (KQ02, answer printed); edit that issue: a comment (7-comment-added) and its
viewpoint's picture edited by the run's image edit script (8-picture-edited); publish the sample
project (9-export-page, 10-export-overview, 11-published: the issue page after the publication);
sign out. With ENGINE=scripted: sign in, list the service, issues from two views, sign out.
The add-on's alerts and report window lines are printed ("Alert: ...", "Report window: ...").
A dialog that no dialog block of the script answers is cancelled after its step's bound and
ends the run (code 1), naming the step and the dialog. So does any failure inside a dialog block,
whether or not the script waits for the dialogs later (the line reads "line N (step as written):
why (in the dialog "title", the block of line B)"), a block whose dialog never opened, and a
browser that ends while the session waits on its page (the wait stops at once, naming the step
and how the browser ended). The host writes each line as it goes, the add-on's reports and any
text from the service or a page on one line each, control characters escaped.
An add-on whose start-up failed (its identity provider unreachable, say) stays loaded, as in a
host: its menu item retries the sign-in.
The session needs a user namespace with a network namespace of its own: where the machine refuses
one, the run stops (code 1) saying so. Where the machine refuses a PID namespace with a fresh
/proc, the session runs without one, saying so. The session ends with the run however the run
ends (kill -9 included; a run killed so leaves its own folder in TMPDIR).
Settings (environment):
  BUILD_DIR         the build folder, relative to the project or absolute (default build)
  BUILD_TYPE        its CMake build type when setup configures it (default RelWithDebInfo)
  CMAKE_EXTRA_ARGS  more arguments for that configure
  JOBS              parallel build jobs (default one per core)
  ENGINE            the browser engine: chromium (default when /usr/bin/chromium is there) or
                    scripted (in process, shows nothing; the host then calls the page's script
                    object itself)
  PEER_UPLOADS      a file that gets, at the end, the uploads the cloud peer received (JSON:
                    viewpoint pictures, models, sheets), for tests
  PEER_LOG          a file that gets, at the end, the cloud peer's output, for tests
  PEER_FAIL         a forced answer (JSON, tests/peers/README.md, POST /__control/fail) given to
                    the cloud peer before the session starts, for tests
  SESSION_DIR       the folder for the pictures, relative to the project or absolute (default
                    BUILD_DIR/session-<UTC time>/)
Any path works for the checkout, TMPDIR, BUILD_DIR, SESSION_DIR and --script FILE, spaces, newlines
and * included: each reaches the host as one argument, as given. CMAKE_EXTRA_ARGS is a list of
words split at blanks (scripts/setup.sh).
What the run uses and keeps:
  BUILD_DIR/apps/standin-host/corvanta_standin   the stand-in host program
  BUILD_DIR/src/plugin/src/CorvantaConnector.so  the add-on module (its resource file next to it)
  BUILD_DIR/tests/plugin/commands/CommandCaller.so  the test module beside the add-on (built with the tests)
  BUILD_DIR/standin-settings/                    the host's settings folder (XDG_CONFIG_HOME of the run),
                                                 with the add-on's image edit script written by the run
                                                 (it runs tests/peers/picture-editor.js)
  BUILD_DIR/session-<UTC time>/                  the pictures of the pages shown and of the 3D window
                                                 (with /usr/bin/chromium; SESSION_DIR when set)
  /usr/bin/chromium                              the real browser engine
  apps/standin-host/samples/harbour-office.json  the sample project the host opens
  tests/peers/cloud-peer.js, browser-driver.js   the identity provider, service and pages; the system browser
The stand-in host runs in a private folder of the run's own, removed when it ends, and gets
CORVANTA_API_HOST, CORVANTA_AUTH_HOST and CORVANTA_WEB_HOST (127.0.0.1), CORVANTA_CA_FILE (the
run's throw-away CA), CORVANTA_BROWSER (./browser there, the browser driver), XDG_CONFIG_HOME,
STANDIN_HOLD_MENU_STEP when set (a test hook, corvanta_standin --help), and TMPDIR and
XDG_RUNTIME_DIR naming a folder in that folder (Chromium's own temporary folder is a short one
under /tmp, removed with it, so a TMPDIR of any length works); the peers run on Node.js
(.node/bin/node when scripts/setup.sh installed it).
HELP
}

# One word of the sh scripts this run writes (the editor, the system browser): the text in single
# quotes, each ' in it as '\'', so that a path holding any character (quotes, $, a newline) stays
# one word, as it is.
sh_word () {
  local quote="'\\''"
  printf "'%s'" "${1//\'/$quote}"
}

setup=1
script_args=()
while (($#)); do
  case "$1" in
    --no-setup) setup=0 ;;
    --script)
      [[ $# -ge 2 ]] || { usage >&2; exit 2; }
      [[ -f "$2" ]] || { echo "run: no user script $2" >&2; exit 2; }
      # Taken as given, made absolute: a command substitution (realpath) would drop a newline at
      # the name's end.
      script_path="$2"
      [[ "$script_path" == /* ]] || script_path="$root/$script_path"
      script_args=(--script "$script_path")
      shift ;;
    --help|-h) usage; exit 0 ;;
    *) echo "run: unknown argument $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done

# The settings are checked before anything is installed or built.
case "${ENGINE:-}" in
  ""|scripted|chromium) ;;
  *) echo "run: ENGINE is scripted or chromium, not $ENGINE" >&2; exit 2 ;;
esac
if [[ -n "${JOBS:-}" && ! "$JOBS" =~ ^[1-9][0-9]*$ ]]; then
  echo "run: JOBS is a number of parallel build jobs, not $JOBS" >&2
  exit 2
fi

build_dir="${BUILD_DIR:-build}"
[[ "$build_dir" == /* ]] || build_dir="$root/$build_dir"
if ((setup)); then
  # corvanta_standin brings the test module (command_caller) along when the tests are built.
  BUILD_DIR="$build_dir" BUILD_TARGETS="corvanta_standin corvanta_addon" scripts/setup.sh
fi
source scripts/node-env.sh
standin="$build_dir/apps/standin-host/corvanta_standin"
if [[ ! -x "$standin" ]]; then
  echo "run: $standin was not built" >&2
  exit 1
fi
# The host's settings (special folder 5) stay with the build, not in the user's home.
settings="$build_dir/standin-settings"
mkdir -p -m 700 "$settings"

# The add-on's image edit script (an outside component the add-on only runs): this run's own,
# which marks the picture up with tests/peers/picture-editor.js. Its folder and file are the
# user's own and only the user's to write, as the add-on requires.
mkdir -p -m 700 "$settings/com.corvanta.connector"
# Written aside and renamed into place: a run beside this one may be running the script.
editor="$settings/com.corvanta.connector/runEditImg.sh"
cat >"$editor.$$" <<EDITOR
#!/bin/sh
exec $(sh_word "$(command -v node)") $(sh_word "$root/tests/peers/picture-editor.js") "\$1"
EDITOR
chmod 700 "$editor.$$"
mv -f "$editor.$$" "$editor"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"

# A throw-away CA and a certificate for 127.0.0.1 and localhost signed by it.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 \
  -keyout "$work/ca-key.pem" -out "$work/ca.pem" -subj "/CN=Corvanta stand-in CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
  -keyout "$work/server-key.pem" -out "$work/server.csr" -subj "/CN=127.0.0.1" 2>/dev/null
printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
  "extendedKeyUsage=serverAuth" "subjectAltName=IP:127.0.0.1,DNS:localhost" >"$work/server.ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca-key.pem" -CAcreateserial \
  -days 2 -sha256 -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null
cat "$work/server.pem" "$work/ca.pem" >"$work/chain.pem"
chmod 600 "$work"/*-key.pem

# The system browser: the browser driver, given the login address like "open" would be. Its
# output (which names the one-time code) goes to a log that is shown only when it fails.
cat >"$work/browser" <<EOF
#!/bin/sh
log=$(sh_word "$work/browser.log")
node $(sh_word "$root/tests/peers/browser-driver.js") --ca $(sh_word "$work/ca.pem") "\$1" >"\$log" 2>&1
code=\$?
[ \$code -eq 0 ] || cat "\$log" >&2
exit \$code
EOF
chmod 700 "$work/browser"

# The pictures of the pages shown stay after the run. Without ENGINE, Chromium when set-up (which
# installs it) left it there.
shots=""
engine="${ENGINE:-}"
if [[ -z "$engine" ]]; then
  engine=scripted
  [[ -x /usr/bin/chromium ]] && engine=chromium
fi
if [[ "$engine" == chromium ]]; then
  shots="${SESSION_DIR:-$build_dir/session-$(date -u +%Y%m%d-%H%M%S)}"
  [[ "$shots" == /* ]] || shots="$root/$shots"
  mkdir -p -m 700 "$shots"
elif [[ -z "${ENGINE:-}" ]]; then
  echo "run: /usr/bin/chromium is missing (scripts/setup.sh installs it); the scripted engine is used" >&2
fi
# The sample project the host opens before the add-on's session starts, with an embedded library
# of this run's own (the add-on makes its marker part there).
mkdir -p -m 700 "$work/embedded-library"
# The host's temporary folders (its special folders, its browser's profile) are the run's own too,
# so a run leaves nothing in the user's TMPDIR or runtime folder.
mkdir -p -m 700 "$work/host-temporary"
# The host's arguments reach it as the session's own arguments ("$@" there), each one word
# whatever it holds.
host_args=(--project-file "$root/apps/standin-host/samples/harbour-office.json"
           --embedded-library "$work/embedded-library" "${script_args[@]}")

export ROOT="$root" WORK="$work" STANDIN="$standin" ENGINE="$engine" SHOTS="$shots"
export XDG_CONFIG_HOME="$settings" PEER_UPLOADS="${PEER_UPLOADS:-}" PEER_FAIL="${PEER_FAIL:-}"
status=0
# In a PID namespace of its own where the machine allows one, whose processes all end with the
# run's shell before the run's folder is removed: a browser whose host was killed ends with the run
# instead of writing its profile into the run's folder after that folder is gone. The session dies
# with the run (scripts/session-launch.sh), and its peer and host with the session's shell.
source scripts/session-launch.sh
choose_session_launch || exit 1
"${session_launch[@]}" bash -c '
  set -u
  setpriv --pdeathsig KILL node "$ROOT/tests/peers/cloud-peer.js" \
    --cert "$WORK/chain.pem" --key "$WORK/server-key.pem" >"$WORK/peer.out" 2>"$WORK/peer.err" &
  peer=$!
  trap "kill $peer 2>/dev/null; wait $peer 2>/dev/null" EXIT
  # The peer says READY once it listens; the bound only ends a run whose peer never does, and
  # then what is known about the peer is shown.
  source "$ROOT/scripts/peer-wait.sh"
  wait_for_peer "the cloud peer" "$peer" "$WORK/peer.out" "$WORK/peer.err" "^READY " 120 \
    "its line \"READY <port>\" on its standard output, printed once it listens on 127.0.0.1:443" \
    "$(command -v node || echo "node (not found on PATH)")" || exit 1
  if [ -n "$PEER_FAIL" ]; then
    node -e "const r = require(\"node:https\").request(\"https://127.0.0.1/__control/fail\",
      { method: \"POST\", ca: require(\"node:fs\").readFileSync(process.argv[1]),
        headers: { \"content-type\": \"application/json\" } },
      (res) => process.exit(res.statusCode < 300 ? 0 : 1));
      r.on(\"error\", (e) => { console.error(e.message); process.exit(1); }); r.end(process.argv[2]);" \
      "$WORK/ca.pem" "$PEER_FAIL" || { echo "run: the cloud peer refused PEER_FAIL $PEER_FAIL" >&2; exit 1; }
  fi
  code=0
  engine_args=(--engine "$ENGINE")
  [ "$ENGINE" = chromium ] && engine_args+=(--trust-certificates "$WORK/ca.pem" --screenshots "$SHOTS")
  # The host runs in the folder of the run, where the system browser is ./browser: the add-on takes
  # no program whose path holds a control character, as TMPDIR may.
  (cd "$WORK" && CORVANTA_BROWSER=./browser CORVANTA_API_HOST=127.0.0.1 CORVANTA_AUTH_HOST=127.0.0.1 \
    CORVANTA_WEB_HOST=127.0.0.1 CORVANTA_CA_FILE="$WORK/ca.pem" SSL_CERT_FILE="$WORK/ca.pem" \
    TMPDIR="$WORK/host-temporary" XDG_RUNTIME_DIR="$WORK/host-temporary" \
    exec setpriv --pdeathsig KILL "$STANDIN" --timeout 60 "${engine_args[@]}" "$@") || code=$?
  if [ "$code" -ne 0 ]; then
    echo "run: the stand-in host ended with code $code; the cloud peer said:" >&2
    tail -n 20 "$WORK/peer.err" >&2
  fi
  if [ -n "$PEER_UPLOADS" ]; then
    node -e "require(\"node:https\").get(\"https://127.0.0.1/__control/uploads\",
      { ca: require(\"node:fs\").readFileSync(process.argv[1]) },
      (res) => res.pipe(process.stdout)).on(\"error\", (e) => { console.error(e.message); process.exit(1); });" \
      "$WORK/ca.pem" >"$PEER_UPLOADS" || echo "run: the cloud peer gave no uploads" >&2
  fi
  exit "$code"
' run-session "${host_args[@]}" || status=$?
if [[ -n "${PEER_LOG:-}" ]]; then
  { echo "== standard output"; cat "$work/peer.out"; echo "== standard error"; cat "$work/peer.err"; } >"$PEER_LOG" 2>&1 || true
fi
# A run that saved no picture (its peer did not start, say) leaves no empty folder behind to name.
if [[ -n "$shots" ]] && rmdir "$shots" 2>/dev/null; then
  shots=""
fi
if [[ -n "$shots" ]]; then
  echo
  echo "Pictures of the pages shown: $shots"
  # In step order: the names begin with the step's number, so 10 and 11 follow 9.
  ls -1 "$shots" | sort -n | sed 's/^/  /'
fi
exit "$status"
