#!/usr/bin/env bash
# The desktop's view of Veldrane archives, in a HOME of its own: with Marrowick's file
# type and desktop entry installed there, xdg-mime finds the type by the name's
# extension or by the "HAPI" marker, leaves other files alone, and names Marrowick as
# the program that opens the type.
# Usage: mime_type_test.sh MIME_XML DESKTOP_ENTRY ARCHIVE
set -u
readonly skipped=77
mime_xml=$(realpath "$1")
desktop_entry=$(realpath "$2")
archive=$(realpath "$3")
readonly type=application/x-veldrane-archive

# Outside a known desktop, xdg-mime reads the MIME database through mimetype
# (libfile-mimeinfo-perl); without it, it asks file(1), which knows no such types.
for tool in xdg-mime update-mime-database mimetype; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit "$skipped"
  fi
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
data=$home/.local/share
mkdir -p "$data/mime/packages" "$data/applications" "$home/files"
cp "$mime_xml" "$data/mime/packages/marrowick.xml"
cp "$desktop_entry" "$data/applications/marrowick.desktop"
XDG_DATA_HOME=$data update-mime-database "$data/mime" || { echo "update-mime-database failed"; exit 1; }

# xdg-mime as on a desktop that it does not know: it reads the shared MIME database.
in_home() {
  (cd "$home/files" && env -i HOME="$home" PATH=/usr/bin:/bin XDG_DATA_HOME="$data" \
                               XDG_DATA_DIRS=/usr/share "$@")
}

cd "$home/files" || exit 1
# name | content (the sample archive, or a line of text) | the type it must have
# ("other": any type but the archive's)
cases="
sample.ufo|archive|$type
SAMPLE.HPI|archive|$type
sample.gp3|archive|$type
sample.gp4|archive|$type
no-extension|archive|$type
notes.txt|text|other
text.hpi|text|$type
key.gpg|text|other
track.gpx|text|other
"
failures=0
while IFS='|' read -r name content expected; do
  [ -n "$name" ] || continue
  if [ "$content" = archive ]; then cp "$archive" "$name"; else echo "just text" >"$name"; fi
  found=$(in_home xdg-mime query filetype "$name")
  if [ "$expected" = other ] && [ "$found" = "$type" ]; then
    echo "FAIL: $name ($content) was taken for $type"
    failures=$((failures + 1))
  elif [ "$expected" != other ] && [ "$found" != "$expected" ]; then
    echo "FAIL: $name ($content): '$found', expected $expected"
    failures=$((failures + 1))
  else
    echo "ok: $name ($content): $found"
  fi
done <<<"$cases"

if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database "$data/applications"
  opener=$(in_home xdg-mime query default "$type")
  if [ "$opener" = marrowick.desktop ]; then
    echo "ok: $type opens with $opener"
  else
    echo "FAIL: $type opens with '$opener', expected marrowick.desktop"
    failures=$((failures + 1))
  fi
else
  echo "(update-desktop-database is not installed: not checking which program opens $type)"
fi
exit $((failures > 0))
