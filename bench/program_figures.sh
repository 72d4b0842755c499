#!/usr/bin/env bash
# The running controllers under Xvfb, measured from outside as an operator runs them: the share
# of one core that each program spends at rest (started, no test) and at its worst case (the
# test started through the mailbox), against a bare Qt window, from /proc over S seconds.
#
#   bench/program_figures.sh [--rounds N] [--seconds S] [--only rest|worst] [--shots DIR] BUILD_DIR...
#
# --shots DIR saves a screenshot of each worst case as measured (ImageMagick's import).
# Builds nothing. A BUILD_DIR is a Release build with -DQOR8_BENCH=ON (bin/ and lib/ inside).
# With several, every figure is taken from each build in turn (old and new alternating), N
# rounds (default 1); the table gives the median of the rounds per build. Pin the run with
# taskset; the programs it starts inherit it.
#
# Every program runs on the two simulated cards, in a scratch folder of its own holding the
# files bench/start_files --worst-case writes (16 channels, the mailbox polled, no end files),
# with a mailbox of its own. At rest nothing more is done. The worst cases:
#   all      System > Active Input Channels > 16 Input Channels first
#   Qor8Tam  View > Ch#2 to Ch#16 Response (Ch#1 is shown from the start), the test started
#            through the mailbox (command 1), measured at full level
#   Qor8Mok  View > Ch#3 to Ch#16 Response and Abort Limits (Ch#1 is shown by every pulse, Ch#2
#            taken off), key E (equalize) and command 3 (full level) through the mailbox: a
#            repetitive sequence at 100 ms
#   Qor8Jov  View > Ch#9 to Ch#16 Response and Drive Amplitude (the profile shows Ch#1 to Ch#8,
#            the average and a transfer function), commands 1 (servo on) and 3 (sweep run)
#            through the mailbox
# The ms per tick are the CPU share times the period (150, 100 and 100 ms).
# Needs Xvfb, xdotool and python3.
set -euo pipefail

rounds=1
seconds=30
only=""
shots=""
dirs=()
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --shots) shots=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    -h|--help) sed -n '2,29p' "$0"; exit 0 ;;
    *) dirs+=("$(cd "$1" && pwd)"); shift ;;
  esac
done
[ ${#dirs[@]} -gt 0 ] || { echo "usage: $0 [--rounds N] [--seconds S] [--only rest|worst] BUILD_DIR..." >&2; exit 2; }
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "program_figures: $tool is needed" >&2; exit 2; }
done
for d in "${dirs[@]}"; do
  for b in Qor8Tam Qor8Mok Qor8Jov start_files startup_bare_window; do
    [ -x "$d/bin/$b" ] || { echo "program_figures: $d/bin/$b is missing" >&2; exit 2; }
  done
  [ -f "$d/lib/libdaqx-sim.so" ] || { echo "program_figures: $d/lib/libdaqx-sim.so is missing" >&2; exit 2; }
done

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/xvfb_display.sh
. "$here/xvfb_display.sh"
out=$(mktemp -d /tmp/qor8_program_figures.XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$out"
}
trap cleanup EXIT

start_xvfb "$out"
export QT_QPA_PLATFORM=xcb QOR8_STARTUP_MS=0 DAQX_SIM_CARDS=2
unset DAQX_SIM_FAIL DAQX_SIM_LOG DAQX_SIM_PORTC
hz=$(getconf CLK_TCK)

# Percent of one core that process $1 spends over $seconds.
cpu_share() {
  local a b
  a=$(cpu_jiffies "$1")
  sleep "$seconds"
  b=$(cpu_jiffies "$1")
  awk -v d=$((b - a)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f\n", d * 100 / hz / s }'
}

post() { printf '%s' "$2" >"$1.new" && mv "$1.new" "$1"; }

# Keys to the focused window of the program, with a pause for the menus.
keys() {
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}

# View-menu item at position $1 (0 the first) chosen by the keyboard.
view_item() {
  keys alt+v
  local downs=()
  for _ in $(seq 1 "$1"); do downs+=(Down); done
  [ ${#downs[@]} -eq 0 ] || keys "${downs[@]}"
  keys Return
}

# Starts program $2 of build $1 in a fresh folder; sets app_pid and waits for its window.
launch() {
  local build=$1 program=$2 title=$3 work="$out/work"
  rm -rf "$work"; mkdir -p "$work"
  (cd "$work" && "$build/bin/start_files" --worst-case)
  mailbox="$work/QorControl.dat"
  printf '0\r\n""\r\n' >"$mailbox"
  (cd "$work" && QOR8_MAILBOX="$mailbox" QOR8_DAQX_LIBRARY="$build/lib/libdaqx-sim.so" \
     exec "$build/bin/$program" >"$work/log" 2>&1) &
  app_pid=$!
  local window="" n
  # A window that closes while it is searched (the start-up form) fails one search: try again.
  for n in 1 2 3; do
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "$title" 2>/dev/null | head -1) || true
    [ -z "$window" ] || break
  done
  [ -n "$window" ] || { echo "program_figures: $program showed no window" >&2; return 1; }
  sleep 8  # past the accelerometers' settling time
  xdotool mousemove 800 500
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

finish() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

# The worst case of program $1 set up and started in the running program: first System >
# Active Input Channels > 16 Input Channels (the profile's 16 channels open the second card, the
# item makes channels 5 to 8 active too).
start_worst() {
  keys alt+s; keys Down Right; keys Down Down Return
  case $1 in
    Qor8Tam)
      for k in $(seq 2 16); do view_item "$k"; done      # Ch#2 to Ch#16 Response (Ch#1 is shown)
      post "$mailbox" $'1\r\n""\r\n'
      sleep 15  # pretest, equalization and the switch to the full level
      ;;
    Qor8Mok)
      for k in $(seq 3 16); do view_item $((k + 1)); done  # Ch#3 to Ch#16 Response
      view_item 23                                         # Abort Limits
      post "$mailbox" $'0\r\n"E"\r\n0\r\n'
      sleep 6
      post "$mailbox" $'3\r\n""\r\n0\r\n'
      sleep 6
      ;;
    Qor8Jov)
      for k in $(seq 9 16); do view_item "$k"; done  # Ch#9 to Ch#16 Response
      view_item 19                                   # Drive Amplitude
      post "$mailbox" $'1\r\n""\r\n'
      sleep 4
      post "$mailbox" $'3\r\n""\r\n'
      sleep 6
      ;;
  esac
}

declare -A titles=([Qor8Tam]="QOR8TAM RANDOM" [Qor8Mok]="QOR8MOK SHOCK" [Qor8Jov]="SINE VIBRATION CONTROL")
declare -A periods=([Qor8Tam]=150 [Qor8Mok]=100 [Qor8Jov]=100)
results="$out/results"
: >"$results"
for round in $(seq 1 "$rounds"); do
  for i in "${!dirs[@]}"; do
    d=${dirs[$i]}
    echo "round $round, build $((i + 1)): $d" >&2
    if [ "$only" != worst ]; then
      "$d/bin/startup_bare_window" >/dev/null 2>&1 &
      app_pid=$!
      timeout 30 xdotool search --sync --onlyvisible --name "Qor8 bare window" >/dev/null
      sleep 3
      echo "$i $round bare_rest $(cpu_share "$app_pid")" >>"$results"
      finish
    fi
    for program in Qor8Tam Qor8Mok Qor8Jov; do
      if [ "$only" != worst ]; then
        launch "$d" "$program" "${titles[$program]}"
        echo "$i $round ${program}_rest $(cpu_share "$app_pid")" >>"$results"
        finish
      fi
      if [ "$only" != rest ]; then
        launch "$d" "$program" "${titles[$program]}"
        start_worst "$program"
        share=$(cpu_share "$app_pid")
        [ -z "$shots" ] || import -window root "$shots/$program-round$round-build$((i + 1)).png"
        echo "$i $round ${program}_worst $share" >>"$results"
        echo "$i $round ${program}_tick_ms $(awk -v s="$share" -v p="${periods[$program]}" 'BEGIN { printf "%.2f", s * p / 100 }')" >>"$results"
        finish
      fi
    done
  done
done

rows='[["bare Qt window at rest, % of a core", "bare_rest", "{:.2f}"]'
for p in Qor8Tam Qor8Mok Qor8Jov; do
  rows+=", [\"$p at rest, % of a core (goal: bare + 0.5)\", \"${p}_rest\", \"{:.2f}\"]"
  rows+=", [\"$p worst case, % of a core (goal 4)\", \"${p}_worst\", \"{:.2f}\"]"
  rows+=", [\"  CPU ms per tick (share x period)\", \"${p}_tick_ms\", \"{:.2f}\"]"
done
"$here/figures_table.py" "$results" "$rows]" "${dirs[@]}"
echo "rounds: $rounds, window: $seconds s, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
