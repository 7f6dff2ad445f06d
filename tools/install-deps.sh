#!/bin/sh
# Installs the Debian packages the build, the tests and the demo need (only those missing).
set -eu
packages="make cmake g++ googletest g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
  xvfb xauth fonts-nanum imagemagick clang libclang-rt-14-dev python3 python3-pytest python3-pytest-xdist procps
  lame ffmpeg python3-mutagen libtag1-dev pkg-config ripgrep"
missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
