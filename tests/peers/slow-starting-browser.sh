#!/usr/bin/env bash
# Plays headless Chromium on its DevTools pipe for a browser whose start is slow but alive, as on
# a crowded machine: for the milliseconds given it leaves its pipe unread and shows only one sign
# of life, then answers every command (slow-starting-browser.js).
#   output  a line on its standard error every 200 ms and no processor time: the lines come from
#           a child, as a browser's helper processes write, while the program itself waits for
#           it (a child's processor time counts as the program's only once it is waited for)
#   busy    the processor without a pause, and no output (slow-starting-browser.js)
#   slow-starting-browser.sh NODE output|busy MILLISECONDS
set -u
node="$1" sign="$2" late="$3"
peers="$(dirname "$0")"
if [[ $sign == busy ]]; then
  exec "$node" "$peers/slow-starting-browser.js" "$late"
fi
(
  for ((left = late; left > 0; left -= 200)); do
    echo 'still starting' >&2
    sleep 0.2
  done
) &
wait $!
exec "$node" "$peers/slow-starting-browser.js" 0
