#!/bin/sh
# Search over generated catalogue lists of 1,000,000 and of 5,000,000 entries (three locations,
# Korean and Latin tags, continuation lines for about half the MP3 files): an optimised native
# sonarix-cli (no pause between lines: only the program's window yields) with a general search
# (default method and targets) and an item search by artist, beside ripgrep (`rg -c -i`, with its
# threads and with -j1) and `grep -c -i -F` for the same word over the same files, all in this
# run, the runs of the tools taking turns. Prints the median time of each, the ratios our time /
# ripgrep's time (target <= 1.00 with its threads) and grep's time / our time, and the peak
# memory of a general search over 250,000, 1,000,000 and 5,000,000 entries (it must not grow
# with the list). SX_BENCH_ENTRIES and SX_BENCH_LARGE set other sizes, SX_BENCH_RUNS the runs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build/bench/search
entries=${SX_BENCH_ENTRIES:-1000000}
large=${SX_BENCH_LARGE:-5000000}
small=$((entries / 4))
runs=${SX_BENCH_RUNS:-5}
word=love        # general search: in titles, file names and albums
artist=햇살밴드   # item search: one of the generated artists

for tool in grep rg iconv od cmake; do
  command -v $tool >/dev/null || { echo "search: $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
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
for n in "$small" "$entries" "$large"; do make_lists "$n"; done

cmake -S "$root" -B "$root/build/bench-native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/bench-native" --target sonarix-cli -j"$(nproc)" >/dev/null 2>&1
cli=$work/sonarix-cli
cp "$root/build/bench-native/sonarix-cli" "$cli"

artist_cp949=$(printf '%s' "$artist" | iconv -f UTF-8 -t CP949)
# ripgrep takes only UTF-8 patterns: the CP949 bytes as escapes of a byte pattern (a literal all
# the same, matched as fast as one given with -F).
artist_rg="(?-u)$(printf '%s' "$artist_cp949" | od -An -tx1 | tr -d ' \n' | sed 's/\(..\)/\\x\1/g')"

now() { date +%s%N; }
# Nanoseconds of one run of a command; its output goes to out.txt.
elapsed() {
  start=$(now)
  "$@" > "$work/out.txt"
  end=$(now)
  echo $((end - start))
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
ms() { awk -v n="$1" 'BEGIN { printf "%.1f ms", n / 1e6 }'; }
rate() { awk -v l="$lines" -v n="$1" 'BEGIN { printf "%.0f lines/s", l * 1e9 / n }'; }

# Peak resident memory of one general search over the lists in $1.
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

missed=0
# The figures for the lists of $1 entries.
bench_size() {
  n=$1
  dir=$work/lists-$n
  lists=$(ls "$dir"/*.LST)
  lines=$(cat $lists | wc -l)
  cat $lists > /dev/null  # warm the page cache for all alike
  general() { "$cli" search --ini "$dir/sonarix.INI" --general "$word"; }
  item() { "$cli" search --ini "$dir/sonarix.INI" --item "artist=$artist"; }
  # The tools on bytes (the lists are CP949), counting per file.
  grep_word() { LC_ALL=C grep -c -i -F "$1" $lists || true; }
  rg_word() { rg -c -i -F "$1" $lists || true; }
  rg1_word() { rg -j1 -c -i -F "$1" $lists || true; }
  rg_artist() { rg -c -i "$artist_rg" $lists || true; }
  rg1_artist() { rg -j1 -c -i "$artist_rg" $lists || true; }
  found() { tail -n 1 "$work/out.txt" | sed 's/.*"found": \([0-9]*\).*/\1/'; }
  check_scanned() {
    tail -n 1 "$work/out.txt" | grep -q "\"scanned\": $n," ||
      { echo "search: the search did not scan $n entries:" >&2; tail -n 1 "$work/out.txt" >&2; exit 1; }
  }
  # The lines each tool counted, to show they looked for the same.
  tool_count() { awk -F: '{ s += $NF } END { print s }' "$work/out.txt"; }

  og="" oi="" rg_g="" rg_i="" r1_g="" r1_i="" gr_g="" gr_i=""
  for i in $(seq $runs); do
    og="$og $(elapsed general)"
    check_scanned
    found_g=$(found)
    oi="$oi $(elapsed item)"
    check_scanned
    found_i=$(found)
    rg_g="$rg_g $(elapsed rg_word "$word")"
    count_rg_g=$(tool_count)
    rg_i="$rg_i $(elapsed rg_artist)"
    count_rg_i=$(tool_count)
    r1_g="$r1_g $(elapsed rg1_word "$word")"
    r1_i="$r1_i $(elapsed rg1_artist)"
    gr_g="$gr_g $(elapsed grep_word "$word")"
    count_gr_g=$(tool_count)
    gr_i="$gr_i $(elapsed grep_word "$artist_cp949")"
    count_gr_i=$(tool_count)
  done
  og=$(median $og) oi=$(median $oi) rg_g=$(median $rg_g) rg_i=$(median $rg_i)
  r1_g=$(median $r1_g) r1_i=$(median $r1_i) gr_g=$(median $gr_g) gr_i=$(median $gr_i)

  echo "--- $n entries in 3 list files, $lines lines ($(du -cm $lists | tail -n 1 | cut -f1) MB), median of $runs runs"
  echo "general search \"$word\": found $found_g entries (ripgrep counted $count_rg_g lines, grep $count_gr_g)"
  echo "  sonarix-cli search --general $word (native): $(ms "$og") ($(rate "$og"))"
  echo "  rg -c -i -F $word:                    $(ms "$rg_g"), with -j1 $(ms "$r1_g")"
  echo "  grep -c -i -F $word:                  $(ms "$gr_g")"
  echo "item search artist=$artist: found $found_i entries (ripgrep counted $count_rg_i lines, grep $count_gr_i)"
  echo "  sonarix-cli search --item artist=$artist (native): $(ms "$oi") ($(rate "$oi"))"
  echo "  rg -c -i (the artist's bytes):        $(ms "$rg_i"), with -j1 $(ms "$r1_i")"
  echo "  grep -c -i -F (the artist's bytes):   $(ms "$gr_i")"
  awk -v o="$og" -v r="$rg_g" -v r1="$r1_g" -v g="$gr_g" 'BEGIN {
    printf "ratio our time/ripgrep time, general search: %.2f (target <= 1.00); against rg -j1: %.2f; grep time/our time: %.2f\n", o / r, o / r1, g / o }'
  awk -v o="$oi" -v r="$rg_i" -v r1="$r1_i" -v g="$gr_i" 'BEGIN {
    printf "ratio our time/ripgrep time, item search: %.2f (target <= 1.00); against rg -j1: %.2f; grep time/our time: %.2f\n", o / r, o / r1, g / o }'
  if ! awk -v o="$og" -v r="$rg_g" 'BEGIN { exit !(o <= r) }'; then
    echo "search: TARGET MISSED: the general search over $n entries is slower than ripgrep"
    missed=1
  fi
  if ! awk -v o="$oi" -v r="$rg_i" 'BEGIN { exit !(o <= r) }'; then
    echo "search: TARGET MISSED: the item search over $n entries is slower than ripgrep"
    missed=1
  fi
  summary="$summary$(summary_row "$n" general "$og" "$rg_g" "$r1_g")
$(summary_row "$n" item "$oi" "$rg_i" "$r1_i")
"
}

# One line of the closing table: entries, search, our median, ripgrep's (threads, -j1), the ratio.
summary_row() {
  awk -v n="$1" -v what="$2" -v o="$3" -v r="$4" -v r1="$5" 'BEGIN {
    printf "  %9d  %-7s  %8.1f ms  %8.1f ms  %8.1f ms  %5.2f  %s", n, what, o / 1e6, r / 1e6, r1 / 1e6, o / r,
      o <= r ? "met" : "MISSED" }'
}
summary=""

echo "timed: each whole process from start to exit, the lists in the page cache, output to a file;"
echo "  sonarix-cli search reads its settings, reads and matches every list (its threads scanning"
echo "  pieces of the lists) and writes the found rows (1000 at most) as JSON; it does not pause"
echo "  every 16384 lines as the program's window does; rg -c and grep -c only count the lines"
echo "  holding the word in each file"
bench_size "$entries"
bench_size "$large"

echo "--- our time / ripgrep's time per case (medians of $runs runs; target <= 1.00)"
printf '  %9s  %-7s  %11s  %11s  %11s  %5s\n' entries search ours ripgrep "ripgrep -j1" ratio
printf '%s' "$summary"

mem_small=$(peak_kb "$work/lists-$small")
mem_big=$(peak_kb "$work/lists-$entries")
mem_large=$(peak_kb "$work/lists-$large")
echo "peak memory of a general search: $mem_small kB over $small entries, $mem_big kB over $entries, $mem_large kB over $large"
# Growth beyond a few pages of allocator noise would mean something is kept per line.
awk -v a="$mem_small" -v b="$mem_big" -v c="$mem_large" 'BEGIN { exit !(b <= a + 1024 && c <= a + 1024) }' ||
  echo "search: TARGET MISSED: the peak memory grows with the list size"
# A missed target is reported, not an error, so that make bench goes on to the other benchmarks.
exit 0
