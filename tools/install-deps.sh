#!/bin/sh
# Installs the Debian packages the build, the tests and the demo need (only those missing).
set -eu
packages="make cmake g++ googletest g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
  xvfb xauth fonts-nanum imagemagick clang libclang-rt-14-dev python3 python3-pytest python3-pytest-xdist procps
  lame ffmpeg python3-mutagen libtag1-dev pkg-config ripgrep fonts-wine locales curl wget chromium
  lftp"
# The HTTP server's end-to-end tests play its play lists with a real player.
packages="$packages mpv"
sh "$(dirname "$0")/install-packages.sh" $packages
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
# The demo and the end-to-end tests run Wine in a Korean locale, as on the user's machine.
if ! locale -a 2>/dev/null | grep -qix 'ko_KR.utf8'; then
  echo "Making the locale ko_KR.UTF-8"
  $SUDO localedef -i ko_KR -f UTF-8 ko_KR.UTF-8
fi
