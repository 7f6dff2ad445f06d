#!/bin/sh
# Catalogue building over 20,000 generated MP3 files in 200 folders: a full build and an
# incremental refresh of the unchanged tree by an optimised native sonarix-cli, beside `find`
# over the same tree and the TagLib reference reader over the same files, all in this run.
# Prints files per second of each (median of three runs) and the two ratios with their targets:
# full build at least as fast per file as TagLib, incremental refresh within 2x of find.
# Set SX_BENCH_FILES for another count.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build/bench/catalog
tree=$work/tree
count=${SX_BENCH_FILES:-20000}
runs=3

for tool in lame ffmpeg g++ pkg-config find; do
  command -v $tool >/dev/null || { echo "catalog_build: $tool is missing"; exit 1; }
done
pkg-config --exists taglib || { echo "catalog_build: TagLib is missing (libtag1-dev)"; exit 1; }

mkdir -p "$work"
if [ ! -f "$tree/.made" ] || [ "$(cat "$tree/.made")" != "$count" ]; then
  rm -rf "$tree"
  echo "making $count MP3 files in $tree"
  /usr/bin/python3 "$root/bench/make_mp3_set.py" "$tree" "$count"
  # s00000.mp3 ... into artist/album folders of a hundred files each: s12345 -> a12/b3/
  (cd "$tree" && ls | awk '/^s[0-9]+\.mp3$/ { d = "a" substr($0, 2, 2) "/b" substr($0, 4, 1); dirs[d] = dirs[d] " " $0 }
                        END { for (d in dirs) print d dirs[d] }' |
   while read -r d names; do
     mkdir -p "$d"
     # shellcheck disable=SC2086
     mv $names "$d/"
   done)
  echo "$count" > "$tree/.made"
fi

cmake -S "$root" -B "$root/build/bench-native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/bench-native" --target sonarix-cli -j"$(nproc)" >/dev/null
cp "$root/build/bench-native/sonarix-cli" "$work/sonarix-cli"
g++ -std=c++17 -O2 -DNDEBUG -o "$work/taglib_reader" "$root/bench/taglib_reader.cpp" $(pkg-config --cflags --libs taglib)

# The native build takes "\" paths and maps them to "/".
location=$(printf '%s' "$tree" | tr / '\\')
printf '[FindGroup]\r\n0=bench\r\n1=\r\nbench=%s\r\nDefaulsGroup=bench\r\n' "$location" > "$work/bench.INI"

cd "$tree"
find . -name '*.mp3' | sort > "$work/list"
[ "$(wc -l < "$work/list")" -eq "$count" ] || { echo "catalog_build: the tree does not hold $count files"; exit 1; }
xargs -s 30000 cat < "$work/list" > /dev/null  # warm the page cache for every reader alike

now() { date +%s%N; }
# Nanoseconds of one run of a command; its output goes to out.txt.
elapsed() {
  start=$(now)
  "$@" > "$work/out.txt"
  end=$(now)
  echo $((end - start))
}
refresh() {
  "$work/sonarix-cli" refresh --ini "$work/bench.INI" "$@" > "$work/refresh.txt"
  grep -q "result=done files=$count " "$work/refresh.txt" || { echo "catalog_build: refresh failed:" >&2; cat "$work/refresh.txt" >&2; exit 1; }
  cat "$work/refresh.txt"
}
taglib() {
  xargs -s 30000 "$work/taglib_reader" < "$work/list" || true
}
walk() { find "$tree"; }
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
rate() { echo $((count * 1000000000 / $1)); }
ms() { awk -v n="$1" 'BEGIN { printf "%.1f ms", n / 1e6 }'; }

refresh --full > /dev/null  # a first list, so that the first incremental run has one to reuse
full="" incremental="" walked="" tagged=""
for i in $(seq $runs); do
  full="$full $(elapsed refresh --full)"
  grep -q "reused-folders=0" "$work/out.txt" || { echo "catalog_build: the full build reused folders"; exit 1; }
  incremental="$incremental $(elapsed refresh)"
  grep -q "analysed=0 " "$work/out.txt" || { echo "catalog_build: the refresh of the unchanged tree read files"; exit 1; }
  walked="$walked $(elapsed walk)"
  tagged="$tagged $(elapsed taglib)"
  lines=$(wc -l < "$work/out.txt")
  [ "$lines" -eq "$count" ] || { echo "catalog_build: TagLib wrote $lines lines for $count files" >&2; exit 1; }
done
full=$(median $full) incremental=$(median $incremental) walked=$(median $walked) tagged=$(median $tagged)

echo "files: $count in $(find "$tree" -mindepth 1 -type d | wc -l) folders, median of $runs runs"
echo "sonarix-cli refresh --full (native): $(rate "$full") files/s ($(ms "$full"))"
echo "sonarix-cli refresh, unchanged tree (native): $(rate "$incremental") files/s ($(ms "$incremental"))"
echo "TagLib reader (native): $(rate "$tagged") files/s ($(ms "$tagged"))"
echo "find over the tree: $(rate "$walked") files/s ($(ms "$walked"))"
awk -v a="$tagged" -v b="$full" 'BEGIN { printf "ratio full build/TagLib (files/s): %.2f (target >= 1.00)\n", a / b }'
awk -v a="$tagged" -v b="$full" 'BEGIN { exit !(a >= b) }' || echo "catalog_build: TARGET MISSED: the full build is slower per file than TagLib"
awk -v a="$incremental" -v b="$walked" 'BEGIN { printf "ratio incremental refresh/find (time): %.2f (target <= 2.00)\n", a / b }'
awk -v a="$incremental" -v b="$walked" 'BEGIN { exit !(a <= 2 * b) }' || echo "catalog_build: TARGET MISSED: the incremental refresh takes more than twice the find walk"
# A missed target is reported, not an error, so that make bench goes on to the other benchmarks.
