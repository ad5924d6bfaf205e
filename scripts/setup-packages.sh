#!/bin/sh
# Installs the Debian 12 packages Crayonbox needs, only those that are missing.
# Usage: setup-packages.sh play|test|package|web|web-test   (as root, or a user who may use sudo)
set -eu

build="g++ cmake ninja-build pkg-config ccache python3 librsvg2-bin lame
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libturbojpeg0-dev
  libfontconfig-dev fonts-wqy-microhei fonts-comic-neue fonts-dejavu-core libcli11-dev nlohmann-json3-dev"
# CPack's .deb: dpkg-shlibdeps finds the libraries the binary needs, file tells it what is a binary.
package="dpkg-dev file"
# clang and its runtimes build the sanitized run and the fuzzers (libFuzzer); the desktop entry,
# the metainfo and the man page of an install are checked with their own validators and groff,
# and the .deb is made as scripts/package makes it, then checked with lintian.
tests="libgtest-dev default-jdk-headless xvfb xauth xdotool clang libclang-rt-dev
  desktop-file-utils appstream groff-base lintian $package"
# The web page: Debian's emscripten, dpkg-source for the libraries' source packages, the font
# subsetter; its test drives Debian's headless Chromium through its DevTools protocol.
web="emscripten dpkg-dev python3-fonttools optipng zopfli libjpeg-turbo-progs"
web_test="chromium"

case "${1:-}" in
  play) wanted="$build" ;;
  test) wanted="$build $tests" ;;
  package) wanted="$build $package" ;;
  web) wanted="$build $web" ;;
  web-test) wanted="$web_test" ;;
  *) echo "usage: $0 play|test|package|web|web-test" >&2; exit 2 ;;
esac

missing=""
for p in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -q
# shellcheck disable=SC2086
$as_root apt-get install -y -q --no-install-recommends $missing
