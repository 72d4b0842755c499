#!/usr/bin/env bash
# Every figure of the random controller's tick, from Release bench builds, in one run:
#   full_tick_bench (default view and all curves: median ms, % of the 150 ms tick, allocations
#   and mallocs per tick), plot_redraw_bench (16 x 1600), fft_bench (ours against FFTW, interleaved,
#   512-4096), and the running Qor8Tam under Xvfb at the worst case: CPU per tick and its ratio
#   to the benchmark's default-view tick; then bench/startup_time.sh when there is one.
#
#   bench/tick_figures.sh [--rounds N] [--seconds S] BUILD_DIR [BUILD_DIR...]
#
# Builds nothing. A BUILD_DIR is a Release build with -DQOR8_BENCH=ON (bin/ and lib/ inside).
# With several, each figure is taken from each build in turn (old and new alternating), N rounds
# (default 1), and the table gives the median of the rounds per build. Pin the run with taskset;
# the programs it starts inherit it.
#
# The Xvfb run: two simulated cards, the default profile written by start_files (10-4000
# Hz, update rate 10, 1600 lines, the second card, the mailbox on), then System > Active Input
# Channels > 16 Input Channels chosen through the menu with xdotool, the test started through
# the mailbox, S seconds (default 30) measured at full level. CPU from /proc/PID/stat; the ticks
# counted as the mailbox polls (two opens of the mailbox per tick, watched with inotify).
# Needs Xvfb, xdotool, ImageMagick (import, compare) and python3.
set -euo pipefail

rounds=1
seconds=30
dirs=()
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    *) dirs+=("$(cd "$1" && pwd)"); shift ;;
  esac
done
[ ${#dirs[@]} -gt 0 ] || { echo "usage: $0 [--rounds N] [--seconds S] BUILD_DIR [BUILD_DIR...]" >&2; exit 2; }
for tool in Xvfb xdotool import compare python3; do
  command -v "$tool" >/dev/null || { echo "tick_figures: $tool is needed (apt-get install xvfb xdotool imagemagick python3)" >&2; exit 2; }
done
for d in "${dirs[@]}"; do
  for b in full_tick_bench plot_redraw_bench fft_bench Qor8Tam; do
    [ -x "$d/bin/$b" ] || { echo "tick_figures: $d/bin/$b is missing" >&2; exit 2; }
  done
done
files_writer=""
for d in "${dirs[@]}"; do [ -x "$d/bin/start_files" ] && files_writer="$d/bin/start_files" && break; done
[ -n "$files_writer" ] || { echo "tick_figures: no bin/start_files in the build folders" >&2; exit 2; }
sim=""
for d in "${dirs[@]}"; do [ -f "$d/lib/libdaqx-sim.so" ] && sim="$d/lib/libdaqx-sim.so" && break; done
[ -n "$sim" ] || { echo "tick_figures: no lib/libdaqx-sim.so in the build folders" >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/xvfb_display.sh
. "$here/xvfb_display.sh"
out=$(mktemp -d /tmp/qor8_tick_figures.XXXXXX)
xvfb_pid=""
tam_pid=""
cleanup() {
  [ -n "$tam_pid" ] && kill "$tam_pid" 2>/dev/null && wait "$tam_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$out"
}
trap cleanup EXIT

# Opens of FILE counted over SECONDS (inotify on its folder: the mailbox is replaced by rename).
count_opens() {
  python3 - "$1" "$2" <<'EOF'
import ctypes, os, select, struct, sys, time
libc = ctypes.CDLL(None, use_errno=True)
path, seconds = sys.argv[1], float(sys.argv[2])
fd = libc.inotify_init1(os.O_NONBLOCK)
if fd < 0 or libc.inotify_add_watch(fd, os.path.dirname(path).encode(), 0x20) < 0:
    sys.exit("inotify failed")
name, count, end = os.path.basename(path).encode(), 0, time.monotonic() + seconds
while (left := end - time.monotonic()) > 0:
    if not select.select([fd], [], [], left)[0]:
        continue
    buf, i = os.read(fd, 65536), 0
    while i < len(buf):
        length = struct.unpack_from("iIII", buf, i)[3]
        count += buf[i + 16:i + 16 + length].rstrip(b"\0") == name
        i += 16 + length
print(count)
EOF
}

# A screenshot of the open View menu (channels 5-8 are greyed while only four are active).
view_menu_shot() {
  xdotool key --clearmodifiers alt+v
  sleep 0.7
  import -window root -crop 1000x690+0+0 "$1"
  xdotool key Escape
  sleep 0.3
}

# One run of Qor8Tam under Xvfb; prints "cpu_ms_per_tick ticks xserver_ms_per_tick".
xvfb_run() {
  local bin=$1 work="$out/xvfb"
  rm -rf "$work"; mkdir -p "$work"
  (cd "$work" && "$files_writer" --worst-case)
  local mailbox="$work/QorControl.dat"
  printf '0\r\n""\r\n' >"$mailbox"
  start_xvfb "$work"
  local n=0
  (cd "$work" && QOR8_STARTUP_MS=0 QOR8_MAILBOX="$mailbox" QOR8_DAQX_LIBRARY="$sim" DAQX_SIM_CARDS=2 \
     exec "$bin" >"$work/tam.log" 2>&1) &
  tam_pid=$!
  local window
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "QOR8TAM RANDOM" | head -1) ||
    { echo "tick_figures: the main window did not show" >&2; return 1; }
  sleep 8  # past the accelerometers' settling time, which a start would otherwise ask about
  xdotool mousemove 800 500
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  view_menu_shot "$work/before.png"
  # System > Active Input Channels > 16 Input Channels, by the keyboard.
  xdotool key --clearmodifiers alt+s
  sleep 0.5
  xdotool key Down Right
  sleep 0.5
  xdotool key Down Down Return
  sleep 0.5
  view_menu_shot "$work/after.png"
  if [ "$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)" = "0" ]; then
    echo "tick_figures: 16 Input Channels was not chosen (channels 5-8 still greyed)" >&2
    return 1
  fi
  printf '1\r\n""\r\n' >"$mailbox.new" && mv "$mailbox.new" "$mailbox"
  n=0
  until [ "$(head -c 1 "$mailbox")" = "0" ] || [ $n -ge 50 ]; do sleep 0.1; n=$((n + 1)); done
  [ "$(head -c 1 "$mailbox")" = "0" ] || { echo "tick_figures: the mailbox start was not taken" >&2; return 1; }
  sleep 15  # pretest, equalization and the switch to the full level
  local cpu0 x0 cpu1 x1 opens
  cpu0=$(cpu_jiffies "$tam_pid"); x0=$(cpu_jiffies "$xvfb_pid")
  opens=$(count_opens "$mailbox" "$seconds")
  cpu1=$(cpu_jiffies "$tam_pid"); x1=$(cpu_jiffies "$xvfb_pid")
  kill "$tam_pid"; wait "$tam_pid" 2>/dev/null || true; tam_pid=""
  kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""
  local hz ticks
  hz=$(getconf CLK_TCK)
  ticks=$((opens / 2))
  [ "$ticks" -gt 0 ] || { echo "tick_figures: no tick was seen" >&2; return 1; }
  awk -v c=$((cpu1 - cpu0)) -v x=$((x1 - x0)) -v t="$ticks" -v hz="$hz" \
    'BEGIN { printf "%.3f %d %.3f\n", c * 1000 / hz / t, t, x * 1000 / hz / t }'
}

# Results: one line "build round figure value" per measurement.
results="$out/results"
: >"$results"
for round in $(seq 1 "$rounds"); do
  for i in "${!dirs[@]}"; do
    d=${dirs[$i]}
    echo "round $round, build $((i + 1)): ${d}" >&2
    (cd "$out" && "$d/bin/full_tick_bench" --benchmark_format=json >"$out/tick.json" 2>"$out/tick.err") ||
      { cat "$out/tick.err" >&2; echo "tick_figures: full_tick_bench failed" >&2; exit 1; }
    (cd "$out" && "$d/bin/plot_redraw_bench" --benchmark_format=json >"$out/plot.json" 2>/dev/null)
    (cd "$out" && "$d/bin/fft_bench" --benchmark_filter=Interleaved --benchmark_format=json >"$out/fft.json" 2>/dev/null)
    xvfb_run "$d/bin/Qor8Tam" >"$out/xvfb.txt" || exit 1
    read -r cpu ticks xcpu <"$out/xvfb.txt"
    python3 - "$out" "$i" "$round" "$cpu" "$ticks" "$xcpu" >>"$results" <<'EOF'
import json, sys
out, build, round_, cpu, ticks, xcpu = sys.argv[1:]
def load(name):
    text = open(f"{out}/{name}.json").read()  # the tick benchmark says what it ran before its JSON
    return json.loads(text[text.index("{"):])["benchmarks"]
def emit(figure, value):
    print(build, round_, figure.replace(" ", "_"), value)
for b in load("tick"):
    if b.get("aggregate_name") != "median":
        continue
    view = "default" if "default_view" in b["name"] else "all"
    emit(f"tick_{view}_ms", b["cpu_time"])
    emit(f"tick_{view}_pct", b["cpu_time"] / 150 * 100)
    emit(f"tick_{view}_allocs", b["allocs_per_tick"])
    if "mallocs_per_tick" in b:
        emit(f"tick_{view}_mallocs", b["mallocs_per_tick"])
for b in load("plot"):
    emit("redraw_ms", b["cpu_time"])
for b in load("fft"):
    if b.get("aggregate_name") == "median":
        size = b["name"].split("/")[1]
        emit(f"fft_{size}_times", b["times_fftwf"])
emit("xvfb_ms", cpu)
emit("xvfb_ticks", ticks)
emit("xvfb_x_ms", xcpu)
EOF
  done
done

rows='[["full tick, default view: median CPU ms", "tick_default_ms", "{:.2f}"],
 ["  % of the 150 ms tick (goal 2)", "tick_default_pct", "{:.2f}"],
 ["  allocations per tick (goal 0)", "tick_default_allocs", "{:.0f}"],
 ["  mallocs per tick", "tick_default_mallocs", "{:.0f}"],
 ["full tick, all curves: median CPU ms", "tick_all_ms", "{:.2f}"],
 ["  % of the 150 ms tick (goal 5)", "tick_all_pct", "{:.2f}"],
 ["  allocations per tick (goal 0)", "tick_all_allocs", "{:.0f}"],
 ["  mallocs per tick", "tick_all_mallocs", "{:.0f}"],
 ["live redraw 16 x 1600, ms (goal 5)", "redraw_ms", "{:.2f}"],
 ["ForwardFFT 512, times FFTW (goal 10)", "fft_512_times", "{:.1f}"],
 ["ForwardFFT 1024, times FFTW (goal 10)", "fft_1024_times", "{:.1f}"],
 ["ForwardFFT 2048, times FFTW (goal 10)", "fft_2048_times", "{:.1f}"],
 ["ForwardFFT 4096, times FFTW (goal 10)", "fft_4096_times", "{:.1f}"],
 ["Qor8Tam under Xvfb, CPU ms per tick", "xvfb_ms", "{:.2f}"],
 ["  ratio to the benchmark'"'"'s default-view tick (goal 1.5)", ["xvfb_ms", "tick_default_ms"], "{:.2f}"],
 ["  ticks measured", "xvfb_ticks", "{:.0f}"],
 ["  X server CPU ms per tick", "xvfb_x_ms", "{:.2f}"]]'
"$here/figures_table.py" "$results" "$rows" "${dirs[@]}"
echo "rounds: $rounds, Xvfb window: $seconds s, load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# The start-up of each build's Qor8Tam, alternately, against the last build's bare window.
if [ -x "$here/startup_time.sh" ]; then
  echo "== startup_time.sh"
  "$here/startup_time.sh" -b "${dirs[-1]}" "${dirs[@]/%//bin/Qor8Tam}"
fi
