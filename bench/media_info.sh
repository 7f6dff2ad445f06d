#!/bin/sh
# Tag and audio-header reading of 10,000 generated MP3 files: our reader natively (an optimised
# sonarix-cli), the Windows sonarix-cli.exe under Wine, and a reference reader built on TagLib.
# Prints files per second for each (median of three runs) and the ratio ours/TagLib.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build/bench/media
files=$work/mp3
count=${SX_BENCH_FILES:-10000}
runs=3
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix} WINEDEBUG=-all

for tool in lame ffmpeg g++ pkg-config wine; do
  command -v $tool >/dev/null || { echo "media_info: $tool is missing"; exit 1; }
done
pkg-config --exists taglib || { echo "media_info: TagLib is missing (libtag1-dev)"; exit 1; }
win_cli=${SX_WIN_BUILD:-$root/build/win}/sonarix-cli.exe
[ -f "$win_cli" ] || { echo "media_info: $win_cli is missing (make win)"; exit 1; }

mkdir -p "$work"
if [ "$(ls "$files" 2>/dev/null | wc -l)" -ne "$count" ]; then
  rm -rf "$files"
  echo "making $count MP3 files in $files"
  /usr/bin/python3 "$root/bench/make_mp3_set.py" "$files" "$count"
fi

# Our reader, optimised as a release build would be; TagLib's with the same compiler.
cxx="g++ -std=c++20 -O2 -DNDEBUG -I$root -finput-charset=UTF-8 -fexec-charset=CP949"
$cxx -o "$work/sonarix-cli" "$root/ui/cli_main.cpp" "$root/ui/cli.cpp" "$root/ui/cli_info.cpp" \
  "$root/media/byte_reader.cpp" "$root/media/file_reader_posix.cpp" "$root/media/id3.cpp" \
  "$root/media/genres.cpp" "$root/media/mpeg.cpp" "$root/media/realmedia.cpp" \
  "$root/core/cp949.cpp" "$root/core/cp949_unicode.cpp" "$root/core/cp949_table.cpp" "$root/core/format.cpp" \
  "$root/core/memory.cpp"
g++ -std=c++17 -O2 -DNDEBUG -o "$work/taglib_reader" "$root/bench/taglib_reader.cpp" $(pkg-config --cflags --libs taglib)

cd "$files"
ls > "$work/list"
cat ./* > /dev/null  # warm the page cache for every reader alike

now() { date +%s%N; }
# Files per second of one run of a reader over the list (xargs keeps command lines below the
# 32767 characters Windows allows).
rate() {
  start=$(now)
  xargs -s 30000 "$@" < "$work/list" > "$work/out.txt" || true
  end=$(now)
  lines=$(wc -l < "$work/out.txt")
  [ "$lines" -eq "$count" ] || { echo "media_info: $1 wrote $lines lines for $count files" >&2; exit 1; }
  echo $((count * 1000000000 / (end - start)))
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

ours="" taglib="" wine=""
for i in $(seq $runs); do
  ours="$ours $(rate "$work/sonarix-cli" info --json)"
  taglib="$taglib $(rate "$work/taglib_reader")"
  wine="$wine $(rate wine "$win_cli" info --json)"
done
ours=$(median $ours) taglib=$(median $taglib) wine=$(median $wine)
echo "files: $count, median of $runs runs"
echo "sonarix-cli info (native): $ours files/s"
echo "sonarix-cli.exe info (Wine): $wine files/s"
echo "TagLib reader (native): $taglib files/s"
awk -v a="$ours" -v b="$taglib" 'BEGIN { printf "ratio ours/TagLib: %.2f\n", a / b }'
awk -v a="$ours" -v b="$taglib" 'BEGIN { exit !(a >= b) }' || { echo "media_info: our reader is slower than TagLib"; exit 1; }
