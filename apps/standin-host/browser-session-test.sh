#!/usr/bin/env bash
# ctest's run of the host program's own browser session (scripts/run.sh without --script, headless
# Chromium): passes when the host ends with 0, every step's picture was saved and named in step
# order, the 3D window's picture after the create-at-a-point shows the red marker, the quick status
# change went to the first issue of the list shown again after the issues from views and that row
# shows the new status, the test module got the selection, the edit dialog took a comment and an
# edited picture, which reached the service marked up by the run's image editor, and the
# publication uploaded a model and its sheets, none failed (a failed file is named).
# The export overview opens inside the step that chooses the export (STANDIN_HOLD_MENU_STEP), as
# when the publication's queued work overtakes the script. The pictures go into the case's
# temporary folder (TMPDIR); on a failure they are kept with the host's output and the cloud
# peer's log in a folder under the build folder, which the output names. PEER_FAIL (scripts/run.sh)
# is handed on, for the test of this check.
#   browser-session-test.sh PROJECT_ROOT      (BUILD_DIR names the build folder)
set -uo pipefail
root="$1"
case_dir="$(mktemp -d)"
trap 'rm -rf "$case_dir"' EXIT
uploads="$case_dir/uploads.json"
output="$(ENGINE=chromium PEER_UPLOADS="$uploads" PEER_LOG="$case_dir/peer.log" SESSION_DIR="$case_dir/pictures" \
  STANDIN_HOLD_MENU_STEP="32500 2 2" "$root/scripts/run.sh" --no-setup 2>&1)"
code=$?
printf '%s\n' "$output"
fail () {
  echo "browser-session-test: $*" >&2
  local kept
  kept="$BUILD_DIR/test-output/browser-session-$(date -u +%Y%m%d-%H%M%S)-$$"
  mkdir -p "$kept" && printf '%s\n' "$output" >"$kept/host.log" && cp -r "$case_dir"/. "$kept"/ &&
    echo "browser-session-test: the host's output, the cloud peer's log and the pictures are kept in $kept" >&2
  exit 1
}
# A failed file of the publication, named as the overview names it.
failed="$(sed -n 's/^The page "Export overview" .* It shows: [0-9]* files, [1-9][0-9]* failed: \(.*\)\.$/\1/p' <<<"$output")"
[[ -z "$failed" ]] || fail "the publication failed for: $failed"
[[ $code -eq 0 ]] || fail "the run ended with code $code"
shots="$(sed -n 's/^Pictures of the pages shown: //p' <<<"$output")"
[[ -d "$shots" ]] || fail "the run named no folder of pictures"
for name in 1-issue-page 2-issues-listed 3-status-changed 4-create-at-point 5-created-at-point 6-marker-in-3d \
            7-comment-added 8-picture-edited 9-export-page 10-export-overview 11-published; do
  [[ -s "$shots/$name.png" ]] || fail "no picture $name.png"
done
# The run names the pictures in step order (10 and 11 after 9).
steps="$(sed -n '/^Pictures of the pages shown: /,$ s/^  \([0-9][0-9]*\)-.*/\1/p' <<<"$output" | tr '\n' ' ')"
[[ "$steps" == "$(seq -s ' ' 1 11) " ]] || fail "the pictures are not named in step order: $steps"
for expected in '^The test module asked the add-on for the selection \(KQ02\) and got: true, \[\{"id":"[0-9A-F-]{36}".*\}\]$' \
                '^The page "Edit issue" .* is commented\. It shows: 1 comments, ' \
                '^The page "Edit issue" .* is picture-edited\.' \
                '^The page "Export overview" .* is ready\. It shows: [1-9][0-9]* files, 0 failed\.$' \
                '^The page "Issues" .* is published\.' '^Signed out\.$'; do
  grep -qE "$expected" <<<"$output" || fail "no line matches $expected"
done
# The quick status change: the first row of the list the add-on showed again after the issues from
# views is the issue whose status changed, and it stays the first row, with the new status.
relisted="$(sed -n 's/^The issue page lists its issues again\. First listed: \(#[0-9]*\) .*/\1/p' <<<"$output")"
updated="$(grep -E '^The page "Issues" .* is updated\.' <<<"$output")"
changed="$(sed -n 's/.*; changed \(#[0-9]*\) to In progress\..*/\1/p' <<<"$updated")"
first="$(sed -n 's/.* First listed: \(#[0-9]*\) .*(In progress)$/\1/p' <<<"$updated")"
[[ -n "$relisted" && "$changed" == "$relisted" && "$first" == "$relisted" ]] ||
  fail "the status change went to ${changed:-no issue}, not to the first issue listed (${relisted:-none}; after: ${first:-none})"
# The marker: a red sphere in the 3D window's picture (nothing else in the sample is that red).
cd "$root" && source scripts/node-env.sh
node -e '
  const { decodePng } = require(process.argv[1]);
  const picture = decodePng(require("node:fs").readFileSync(process.argv[2]));
  let red = 0;
  for (let i = 0; i < picture.width * picture.height; i += 1) {
    const [r, g, b] = picture.pixels.subarray(i * picture.channels, i * picture.channels + 3);
    if (r > 120 && g < r / 3 && b < r / 3) red += 1;
  }
  console.log(`red pixels of the marker: ${red}`);
  process.exit(red >= 100 ? 0 : 1);
' "$root/tests/peers/cloud/png.js" "$shots/6-marker-in-3d.png" || fail "the 3D window's picture shows no marker"
# What the service received: the edited viewpoint picture (the editor's red frame in its corners),
# the IFC model and the layouts' sheets.
node -e '
  const { decodePng } = require(process.argv[1]);
  const uploads = JSON.parse(require("node:fs").readFileSync(process.argv[2], "utf8"));
  const edited = uploads.filter((u) => u.kind === "viewpoint" && u.method === "PUT").flatMap((u) => u.parts)
    .filter((part) => part.contentType === "image/png").map((part) => decodePng(Buffer.from(part.dataBase64, "base64")));
  const red = (p, x, y) => { const o = (y * p.width + x) * p.channels; return p.pixels[o] === 220 && p.pixels[o + 1] === 20; };
  const marked = edited.filter((p) => red(p, 0, 0) && red(p, p.width - 1, p.height - 1));
  const models = uploads.filter((u) => u.kind === "model" && u.parts.some((part) => /\.ifc$/.test(part.name)));
  const sheets = uploads.filter((u) => u.kind === "sheet" && u.parts.some((part) => part.contentType === "application/pdf"));
  console.log(`edited pictures uploaded: ${edited.length} (${marked.length} marked up), models: ${models.length}, sheets: ${sheets.length}`);
  process.exit(marked.length === 1 && models.length === 1 && sheets.length === 2 ? 0 : 1);
' "$root/tests/peers/cloud/png.js" "$uploads" || fail "the service did not receive the edited picture, the model and both sheets"
