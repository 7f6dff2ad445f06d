#!/bin/sh
# Saves the whole X display ($DISPLAY: the test run's Xvfb) as a PNG image (8-bit RGB).
# Usage: screenshot.sh OUT.png
set -eu
if [ $# -ne 1 ]; then
  echo "usage: screenshot.sh OUT.png" >&2
  exit 2
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "screenshot.sh: no X display (DISPLAY is not set): run inside Xvfb (make test, or xvfb-run -a)" >&2
  exit 1
fi
if ! command -v import >/dev/null 2>&1; then
  echo "screenshot.sh: ImageMagick's import is missing (make deps installs it)" >&2
  exit 1
fi
out=$1
part=$out.part
# Written beside the target and renamed, so a reader never sees half an image.
if ! import -window root "png24:$part" 2>"$part.err" || [ ! -s "$part" ]; then
  echo "screenshot.sh: cannot capture display $DISPLAY: $(cat "$part.err")" >&2
  rm -f "$part" "$part.err"
  exit 1
fi
rm -f "$part.err"
mv "$part" "$out"
