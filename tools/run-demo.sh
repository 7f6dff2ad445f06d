#!/bin/bash
# Starts sonarix.exe on the demo profile: build/demo/ holds a copy of the program and its settings
# file (probes at loopback, start help on). With a display the main window opens there; without
# one the program runs on a virtual display, and this says how to reach it.
# The first run also makes build/demo/music/ (short generated MP3 files with Korean tags and names),
# adds it to the settings as the group "기본검색" and builds its catalogue beside the settings, so
# that search has something to find; later runs keep both.
# Remove build/demo to start again from the first-run settings.
# With --prepare it makes the profile and prints the addresses without starting the program;
# SX_DEMO_DIR names another folder for the profile.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
demo=${SX_DEMO_DIR:-$build/demo}
prepare_only=0
[ "${1:-}" = "--prepare" ] && prepare_only=1
exe=$build/win/sonarix.exe
cli=$build/win/sonarix-cli.exe
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDEBUG=${WINEDEBUG:--all}
# A Korean locale, as on the user's machine (tools/install-deps.sh makes it).
export LC_ALL=ko_KR.UTF-8

if [ ! -f "$exe" ]; then
  echo "run-demo: $exe is missing: build it first (make win)" >&2
  exit 1
fi
mkdir -p "$demo"
cp "$exe" "$demo/sonarix.exe"
if [ ! -f "$demo/sonarix.INI" ]; then
  # The probe addresses answer at loopback, so the demo starts online without any traffic
  # leaving the machine.
  printf '%s\r\n' '[Config]' 'IniVer=2' 'DupExecSonarix=0' \
    'ProbeAddress1=127.0.0.1' 'ProbeAddress2=127.0.0.1' 'ProbeAddress3=127.0.0.1' 'ProbeAddress4=127.0.0.1' \
    'ViewStartLogHelp=1' 'SearchAsYouType=1' >"$demo/sonarix.INI"
  # The HTTP and FTP servers on free ports of 127.0.0.1 only, with one demo account (web listing,
  # play and download of the sample group; FTP with the sample music to list and download and a
  # folder to upload to); nothing listens beyond this machine. Any player (mpv, VLC) may stream
  # the served play lists, not Winamp alone. The FTP control port is followed by its ten data
  # ports (one per connection), all free.
  ports=$(/usr/bin/python3 -c 'import random, socket
def free(port=0):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            return 0
        return s.getsockname()[1]
http = free()
while True:
    ftp = random.randint(20000, 60000)
    if http not in range(ftp, ftp + 11) and all(free(p) for p in range(ftp, ftp + 11)):
        break
print(http, ftp)')
  set -- $ports
  mkdir -p "$demo/music" "$demo/upload"
  stamp=$(date '+%Y %-m %-d %-H %-M %-S')
  printf '%s\r\n' 'SupportHttpFg=1' "UploadPortNo=$1" 'ServerBindAddress=127.0.0.1' "FtpCtrlPortNo=$2" \
    "FtpStartDataPortNo=$(($2 + 1))" 'MaxFtpConnQty=10' 'AnyPlayerFg=1' '[RegistUserList]' \
    '0=demo demo 195 0 -1 0 0 0 0 0 기본검색|데모 계정' '0_0=' \
    "0_FTP0=9 $stamp|music|$(winepath -w "$demo/music")" \
    "0_FTP1=27 $stamp|upload|$(winepath -w "$demo/upload")" '0_FTP2=' '1=' |
    iconv -f utf-8 -t cp949 >>"$demo/sonarix.INI"
  # The account's password is stored hashed, as the program stores every password.
  wine "$build/win/users_tool.exe" "$(winepath -w "$demo/sonarix.INI")" resave >/dev/null 2>&1 ||
    echo "run-demo: the demo account was not rewritten hashed" >&2
fi
# The program writes its default listing templates and icons into HTTPFS\ itself when they are
# missing; files the operator changed stay as they are.
# The sample music is made once; ".made" is written last, so an interrupted run makes it again.
if [ ! -f "$demo/music/.made" ]; then
  rm -rf "$demo/music"
  echo "Making the sample music in $demo/music"
  /usr/bin/python3 "$root/tools/make_demo_music.py" "$demo/music" \
    --ini "$demo/sonarix.INI" --location "$(winepath -w "$demo/music")"
  touch "$demo/music/.made"
fi
# The group list is the last file a refresh writes.
if [ ! -f "$demo/기본검색.lst" ]; then
  echo "Building the catalogue of $demo/music"
  # The console tool writes UTF-8.
  wine "$cli" refresh --ini "$(winepath -w "$demo/sonarix.INI")" || echo "run-demo: the catalogue was not built" >&2
fi
cd "$demo"
port=$(sed -n 's/^UploadPortNo=\([0-9]*\).*/\1/p' sonarix.INI | head -n1)
if [ -n "$port" ] && grep -q '^SupportHttpFg=1' sonarix.INI; then
  echo "The HTTP server of the demo: http://127.0.0.1:$port/ (account demo, password demo; loopback only)"
fi
ftp_port=$(sed -n 's/^FtpCtrlPortNo=\([0-9]*\).*/\1/p' sonarix.INI | head -n1)
if [ -n "$ftp_port" ] && grep -q '^0_FTP0=' sonarix.INI; then
  echo "The FTP server of the demo: ftp://127.0.0.1:$ftp_port/ (account demo, password demo; folders music and upload)"
  echo "    lftp -u demo,demo -p $ftp_port 127.0.0.1"
fi
[ "$prepare_only" = 1 ] && exit 0

if [ -n "${DISPLAY:-}" ]; then
  # One instance per prefix (DupExecSonarix=0): a start while one runs only brings that window to
  # the front, which is easy to miss.
  if [ -f "$build/win/sxdriver.exe" ] &&
    wine "$build/win/sxdriver.exe" list-windows --class SonarixPlayToWinAmp 2>/dev/null | grep -q '"hwnd"'; then
    echo "run-demo: sonarix.exe already runs in this Wine prefix ($WINEPREFIX): its window comes to the front instead"
  fi
  echo "Starting sonarix.exe on display $DISPLAY (settings: $demo/sonarix.INI)"
  exec wine sonarix.exe
fi

display=""
for n in $(seq 90 130); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=$n
    break
  fi
done
if [ -z "$display" ]; then
  echo "run-demo: no free X display number between :90 and :130" >&2
  exit 1
fi
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null' EXIT
export DISPLAY=":$display"
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
echo "No display here: sonarix.exe runs on the virtual display DISPLAY=:$display (inside a Wine desktop with"
echo "window frames). To look at it from another shell:"
echo "    DISPLAY=:$display $root/tools/screenshot.sh /tmp/sonarix.png"
echo "Stop it with Ctrl+C or with the program's own exit (\"닫기\")."
wine explorer /desktop=sonarix,1000x740 sonarix.exe
