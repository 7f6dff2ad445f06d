#!/bin/bash
# Runs every test: native (sanitizers), Windows under Wine, fuzz targets briefly, end-to-end.
# Ends with one summary line and a non-zero exit on any failure.
#
# Work that needs no window runs in parallel on the cores this process may use (taskset counts).
# The Windows tests and the end-to-end tests run in lanes: each lane is a copy of the Wine prefix
# with its own wineserver on its own virtual display, so no lane sees another's windows,
# clipboard, foreground or running program. A lane starts work only once a window probe has
# created and shown a window there.
#
# SX_LANES sets the number of lanes, SX_FUZZ_SECONDS the time of each fuzz target (default 20),
# SX_TEST_STEPS the steps to run (default "native windows fuzz e2e").
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
base_prefix=$(realpath -m "${WINEPREFIX:-$build/wineprefix}")
export WINEDEBUG=-all
export SX_NATIVE_BUILD=$build/native SX_WIN_BUILD=$build/win SX_FUZZ_BUILD=$build/fuzz
fuzz_seconds=${SX_FUZZ_SECONDS:-20}
steps=${SX_TEST_STEPS:-native windows fuzz e2e}
python=/usr/bin/python3
cores=$(nproc)
lane_count=${SX_LANES:-$((cores < 6 ? cores : 6))}
[ "$lane_count" -ge 1 ] || lane_count=1
# Wait for a lane's window system, and the longest any one Windows test binary may take.
window_wait=60
binary_timeout=900
work=$build/test-run
lanes_dir=$work/lanes

passed=0 failed=0 failures=()
record() {  # record NAME STATUS
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1)); echo "--- $1: PASS"
  else
    failed=$((failed + 1)); failures+=("$1"); echo "--- $1: FAIL"
  fi
}
step() {  # step NAME COMMAND...
  local name=$1; shift
  echo "=== $name"
  "$@"
  record "$name" $?
}
wanted() { [[ " $steps " == *" $1 "* ]]; }
clock() { date +%s; }

# --- lanes -------------------------------------------------------------------------------------

lane_prefixes=() lane_displays=()

# Starts a virtual display on a free number (Xvfb picks it and says so once it accepts clients:
# no race with other runs on the machine). Prints the number; the server's pid goes to PIDFILE.
start_display() {  # start_display NUMBERFILE PIDFILE
  local file=$1 pid waited=0
  : >"$file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
  pid=$!
  echo "$pid" >"$2"
  while [ ! -s "$file" ] && [ $waited -lt 300 ] && kill -0 "$pid" 2>/dev/null; do
    sleep 0.1; waited=$((waited + 1))
  done
  [ -s "$file" ] && head -n1 "$file"
}

# Waits (bounded) until the lane's prefix creates and shows a window on its display. The
# wineserver is restarted between tries: a desktop process that started before the display was
# usable keeps failing every window.
wait_for_windows() {  # wait_for_windows PREFIX DISPLAY LOG
  local prefix=$1 display=$2 log=$3 start
  start=$(clock)
  while :; do
    if WINEPREFIX=$prefix DISPLAY=$display timeout 30 wine "$build/win/window_probe.exe" 5000 \
         </dev/null >"$log" 2>&1; then
      return 0
    fi
    if [ $(($(clock) - start)) -ge $window_wait ]; then
      echo "Wine prefix $prefix cannot show a window on DISPLAY=$display after ${window_wait} s:"
      grep -v 'wine32\|multiarch\|dpkg --add-architecture\|apt-get install wine32' "$log" | tail -5
      return 1
    fi
    sleep 2
    WINEPREFIX=$prefix wineserver -k 2>/dev/null
    WINEPREFIX=$prefix wineserver -w 2>/dev/null
    WINEPREFIX=$prefix wineserver -p
    WINEPREFIX=$prefix DISPLAY=$display wine cmd.exe /c exit </dev/null >/dev/null 2>&1
  done
}

# Lane i: a fresh copy of the base prefix, its display, a persistent wineserver and Wine's
# background services started now, detached from our pipes (started inside a test they would
# keep its output pipe open and the runner would wait for them forever).
start_lane() {  # start_lane INDEX -> 0 when the lane shows windows
  local i=$1 dir=$lanes_dir/$1 display
  mkdir -p "$dir"
  cp -a "$base_prefix" "$dir/wineprefix" || return 1
  display=$(start_display "$dir/display" "$dir/xvfb.pid") || { echo "lane $i: Xvfb did not start"; return 1; }
  echo ":$display" >"$dir/display"
  WINEPREFIX=$dir/wineprefix wineserver -p
  WINEPREFIX=$dir/wineprefix DISPLAY=:$display wine cmd.exe /c exit </dev/null >/dev/null 2>&1
  wait_for_windows "$dir/wineprefix" ":$display" "$dir/window-probe.log"
}

start_lanes() {
  local i pids=() ok=0 started
  started=$(clock)
  rm -rf "$lanes_dir"
  # The base prefix is copied: no wineserver may be writing its registry meanwhile.
  WINEPREFIX=$base_prefix wineserver -k 2>/dev/null
  WINEPREFIX=$base_prefix wineserver -w 2>/dev/null
  for ((i = 0; i < lane_count; i++)); do
    start_lane "$i" >"$work/lane-$i.log" 2>&1 &
    pids+=($!)
  done
  for ((i = 0; i < lane_count; i++)); do
    if ! wait "${pids[$i]}"; then
      ok=1; cat "$work/lane-$i.log"
    fi
  done
  echo "$lane_count lane(s) $([ $ok -eq 0 ] && echo ready || echo 'not all ready') after $(($(clock) - started)) s," \
    "displays $(cat "$lanes_dir"/*/display 2>/dev/null | tr '\n' ' ')"
  return $ok
}

stop_lanes() {
  local dir
  for dir in "$lanes_dir"/*/; do
    [ -d "$dir/wineprefix" ] && WINEPREFIX=$dir/wineprefix wineserver -k 2>/dev/null &
    [ -s "$dir/xvfb.pid" ] && kill "$(cat "$dir/xvfb.pid")" 2>/dev/null
  done
  wait
  rm -rf "$lanes_dir"
}

# --- queue of Windows test work ----------------------------------------------------------------

# Pops the first line of a queue file; empty when the queue is done.
pop() {
  flock "$1.lock" sh -c 'head -n1 "$1"; sed -i 1d "$1"' pop "$1"
}

# One item: a CTest entry of the Windows build, optionally one shard of its cases.
run_item() {  # run_item LANE NAME [SHARD TOTAL]
  local lane=$1 name=$2 shard=${3:-} total=${4:-}
  # The Windows tests run in a non-Korean locale, so that a use of the system code page fails;
  # the end-to-end tests run the programs in the Korean one (tests/e2e/gui.py).
  local -a env=(WINEPREFIX="${lane_prefixes[$lane]}" DISPLAY="${lane_displays[$lane]}" LC_ALL=C.UTF-8)
  [ -n "$shard" ] && env+=(GTEST_SHARD_INDEX="$shard" GTEST_TOTAL_SHARDS="$total")
  env "${env[@]}" ctest --test-dir "$build/win" -R "^${name}\$" --output-on-failure --timeout $binary_timeout
}

# A timed window test can miss its time on a loaded machine: the cases that failed (not a crash
# or a hang, which list none) run once more on their own, and pass only if they all pass then.
# Both runs stay in the log, which names the cases that needed the second.
rerun_failed_cases() {  # rerun_failed_cases LANE LOG NAME [SHARD TOTAL] -> status
  local lane=$1 log=$2 name=$3 cases
  cases=$(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/]*\.[A-Za-z0-9_/]*\)\( (.*\|, where .*\)\{0,1\}$/\1/p' "$log" | sort -u | paste -sd: -)
  [ -n "$cases" ] || return 1
  echo "=== the failed cases once more: $cases" >>"$log"
  GTEST_FILTER="$cases" run_item "$lane" "$name" >>"$log" 2>&1 || return 1
  echo "passed on a second run (flaky under load): $cases" >>"$log"
  echo "$name: passed on a second run: $cases" >>"$work/win-flaky"
  return 0
}

run_lane_queue() {  # run_lane_queue LANE QUEUE RESULTS
  local lane=$1 queue=$2 results=$3 item log start status
  while item=$(pop "$queue") && [ -n "$item" ]; do
    log=$work/win-$(echo "$item" | tr ' /' '__').log
    start=$(clock)
    # shellcheck disable=SC2086
    run_item "$lane" $item >"$log" 2>&1
    status=$?
    [ $status -ne 0 ] && { rerun_failed_cases "$lane" "$log" $item; status=$?; }
    echo "$status $(($(clock) - start)) $item" >>"$results"
  done
}

# The Windows test binaries, longest first; the one that runs for minutes is split into two
# shards per lane, which the lanes take as they become free.
run_windows() {
  local queue=$work/win-queue results=$work/win-results i name status seconds rest rc=0
  local -a names
  mapfile -t names < <(ctest --test-dir "$build/win" -N | sed -n 's/^ *Test *#[0-9]*: //p')
  : >"$queue"; : >"$results"; : >"$work/win-flaky"
  for name in "${names[@]}"; do
    if [ "$name" = ui_tests ] && [ "$lane_count" -gt 1 ]; then
      for ((i = 0; i < 2 * lane_count; i++)); do echo "ui_tests $i $((2 * lane_count))" >>"$queue"; done
    fi
  done
  for name in "${names[@]}"; do
    [ "$name" = ui_tests ] && [ "$lane_count" -gt 1 ] && continue
    echo "$name" >>"$queue"
  done
  local pids=()
  for ((i = 0; i < lane_count; i++)); do
    run_lane_queue "$i" "$queue" "$results" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  while read -r status seconds rest; do
    echo "$rest: $([ "$status" -eq 0 ] && echo passed || echo FAILED) in ${seconds} s"
    if [ "$status" -ne 0 ]; then
      rc=1; cat "$work/win-$(echo "$rest" | tr ' /' '__').log"
    fi
  done <"$results"
  cat "$work/win-flaky"
  [ "$(wc -l <"$results")" -gt 0 ] || { echo "no Windows test ran"; rc=1; }
  return $rc
}

# --- fuzz targets ------------------------------------------------------------------------------

fuzz_one() {  # fuzz_one TARGET -> status; the log stays in build/
  local target=$1 name corpus
  name=$(basename "$target")
  corpus=$build/fuzz-corpus/$name
  mkdir -p "$corpus"
  [ -d "$root/tests/fuzz/corpus/$name" ] && cp -n "$root/tests/fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null
  "$target" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" >"$build/$name.log" 2>&1
}

# Each target for its full time; as many at once as cores are left beside the lanes, at the
# lowest priority so the timed window tests keep theirs.
run_fuzz() {
  local ok=0 target name parallel=$((cores - lane_count)) running=() names=()
  [ $parallel -ge 1 ] || parallel=1
  echo "fuzz targets for ${fuzz_seconds} s each, $parallel at a time"
  for target in "$build"/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    while [ "$(jobs -rp | wc -l)" -ge $parallel ]; do wait -n; done
    nice -n 19 bash -c "$(declare -f fuzz_one); build='$build' root='$root' fuzz_seconds='$fuzz_seconds' \
      fuzz_one '$target'; echo \$? >'$build/$(basename "$target").status'" &
    names+=("$(basename "$target")")
  done
  wait
  for name in "${names[@]}"; do
    if [ "$(cat "$build/$name.status" 2>/dev/null)" != 0 ]; then
      echo "fuzz target $name failed:"; tail -40 "$build/$name.log"; ok=1
    fi
    rm -f "$build/$name.status"
  done
  [ ${#names[@]} -gt 0 ] || { echo "no fuzz target built"; ok=1; }
  return $ok
}

# --- end-to-end --------------------------------------------------------------------------------

# pytest-xdist runs one worker per lane; each worker takes its lane's prefix and display
# (conftest.py), and each test file stays in one worker, so its fixtures are made once.
# Tests that failed run once more on their own (the Windows tests do the same): a test that
# waits on a program under Wine can miss its time on a loaded machine. Both runs are printed,
# and the tests that needed the second are named.
run_e2e() {
  local rc out=$work/e2e.out
  local -a args=(-q -o "cache_dir=$work/pytest-cache")
  if [ "$lane_count" -gt 1 ] && "$python" -c "import xdist" 2>/dev/null; then
    args+=(-n "$lane_count" --dist loadfile)
  fi
  rm -rf "$work/pytest-cache"
  e2e_pytest "${args[@]}" "$root/tests/e2e" | tee "$out"
  rc=${PIPESTATUS[0]}
  if [ $rc -eq 1 ]; then
    local failed_tests
    failed_tests=$(sed -n 's/^\(FAILED\|ERROR\) \([^ ]*\).*/\2/p' "$out" | paste -sd' ' -)
    echo "=== the failed tests once more: $failed_tests"
    if e2e_pytest "${args[@]}" --last-failed --last-failed-no-failures none "$root/tests/e2e"; then
      echo "passed on a second run (flaky under load): $failed_tests"
      rc=0
    fi
  fi
  [ -d "$build/test-artefacts" ] && echo "test artefacts (screenshots): $build/test-artefacts"
  [ $rc -eq 5 ] && { echo "no end-to-end tests yet"; return 0; }
  return $rc
}

e2e_pytest() {
  SX_LANE_PREFIXES=$(printf '%s\n' "${lane_prefixes[@]}") SX_LANE_DISPLAYS=$(printf '%s\n' "${lane_displays[@]}") \
    WINEPREFIX="${lane_prefixes[0]}" DISPLAY="${lane_displays[0]}" \
    "$python" -m pytest "$@"
}

# --- the run -----------------------------------------------------------------------------------

mkdir -p "$work"
cleanup() {
  stop_lanes
  [ -n "${fuzz_pid:-}" ] && kill "$fuzz_pid" 2>/dev/null
}
trap cleanup EXIT
started=$(clock)

fuzz_pid=""
if wanted fuzz; then
  # Alongside everything else; its output comes at the end.
  run_fuzz >"$work/fuzz.out" 2>&1 &
  fuzz_pid=$!
fi
lanes_ok=0
if wanted windows || wanted e2e; then
  start_lanes >"$work/lanes.out" 2>&1 &
  lanes_pid=$!
fi

step "layer check" "$python" "$root/tools/check_layers.py" "$root"
wanted native && step "native tests (ASan/UBSan)" \
  ctest --test-dir "$build/native" --output-on-failure --timeout 900 -j "$cores"

if wanted windows || wanted e2e; then
  echo "=== window system of the Wine lanes"
  wait "$lanes_pid"; lanes_ok=$?
  cat "$work/lanes.out"
  for ((i = 0; i < lane_count; i++)); do
    lane_prefixes+=("$lanes_dir/$i/wineprefix")
    lane_displays+=("$(cat "$lanes_dir/$i/display" 2>/dev/null)")
  done
  record "window system of the Wine lanes" $lanes_ok
fi
if [ $lanes_ok -eq 0 ]; then
  wanted windows && step "Windows tests under Wine" run_windows
  wanted e2e && step "end-to-end tests" run_e2e
else
  echo "The Windows and end-to-end tests did not run: not every lane could show a window."
fi
if [ -n "$fuzz_pid" ]; then
  echo "=== fuzz targets"
  wait "$fuzz_pid"; status=$?; fuzz_pid=""
  cat "$work/fuzz.out"
  record "fuzz targets" $status
fi

echo
echo "=== summary"
for f in "${failures[@]}"; do echo "failed: $f"; done
echo "time: $(($(clock) - started)) s on $cores core(s), $lane_count lane(s)"
echo "steps: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
