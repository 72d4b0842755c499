# Sourced by the figures scripts: a display of our own at the size the programs are seen at, and
# the CPU time of a process.
#   start_xvfb DIR   starts Xvfb (its log in DIR), sets xvfb_pid and exports DISPLAY
#   cpu_jiffies PID  user and system time of the process so far, in clock ticks

start_xvfb() {
  exec 5>"$1/display"
  Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp >"$1/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 5>&-
  local n=0
  until [ -s "$1/display" ] || [ $n -ge 100 ]; do sleep 0.1; n=$((n + 1)); done
  [ -s "$1/display" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -1 "$1/display")"
}

cpu_jiffies() { awk '{print $14 + $15}' "/proc/$1/stat"; }
