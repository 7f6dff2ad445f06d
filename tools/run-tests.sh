#!/bin/bash
# Runs every test: native (sanitizers), Windows under Wine, fuzz targets briefly, end-to-end.
# Ends with one summary line and a non-zero exit on any failure.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDEBUG=-all
export SX_NATIVE_BUILD=$build/native SX_WIN_BUILD=$build/win SX_FUZZ_BUILD=$build/fuzz
fuzz_seconds=${SX_FUZZ_SECONDS:-20}
python=/usr/bin/python3

passed=0 failed=0 failures=()
step() {  # step NAME COMMAND...
  local name=$1; shift
  echo "=== $name"
  if "$@"; then
    passed=$((passed + 1)); echo "--- $name: PASS"
  else
    failed=$((failed + 1)); failures+=("$name"); echo "--- $name: FAIL"
  fi
}

run_fuzz() {
  local ok=0 target name corpus
  for target in "$build"/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=$build/fuzz-corpus/$name
    mkdir -p "$corpus"
    [ -d "$root/tests/fuzz/corpus/$name" ] && cp -n "$root/tests/fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null
    echo "fuzz $name for ${fuzz_seconds}s"
    if ! "$target" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" >"$build/$name.log" 2>&1; then
      echo "fuzz target $name failed:"; tail -40 "$build/$name.log"; ok=1
    fi
  done
  return $ok
}

run_e2e() {
  local rc
  "$python" -m pytest -q "$root/tests/e2e"
  rc=$?
  [ $rc -eq 5 ] && { echo "no end-to-end tests yet"; return 0; }
  return $rc
}

# One display and one persistent wineserver for the whole run.
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 130); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb :$n -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:$n
    sleep 1
    break
  done
fi
wineserver -p
# Start Wine's background services now, detached from our pipes: started inside ctest they
# would keep its output pipe open and ctest would wait for them forever.
wine cmd.exe /c exit </dev/null >/dev/null 2>&1
cleanup() {
  wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

step "layer check" "$python" "$root/tools/check_layers.py" "$root"
step "native tests (ASan/UBSan)" ctest --test-dir "$build/native" --output-on-failure --timeout 900
# The Windows tests run in a non-Korean locale, so that a use of the system code page fails; the
# end-to-end tests run the programs in the Korean one (tests/e2e/gui.py).
step "Windows tests under Wine" env LC_ALL=C.UTF-8 ctest --test-dir "$build/win" --output-on-failure --timeout 900
step "fuzz targets" run_fuzz
step "end-to-end tests" run_e2e

echo
echo "=== summary"
for f in "${failures[@]}"; do echo "failed: $f"; done
echo "steps: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
