#!/bin/sh
# The HTTP file server: sonarix.exe under Wine (its own settings file, a free port of 127.0.0.1,
# one account logged in from this address, no speed limit) and nginx (an unprivileged foreground
# process with its own configuration, another free port of 127.0.0.1) serve the same 200 MB file
# and 4 KB page, in this run, to wrk with 1 and with 64 connections. Prints throughput and
# requests per second side by side with the ratio ours/nginx (target for the large file: at
# least 0.80), then holds 200 streaming connections (Winamp requests, each read at a player's
# pace) and prints how many were held without an error (target: all). All clients come from one
# address here, so its cap is raised to the cap in all.
# SX_BENCH_SECONDS sets the time of each wrk run (default 5), SX_BENCH_RUNS the runs (default 3).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build/bench/http
seconds=${SX_BENCH_SECONDS:-5}
runs=${SX_BENCH_RUNS:-3}
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix} WINEDEBUG=-all

sh "$root/tools/install-packages.sh" nginx wrk
for tool in nginx wrk curl wine Xvfb cmp; do
  command -v $tool >/dev/null || { echo "http: $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
done
exe=${SX_WIN_BUILD:-$root/build/win}/sonarix.exe
[ -f "$exe" ] || { echo "http: $exe is missing (make win)"; exit 1; }

free_port() {
  /usr/bin/python3 -c 'import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
wait_listening() {
  for _ in $(seq 120); do
    curl -s --noproxy '*' -o /dev/null "http://127.0.0.1:$1/" && return 0
    sleep 0.5
  done
  return 1
}

files=$work/files
mkdir -p "$files"
if [ ! -f "$files/.made" ]; then
  echo "making the served files in $files"
  head -c $((200 * 1024 * 1024)) /dev/urandom > "$files/big.bin"
  head -c $((8 * 1024 * 1024)) /dev/urandom > "$files/stream.mp3"
  /usr/bin/python3 -c 'import sys
rows = "".join("<tr><td>song %04d</td><td>artist</td><td>3:45</td></tr>\n" % i for i in range(200))
tail = "</table></body></html>\n"
page = ("<html><head><title>bench</title></head><body><table>\n" + rows)[:4096 - len(tail)] + tail
sys.stdout.write(page)' > "$files/page.htm"
  touch "$files/.made"
fi
cat "$files"/* > /dev/null  # the page cache serves both alike

pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM

# Our program on its own virtual display.
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp > "$work/display" 2>/dev/null &
pids="$pids $!"
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

app=$work/app
rm -rf "$app"
mkdir -p "$app/HTTPFS"
cp "$exe" "$app/sonarix.exe"
cp "$root/httpfs/site/HTTPFS/"* "$app/HTTPFS/"
ours=$(free_port)
folder=$(winepath -w "$files" 2>/dev/null)
printf '%s\r\n' '[Config]' 'IniVer=2' 'ViewStartLogHelp=0' 'DupExecSonarix=1' \
  'ProbeAddress1=127.0.0.1' 'ProbeAddress2=127.0.0.1' 'ProbeAddress3=127.0.0.1' 'ProbeAddress4=127.0.0.1' \
  'SupportHttpFg=1' "UploadPortNo=$ours" 'ServerBindAddress=127.0.0.1' 'LimitUpSpeed=0' 'MakeDownloadLogFg=0' \
  'MostConnectionsPerAddress=256' \
  '[FindGroup]' '0=기본검색' '1=' "기본검색=$folder" 'DefaulsGroup=기본검색' \
  '[RegistUserList]' '0=bench benchpass 131 0 -1 0 0 0 0 0 기본검색|측정 계정' '1=' |
  iconv -f utf-8 -t cp949 > "$app/sonarix.INI"
(cd "$app" && LC_ALL=ko_KR.UTF-8 exec wine sonarix.exe) > "$work/sonarix.out" 2>&1 &
pids="$pids $!"

# nginx as an unprivileged process in the foreground, everything it writes in its own folder.
ng=$work/nginx
rm -rf "$ng"
mkdir -p "$ng"
theirs=$(free_port)
cat > "$ng/nginx.conf" <<EOF
worker_processes auto;
daemon off;
pid $ng/nginx.pid;
error_log $ng/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  types { text/html htm; audio/mpeg mp3; }
  default_type application/octet-stream;
  client_body_temp_path $ng/body;
  proxy_temp_path $ng/proxy;
  fastcgi_temp_path $ng/fastcgi;
  uwsgi_temp_path $ng/uwsgi;
  scgi_temp_path $ng/scgi;
  server {
    listen 127.0.0.1:$theirs;
    root $files;
  }
}
EOF
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$ng"
  setpriv --reuid=nobody --regid=nogroup --clear-groups nginx -p "$ng" -e "$ng/error.log" -c "$ng/nginx.conf" &
else
  nginx -p "$ng" -e "$ng/error.log" -c "$ng/nginx.conf" &
fi
pids="$pids $!"

wait_listening "$theirs" || { echo "http: nginx did not listen"; cat "$ng/error.log"; exit 1; }
wait_listening "$ours" || { echo "http: sonarix.exe did not listen on $ours"; cat "$work/sonarix.out"; exit 1; }
# A browser's basic authentication logs the account in from this address; the files are then
# the group's location 0 as the web listing serves them.
login() { curl -s --noproxy '*' -o /dev/null -u bench:benchpass "http://127.0.0.1:$ours/0/"; }
login
for name in page.htm big.bin; do
  for port in $ours $theirs; do
    prefix=""
    [ "$port" = "$ours" ] && prefix=/0
    curl -s --noproxy '*' -o "$work/got" "http://127.0.0.1:$port$prefix/$name"
    cmp -s "$work/got" "$files/$name" || { echo "http: port $port did not send $name as it is"; exit 1; }
  done
done
rm -f "$work/got"

# wrk's figures of one run: requests per second and bytes per second.
measure() {
  port=$1 path=$2 connections=$3
  threads=$connections
  [ "$threads" -gt 4 ] && threads=4
  # Every request on its own connection, as our server (HTTP/1.0) answers them.
  wrk -t"$threads" -c"$connections" -d"${seconds}s" --timeout 60s -H "Connection: close" "http://127.0.0.1:$port$path" > "$work/wrk.out" 2>&1
  errors=$(sed -n 's/.*Socket errors: //p; s/.*Non-2xx or 3xx responses: \([0-9]*\).*/non-2xx \1/p' "$work/wrk.out" | tr '\n' ' ')
  [ -n "$errors" ] && echo "  (port $port $path, $connections connections: $errors)" >&2
  awk '/^Requests\/sec:/ { r = $2 }
       /^Transfer\/sec:/ { v = $2; n = v + 0; u = v; sub(/^[0-9.]+/, "", u)
                           b = n * (u == "GB" ? 1073741824 : u == "MB" ? 1048576 : u == "KB" ? 1024 : 1) }
       END { printf "%s %s\n", r + 0, b + 0 }' "$work/wrk.out"
}


median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }
# The medians of runs of ours and of nginx taking turns: "ours-req/s ours-B/s nginx-req/s nginx-B/s".
compare() {
  name=$1 connections=$2
  o_r="" o_b="" n_r="" n_b=""
  for _ in $(seq "$runs"); do
    login
    set -- $(measure "$ours" "/0/$name" "$connections")
    o_r="$o_r $1" o_b="$o_b $2"
    set -- $(measure "$theirs" "/$name" "$connections")
    n_r="$n_r $1" n_b="$n_b $2"
  done
  echo "$(median $o_r) $(median $o_b) $(median $n_r) $(median $n_b)"
}

echo "wrk, median of $runs runs of ${seconds} s taking turns, one connection per request; ours = sonarix.exe under"
echo "Wine (the web listing's files of a logged-in account), nginx $(nginx -v 2>&1 | sed 's/.*\///') (sendfile, $(nproc) workers)"
printf '%-26s %17s %17s %7s\n' "" "ours" "nginx" "ratio"
for connections in 1 64; do
  big=$(compare big.bin "$connections")
  page=$(compare page.htm "$connections")
  echo "$big $page" | awk -v c="$connections" '
    function ratio(a, b) { return b > 0 ? a / b : 0 }
    {
      printf "%-26s %12.1f MB/s %12.1f MB/s %7.2f\n", "200 MB file, " c " conn.", $2 / 1048576, $4 / 1048576, ratio($2, $4)
      printf "%-26s %11.2f req/s %11.2f req/s\n", "  (its requests)", $1, $3
      printf "%-26s %11.0f req/s %11.0f req/s %7.2f\n", "4 KB page, " c " conn.", $5, $7, ratio($5, $7)
      exit !(ratio($2, $4) >= 0.8) }' ||
    echo "http: TARGET MISSED: the 200 MB file at $connections connections is below 0.8x nginx"
done

login
/usr/bin/python3 "$root/bench/stream_clients.py" "$ours" /0/stream.mp3 "$files/stream.mp3" --clients 200 --seconds 10 ||
  echo "http: TARGET MISSED: not every one of 200 streams was held"
# A missed target is reported, not an error, so that make bench goes on to the other benchmarks.
exit 0
