#!/usr/bin/env bash
# The Debian package of a build tree, made with cpack as scripts/package makes it: it
# holds both programs and everything the desktop needs, its dependencies came from
# dpkg-shlibdeps, and marrowick-cli runs from the package unpacked into a folder of
# its own (dpkg -x), as it would from an installed one.
# Usage: deb_package_test.sh BUILD_DIR
set -u
readonly skipped=77
build=$1

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit "$skipped"
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not make the package"
  exit 1
fi
debs=("$work"/out/*.deb)
[ -f "${debs[0]}" ] || { cat "$work/cpack.log"; echo "FAIL: cpack made no .deb"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

contents=$(dpkg-deb --contents "$deb" | awk '{ print $NF }')
required="
./usr/bin/marrowick
./usr/bin/marrowick-cli
./usr/share/applications/marrowick.desktop
./usr/share/icons/hicolor/scalable/apps/marrowick.svg
./usr/share/mime/packages/marrowick.xml
./usr/share/metainfo/marrowick.metainfo.xml
./usr/share/man/man1/marrowick-cli.1.gz
./usr/share/bash-completion/completions/marrowick-cli
"
# The window's picture is there once the smoke test has taken it.
[ -f "$build/screenshots/marrowick-window.png" ] &&
  required+=" ./usr/share/marrowick/screenshots/marrowick-window.png"
for path in $required; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done

# dpkg-shlibdeps names the libraries that the programs link, with their versions.
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
depended=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for library in libc6 libstdc++6 libdeflate0 libpng16-16 libqt6widgets6 libqt6charts6; do
  grep -qxF "$library" <<<"$depended" || fail "Depends does not name $library"
done

dpkg -x "$deb" "$work/root"
version=$(dpkg-deb --field "$deb" Version)
shown=$("$work/root/usr/bin/marrowick-cli" --version) || fail "the unpacked marrowick-cli --version failed"
[ "$shown" = "marrowick-cli $version" ] || fail "the unpacked marrowick-cli shows '$shown', expected 'marrowick-cli $version'"

# The software-centre data as a software centre finds it: with the desktop entry it
# launches, in the installed tree (the id is no reverse domain name: see tests/package).
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate-tree --no-net --override=cid-desktopapp-is-not-rdns=info "$work/root" ||
    fail "appstreamcli validate-tree found errors in the unpacked package"
fi

# The manual page names every command that the program's help lists.
page=$(gzip -dc "$work/root/usr/share/man/man1/marrowick-cli.1.gz" 2>/dev/null)
for command in $("$work/root/usr/bin/marrowick-cli" --help | sed -n '/^Commands:/,/^$/p' |
                 sed -n 's/^  \([a-z][a-z-]*\).*/\1/p'); do
  grep -qxF ".SS $command" <<<"$page" || fail "the manual page has no section for '$command'"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "the package holds what it should and marrowick-cli runs from it"
