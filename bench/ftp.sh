#!/bin/sh
# Download of one 200 MB file by RETR with curl (passive mode, to /dev/null), from our FTP server
# (sonarix.exe under Wine on a profile of its own, 127.0.0.1 only) and from vsftpd (run here as a
# foreground process with its own configuration, anonymous and read-only, on another port of
# 127.0.0.1), in the same run, the two servers taking turns. Prints the median throughput of each
# and the ratio ours / vsftpd's (target >= 0.80). SX_BENCH_MB sets the file size, SX_BENCH_RUNS
# the runs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build/bench/ftp
size_mb=${SX_BENCH_MB:-200}
runs=${SX_BENCH_RUNS:-15}
exe=$root/build/win/sonarix.exe
base_prefix=${WINEPREFIX:-$root/build/wineprefix}
export WINEDEBUG=-all

for tool in curl wine winepath Xvfb python3 iconv; do
  command -v $tool >/dev/null || { echo "ftp: $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
done
sh "$root/tools/install-packages.sh" vsftpd
vsftpd=$(command -v vsftpd || echo /usr/sbin/vsftpd)
[ -x "$vsftpd" ] || { echo "ftp: vsftpd is missing"; exit 1; }
[ -f "$exe" ] || { echo "ftp: $exe is missing (make win)"; exit 1; }
[ -f "$base_prefix/system.reg" ] || { echo "ftp: the Wine prefix $base_prefix is missing (make prefix)"; exit 1; }

# A prefix of our own, so that its wineserver and desktop belong to this run's display alone.
mkdir -p "$work"
export WINEPREFIX=$work/prefix
if [ ! -f "$WINEPREFIX/.copied" ] || [ "$base_prefix/system.reg" -nt "$WINEPREFIX/.copied" ]; then
  rm -rf "$WINEPREFIX"
  cp -a "$base_prefix" "$WINEPREFIX"
  touch "$WINEPREFIX/.copied"
fi
wineserver -k 2>/dev/null || true

pids=""
xvfb=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  wineserver -k 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

# The display first: the wineserver and its desktop start with the first Wine program.
rm -f "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for i in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "ftp: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

mkdir -p "$work/share"
file=$work/share/big.bin
if [ ! -f "$file" ] || [ "$(stat -c %s "$file")" -ne $((size_mb * 1048576)) ]; then
  echo "making $file ($size_mb MB of random bytes)"
  head -c $((size_mb * 1048576)) /dev/urandom > "$file"
fi
# vsftpd serves the folder as its anonymous root: readable by every user, writable by none.
chmod 755 "$work/share"
chmod 644 "$file"
cat "$file" > /dev/null  # the page cache holds it for both

# Free ports of 127.0.0.1 below 32767 (the highest our FTP settings take): HTTP, our control port
# and two data ports, then vsftpd's control port and its 20 passive ports.
ports=$(python3 -c 'import os, socket
def free(p):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", p)); return True
        except OSError:
            return False
base = 21000 + os.getpid() % 5000
while not all(free(p) for p in range(base, base + 24)): base += 24
print(base, base + 1, base + 2, base + 3)')
set -- $ports
http_port=$1 ftp_port=$2 data_port=$3 vsftpd_port=$4

# Our program: its own folder and settings, the servers bound to loopback, one account whose FTP
# share is the folder.
app=$work/app
rm -rf "$app"
mkdir -p "$app"
cp "$exe" "$app/sonarix.exe"
share_win=$(winepath -w "$work/share")
printf '%s\r\n' '[Config]' 'IniVer=2' 'ViewStartLogHelp=0' 'DupExecSonarix=1' \
  'ProbeAddress1=127.0.0.1' 'ProbeAddress2=127.0.0.1' 'ProbeAddress3=127.0.0.1' 'ProbeAddress4=127.0.0.1' \
  'SupportHttpFg=1' "UploadPortNo=$http_port" 'ServerBindAddress=127.0.0.1' "FtpCtrlPortNo=$ftp_port" \
  "FtpStartDataPortNo=$data_port" 'MaxFtpConnQty=2' \
  '[RegistUserList]' '0=kim kimpass 64 0 -1 0 0 0 0 0 g|bench' '0_0=' \
  "0_FTP0=63 2026 1 2 3 4 5|music|$share_win\\" '0_FTP1=' '1=' | iconv -f utf-8 -t cp949 > "$app/sonarix.INI"
users_tool=$root/build/native/users_tool
if [ -x "$users_tool" ]; then
  "$users_tool" "$app/sonarix.INI" resave >/dev/null
else
  wine "$root/build/win/users_tool.exe" "$(winepath -w "$app/sonarix.INI")" resave >/dev/null 2>&1
fi

# vsftpd: anonymous, read-only, passive ports beside its control port, no daemon.
mkdir -p "$work/empty"
chmod 755 "$work/empty"
cat > "$work/vsftpd.conf" <<EOF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$vsftpd_port
background=NO
anonymous_enable=YES
no_anon_password=YES
anon_root=$work/share
local_enable=NO
write_enable=NO
pasv_enable=YES
pasv_address=127.0.0.1
pasv_min_port=$((vsftpd_port + 1))
pasv_max_port=$((vsftpd_port + 20))
secure_chroot_dir=$work/empty
seccomp_sandbox=NO
xferlog_enable=NO
dirmessage_enable=NO
EOF

(cd "$app" && exec wine sonarix.exe) >"$work/sonarix.log" 2>&1 &
program=$!
pids="$pids $program"
"$vsftpd" "$work/vsftpd.conf" >"$work/vsftpd.log" 2>&1 &
pids="$pids $!"

listening() { python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $1), timeout=1).close()" 2>/dev/null; }
for port in $ftp_port $vsftpd_port; do
  for i in $(seq 600); do listening $port && break; sleep 0.1; done
  if ! listening $port; then
    echo "ftp: nothing listens on 127.0.0.1:$port"
    kill -0 $program 2>/dev/null || echo "ftp: sonarix.exe has ended"
    import -window root "$work/screen.png" 2>/dev/null && echo "ftp: the screen is in $work/screen.png"
    cat "$work/vsftpd.log"
    exit 1
  fi
done

ours_url="ftp://kim:kimpass@127.0.0.1:$ftp_port/music/big.bin"
theirs_url="ftp://127.0.0.1:$vsftpd_port/big.bin"
# Bytes per second of one download; the byte count must be the whole file.
fetch() {
  from=$1
  out=$(curl -sS --max-time 300 -o /dev/null -w '%{size_download} %{speed_download}' "$from")
  set -- $out
  [ "$1" -eq $((size_mb * 1048576)) ] || { echo "ftp: a download from $from ended after $1 bytes" >&2; exit 1; }
  echo "$2"
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }
mbps() { awk -v b="$1" 'BEGIN { printf "%.1f MB/s", b / 1048576 }'; }

fetch "$ours_url" >/dev/null  # a first download warms the program's path
fetch "$theirs_url" >/dev/null
ours="" theirs=""
for i in $(seq $runs); do
  ours="$ours $(fetch "$ours_url")"
  theirs="$theirs $(fetch "$theirs_url")"
done
ours=$(median $ours) theirs=$(median $theirs)

echo "timed: curl's average download speed of the whole $size_mb MB file by RETR (passive, to /dev/null),"
echo "  the file in the page cache, median of $runs runs each, the servers taking turns"
echo "  sonarix.exe under Wine: $(mbps "$ours")"
echo "  vsftpd $(dpkg-query -W -f='${Version}' vsftpd 2>/dev/null):        $(mbps "$theirs")"
awk -v o="$ours" -v t="$theirs" 'BEGIN { printf "ratio our throughput/vsftpd throughput: %.2f (target >= 0.80)\n", o / t }'
awk -v o="$ours" -v t="$theirs" 'BEGIN { exit !(o >= 0.8 * t) }' ||
  echo "ftp: TARGET MISSED: our server is slower than 0.8x vsftpd"
# A missed target is reported, not an error, so that make bench goes on to the other benchmarks.
exit 0
