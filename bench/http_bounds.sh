#!/bin/sh
# The HTTP server under load and abuse: sonarix.exe under Wine holding 1,000 idle connections
# (past the caps of 256 in all and 32 per address), then 200 readers that stop reading (waited
# out past the 60 s stall bound), and 260 wrong passwords. Prints the Wine process's resident
# memory and thread count before, while held and after (the end-to-end test's figures).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix} WINEDEBUG=-all SX_BOUNDS_STALL_WAIT=1
[ -f "$root/build/win/sonarix.exe" ] || { echo "http_bounds: build/win/sonarix.exe is missing (make win)"; exit 1; }
cd "$root"
exec xvfb-run -a -s "-screen 0 1024x768x24" /usr/bin/python3 -m pytest tests/e2e/test_http_bounds.py -x -q -s -p no:cacheprovider
