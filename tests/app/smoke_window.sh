#!/usr/bin/env bash
# Starts the real program on an archive under a virtual X server, waits until its
# window "Veldrane Unit" is mapped and the program is still running a moment later
# (the archive loads once the window is up), then ends it. Given a SCREENSHOT path, it
# also saves a PNG picture of the window there (with scrot, when it is installed): the
# screenshot that the package's software-centre data shows.
# Usage: smoke_window.sh PROGRAM ARCHIVE [SCREENSHOT]
set -u
source "$(dirname "$0")/under_xvfb.sh"
start_under_xvfb "$0" "xwininfo" "$@"

program=$2
archive=$3
screenshot=${4:-}
# The real platform, whatever the other window tests run on.
export QT_QPA_PLATFORM=xcb
[ -f "$archive" ] || { echo "no sample archive at $archive"; exit 1; }

# Settings of its own, so that the window (and its picture) looks as on a first start.
settings=$(mktemp -d)
XDG_CONFIG_HOME=$settings "$program" "$archive" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$settings"' EXIT

found=
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "marrowick ended before its window appeared"
    exit 1
  fi
  if xwininfo -root -tree | grep -qF '"Veldrane Unit"'; then
    found=yes
    break
  fi
  sleep 0.2
done
[ -n "$found" ] || { echo "no window titled \"Veldrane Unit\" appeared"; exit 1; }

sleep 1
if ! kill -0 "$pid" 2>/dev/null; then
  echo "marrowick ended after opening the archive"
  exit 1
fi
echo "window \"Veldrane Unit\" appeared"

# save_screenshot PATH: the window's area of the screen as a PNG, written beside PATH
# first and renamed, so that a failed grab leaves no half picture.
save_screenshot() {
  local geometry partial="${1%.png}.partial.png"
  geometry=$(xwininfo -name "Veldrane Unit" | awk '
    /Absolute upper-left X:/ { x = $NF }  /Absolute upper-left Y:/ { y = $NF }
    /Width:/ { w = $NF }  /Height:/ { h = $NF }
    END { print x "," y "," w "," h }')
  mkdir -p "$(dirname "$1")" &&
    scrot --overwrite --autoselect "$geometry" "$partial" &&
    mv "$partial" "$1"
}

if [ -n "$screenshot" ]; then
  if ! command -v scrot >/dev/null 2>&1; then
    echo "no screenshot: scrot is not installed"
  elif save_screenshot "$screenshot"; then
    echo "screenshot saved to $screenshot"
  else
    echo "could not save a screenshot to $screenshot"
    exit 1
  fi
fi
