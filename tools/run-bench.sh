#!/bin/sh
# Runs every benchmark in bench/ (each prints our figure beside a reference tool's).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
found=0
for b in "$root"/bench/*.sh; do
  [ -f "$b" ] || continue
  found=1
  echo "=== $(basename "$b")"
  sh "$b"
done
[ $found -eq 1 ] || echo "no benchmarks yet"
