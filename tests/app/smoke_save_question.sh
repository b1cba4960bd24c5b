#!/usr/bin/env bash
# Drives the real program with real keys under a virtual X server: opens a weapon row
# with Return, unlocks it (Tab to "Edit", Space), types a change and presses Ctrl+Q.
# The question whether to save must appear; it is answered "Discard" (Alt+D), and the
# program must then end without having written the archive.
# Usage: smoke_save_question.sh PROGRAM ARCHIVE
set -u
source "$(dirname "$0")/under_xvfb.sh"
start_under_xvfb "$0" "xdotool" "$@"

program=$2
[ -f "$3" ] || { echo "no sample archive at $3"; exit 1; }
# The real platform, whatever the other window tests run on.
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
# The program remembers its state under the settings folder: a fresh one of its own.
export XDG_CONFIG_HOME=$work/config
archive=$work/sample-mod.ufo
cp "$3" "$archive"

"$program" "$archive" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# The id of the shown window whose title is exactly $1, once there is one.
wait_for_window() {
  local id
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "marrowick ended while waiting for the window \"$1\""
      exit 1
    fi
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  echo "no window \"$1\" appeared" >&2
  return 1
}

keys() {
  xdotool key --clearmodifiers --delay 100 "$@"
  sleep 0.5
}

main=$(wait_for_window "Veldrane Unit") || exit 1
# The archive loads once the window is up; the small sample takes a moment at most.
sleep 2
xdotool windowfocus --sync "$main"
keys Return          # the Weapons view has the keys: open its current row
keys Tab space       # from the locked editor to "Edit", and unlock
xdotool type --delay 50 "x"
keys ctrl+q

question=$(wait_for_window "Marrowick") || exit 1
echo "the question whether to save appeared"
xdotool windowfocus --sync "$question"
keys alt+d

for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then
  echo "marrowick did not end after \"Discard\""
  exit 1
fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "marrowick ended with status $status"; exit 1; }
cmp -s "$3" "$archive" || { echo "the archive changed although the change was discarded"; exit 1; }
echo "\"Discard\" ended the program and left the archive as it was"
