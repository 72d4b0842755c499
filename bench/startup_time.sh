#!/usr/bin/env bash
# Start-up time of Qor8Tam against a bare Qt window, under Xvfb. Run by hand, not by CTest:
#   taskset -c 2-7 bench/startup_time.sh [-n RUNS] [-b BUILD_DIR] [QOR8TAM ...]
# BUILD_DIR (default build-rel) is a build with -DQOR8_BENCH=ON. Each round starts the bare window
# of BUILD_DIR/bin and then each Qor8Tam given (default BUILD_DIR/bin/Qor8Tam), one after the
# other, so that an old binary copied aside and a new one are measured alternately in one run.
# One warm-up round is not counted, then RUNS rounds (default 9).
# Qor8Tam runs on the simulated cards (BUILD_DIR/lib/libdaqx-sim.so) with no start-up wait
# (QOR8_STARTUP_MS=0), in a scratch folder holding its default profile and calibration file, so
# that no box opens. For each program the script prints the median wall time from exec to its
# main window mapped (found by polling xdotool) and the median CPU time that the process, all
# its threads, had used by then.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=9
build=$root/build-rel
while getopts "n:b:" option; do
  case $option in
    n) runs=$OPTARG ;;
    b) build=$(cd "$OPTARG" && pwd) ;;
    *) sed -n '2,4p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
programs=()
for program in "$@"; do programs+=("$(readlink -f "$program")"); done  # the runs start elsewhere
[ ${#programs[@]} -gt 0 ] || programs=("$build/bin/Qor8Tam")
for program in "$build/bin/startup_bare_window" "$build/bin/start_files" "${programs[@]}"; do
  [ -x "$program" ] || { echo "startup_time: $program not found (build with -DQOR8_BENCH=ON)" >&2; exit 2; }
done
if ! command -v xdotool >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "startup_time: needs Xvfb and xdotool" >&2
  exit 2
fi

scratch=$(mktemp -d /tmp/qor8-startup-time.XXXXXX)
xvfb_pid=
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display of our own at the size the programs are seen at.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
[ -s "$scratch/display" ] || { echo "startup_time: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n1 "$scratch/display")
export DISPLAY
export QT_QPA_PLATFORM=xcb

mkdir "$scratch/work"
cd "$scratch/work"
"$build/bin/start_files"
export QOR8_DAQX_LIBRARY=$build/lib/libdaqx-sim.so QOR8_STARTUP_MS=0
export QOR8_MAILBOX=$scratch/work/QorControl.dat XDG_DATA_HOME=$scratch/data
unset DAQX_SIM_CARDS DAQX_SIM_FAIL DAQX_SIM_LOG DAQX_SIM_PORTC

# CPU time used so far by process $1, all its threads, in nanoseconds.
cpu_ns() {
  local total=0 run _
  for stat in /proc/"$1"/task/*/schedstat; do
    read -r run _ <"$stat" 2>/dev/null || continue
    total=$((total + run))
  done
  echo "$total"
}

# Starts $1, waits for a shown window whose name matches $2, stops the program; prints the
# wall time and the CPU time until then, in milliseconds.
measure() {
  local start pid shown cpu
  start=$EPOCHREALTIME
  "$1" >/dev/null 2>"$scratch/stderr" &
  pid=$!
  until xdotool search --onlyvisible --name "$2" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "startup_time: $1 ended before its window showed:" >&2
      cat "$scratch/stderr" >&2
      return 1
    fi
  done
  shown=$EPOCHREALTIME
  cpu=$(cpu_ns "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v a="$start" -v b="$shown" -v c="$cpu" 'BEGIN { printf "%.1f %.1f\n", (b - a) * 1000, c / 1e6 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

names=("bare Qt window" "${programs[@]}")
commands=("$build/bin/startup_bare_window" "${programs[@]}")
patterns=("Qor8 bare window")
for _ in "${programs[@]}"; do patterns+=("RANDOM VIBRATION CONTROL"); done

for round in $(seq 0 "$runs"); do
  for i in "${!commands[@]}"; do
    result=$(measure "${commands[$i]}" "${patterns[$i]}")
    [ "$round" -eq 0 ] || echo "$result" >>"$scratch/times.$i"
  done
done

format='%-40s %5s %14s %13s %12s %11s\n'
# shellcheck disable=SC2059
printf "$format" program runs "wall ms (med)" "CPU ms (med)" "wall - bare" "CPU - bare"
bare_wall=""
bare_cpu=""
for i in "${!commands[@]}"; do
  wall=$(cut -d' ' -f1 "$scratch/times.$i" | median)
  cpu=$(cut -d' ' -f2 "$scratch/times.$i" | median)
  [ -n "$bare_wall" ] || { bare_wall=$wall; bare_cpu=$cpu; }
  extra_wall=$(awk -v a="$wall" -v b="$bare_wall" 'BEGIN { printf "%+.1f", a - b }')
  extra_cpu=$(awk -v a="$cpu" -v b="$bare_cpu" 'BEGIN { printf "%+.1f", a - b }')
  # shellcheck disable=SC2059
  printf "$format" "${names[$i]}" "$runs" "$wall" "$cpu" "$extra_wall" "$extra_cpu"
done
