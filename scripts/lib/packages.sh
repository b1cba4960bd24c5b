# Installs the Debian packages that are missing, with one apt-get update at most.
# Usage: ensure_packages NAME...
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || {
      echo "error: these packages are missing and sudo is not available: ${missing[*]}" >&2
      return 1
    }
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and testing Marrowick needs. Qt Charts' CMake files need Qt OpenGL's,
# which Debian 12 ships in libqt6opengl6-dev without qt6-charts-dev depending on it.
BUILD_PACKAGES=(cmake make g++ pkg-config zlib1g-dev libdeflate-dev qt6-base-dev qt6-charts-dev
                libqt6opengl6-dev libgl-dev libcli11-dev libpng-dev)
# What the Debian package needs beside the build: dpkg-shlibdeps (dpkg-dev) for its
# dependencies, help2man for the manual page, and a virtual X server with scrot for the
# screenshot of the window.
PACKAGE_PACKAGES=(dpkg-dev help2man xvfb xauth x11-utils scrot fonts-dejavu-core)
# fonts-noto-mono: the editor test runs once with Noto Sans Mono as the monospace font.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils xdotool fonts-dejavu-core fonts-noto-mono
               clang libclang-rt-14-dev
               "${PACKAGE_PACKAGES[@]}" appstream desktop-file-utils xdg-utils libfile-mimeinfo-perl
               shared-mime-info)
# What scripts/format needs: clang-format, whose layout .clang-format describes.
FORMAT_PACKAGES=(clang-format)
# What bench/prepare-comparison needs besides a build: Info-ZIP to compare with, and
# GNU time for peak memory.
BENCH_PACKAGES=(zip unzip time)
