#!/bin/sh
# Search over generated catalogue lists of 1,000,000 entries (three locations, Korean and Latin
# tags, continuation lines for about half the MP3 files): an optimised native sonarix-cli (no
# pause between lines: only the program's window yields) with a general search (default method
# and targets) and an item search by artist, beside `grep -c -i -F` for the same word over the
# same files, all in this run. Prints lines per second
# of each (median of three runs), the ratio grep time / our time (target >= 1.00: no slower than
# grep) and the peak memory of a search over 250,000 and over 1,000,000 entries (it must not grow
# with the list). Set SX_BENCH_ENTRIES for another size.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build/bench/search
entries=${SX_BENCH_ENTRIES:-1000000}
small=$((entries / 4))
runs=3
word=love        # general search: in titles, file names and albums
artist=햇살밴드   # item search: one of the generated artists

for tool in grep iconv cmake; do
  command -v $tool >/dev/null || { echo "search: $tool is missing"; exit 1; }
done

# Lists of n entries in $work/lists-n (made once; the generator is seeded).
make_lists() {
  dir=$work/lists-$1
  if [ ! -f "$dir/.made" ] || [ "$(cat "$dir/.made")" != "$1" ]; then
    rm -rf "$dir"
    echo "making catalogue lists of $1 entries in $dir"
    /usr/bin/python3 "$root/tools/make_catalogue_lists.py" "$dir" --lines "$1" --locations 3 --seed 11 >/dev/null
    echo "$1" > "$dir/.made"
  fi
}
mkdir -p "$work"
make_lists "$entries"
make_lists "$small"

cmake -S "$root" -B "$root/build/bench-native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/bench-native" --target sonarix-cli -j"$(nproc)" >/dev/null
cli=$work/sonarix-cli
cp "$root/build/bench-native/sonarix-cli" "$cli"

big=$work/lists-$entries
lists=$(ls "$big"/*.LST)
lines=$(cat $lists | wc -l)
cat $lists > /dev/null  # warm the page cache for both alike
artist_cp949=$(printf '%s' "$artist" | iconv -f UTF-8 -t CP949)

now() { date +%s%N; }
# Nanoseconds of one run of a command; its output goes to out.txt.
elapsed() {
  start=$(now)
  "$@" > "$work/out.txt"
  end=$(now)
  echo $((end - start))
}
general() { "$cli" search --ini "$1/sonarix.INI" --general "$word"; }
item() { "$cli" search --ini "$1/sonarix.INI" --item "artist=$artist"; }
# grep on bytes (the lists are CP949), counting per file.
grep_word() { LC_ALL=C grep -c -i -F "$1" $lists || true; }
found() { tail -n 1 "$work/out.txt" | sed 's/.*"found": \([0-9]*\).*/\1/'; }
check_scanned() {
  tail -n 1 "$work/out.txt" | grep -q "\"scanned\": $1," ||
    { echo "search: the search did not scan $1 entries:" >&2; tail -n 1 "$work/out.txt" >&2; exit 1; }
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
rate() { echo $((lines * 1000000000 / $1)); }
ms() { awk -v n="$1" 'BEGIN { printf "%.1f ms", n / 1e6 }'; }

ours_g="" ours_i="" grep_g="" grep_i=""
for i in $(seq $runs); do
  ours_g="$ours_g $(elapsed general "$big")"
  check_scanned "$entries"
  found_g=$(found)
  ours_i="$ours_i $(elapsed item "$big")"
  check_scanned "$entries"
  found_i=$(found)
  grep_g="$grep_g $(elapsed grep_word "$word")"
  grep_i="$grep_i $(elapsed grep_word "$artist_cp949")"
done
ours_g=$(median $ours_g) ours_i=$(median $ours_i) grep_g=$(median $grep_g) grep_i=$(median $grep_i)

# Peak resident memory of one general search over the small and the big lists.
peak_kb() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -v "$cli" search --ini "$1/sonarix.INI" --general "$word" 2>&1 >/dev/null |
      sed -n 's/.*Maximum resident set size (kbytes): *//p'
  else
    "$cli" search --ini "$1/sonarix.INI" --general "$word" >/dev/null &
    pid=$! peak=0
    while kb=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$pid/status" 2>/dev/null) && [ -n "$kb" ]; do
      peak=$kb
      sleep 0.01
    done
    wait $pid
    echo "$peak"
  fi
}
mem_small=$(peak_kb "$work/lists-$small")
mem_big=$(peak_kb "$big")

echo "entries: $entries in 3 list files, $lines lines ($(du -cm $lists | tail -n 1 | cut -f1) MB), median of $runs runs"
echo "timed: each whole process from start to exit, the lists in the page cache, output to a file;"
echo "  sonarix-cli search reads its settings, reads and matches every list and writes the found rows"
echo "  as JSON (the console tool does not pause every 16384 lines as the program's window does);"
echo "  grep -c only counts the lines holding the word in each file"
echo "sonarix-cli search --general $word (native): $(rate "$ours_g") lines/s ($(ms "$ours_g"), found $found_g)"
echo "grep -c -i -F $word: $(rate "$grep_g") lines/s ($(ms "$grep_g"))"
echo "sonarix-cli search --item artist=$artist (native): $(rate "$ours_i") lines/s ($(ms "$ours_i"), found $found_i)"
echo "grep -c -i -F $artist: $(rate "$grep_i") lines/s ($(ms "$grep_i"))"
awk -v g="$grep_g" -v o="$ours_g" 'BEGIN { printf "ratio grep time/our time, general search: %.2f (target >= 1.00)\n", g / o }'
awk -v g="$grep_i" -v o="$ours_i" 'BEGIN { printf "ratio grep time/our time, item search: %.2f (target >= 1.00)\n", g / o }'
echo "peak memory of a general search: $mem_small kB over $small entries, $mem_big kB over $entries entries"
awk -v g="$grep_g" -v o="$ours_g" 'BEGIN { exit !(g >= o) }' || echo "search: TARGET MISSED: the general search is slower than grep"
awk -v g="$grep_i" -v o="$ours_i" 'BEGIN { exit !(g >= o) }' || echo "search: TARGET MISSED: the item search is slower than grep"
# Growth beyond a few pages of allocator noise would mean something is kept per line.
awk -v a="$mem_small" -v b="$mem_big" 'BEGIN { exit !(b <= a + 1024) }' ||
  echo "search: TARGET MISSED: the peak memory grows with the list size"
# A missed target is reported, not an error, so that make bench goes on to the other benchmarks.
