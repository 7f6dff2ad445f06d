#!/bin/sh
# Installs the named Debian packages that are missing. Some (the benchmarks' reference servers)
# would start system services on every address; the tests and benchmarks run them as their own
# processes on loopback, so no service is started while packages are installed.
set -eu
missing=""
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -n "$missing" ] || exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
policy=/usr/sbin/policy-rc.d
made=""
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod 755 "$policy"
  made=1
fi
echo "Installing:$missing"
status=0
{ $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null; } || status=$?
[ -z "$made" ] || $SUDO rm -f "$policy"
exit $status
