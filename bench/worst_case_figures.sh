#!/usr/bin/env bash
# The worst-case figures of the three controllers in one run, each build in turn (old and new
# alternating): the tick and pass benchmarks (CPU ms, share of the period, mallocs), the full
# redraws, then bench/program_figures.sh (the running programs under Xvfb, at rest and at their
# worst case, against a bare window).
#
#   bench/worst_case_figures.sh [--rounds N] [--seconds S] BUILD_DIR...
#
# Builds nothing. A BUILD_DIR is a Release build with -DQOR8_BENCH=ON holding the benchmarks,
# the three controllers, start_files, startup_bare_window and lib/libdaqx-sim.so. With N rounds
# (default 1) the table gives the median of the rounds per build. Pin the run with taskset.
set -euo pipefail

rounds=1
seconds=30
dirs=()
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) dirs+=("$(cd "$1" && pwd)"); shift ;;
  esac
done
[ ${#dirs[@]} -gt 0 ] || { echo "usage: $0 [--rounds N] [--seconds S] BUILD_DIR..." >&2; exit 2; }
benches=(shock_tick_bench full_tick_bench sine_program_pass_bench plot_redraw_bench shock_plot_bench sine_plot_bench)
for d in "${dirs[@]}"; do
  for b in "${benches[@]}"; do
    [ -x "$d/bin/$b" ] || { echo "worst_case_figures: $d/bin/$b is missing" >&2; exit 2; }
  done
done

here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d /tmp/qor8_worst_case_figures.XXXXXX)
trap 'rm -rf "$out"' EXIT
results="$out/results"
: >"$results"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 1 "$rounds"); do
  for i in "${!dirs[@]}"; do
    d=${dirs[$i]}
    echo "round $round, build $((i + 1)): $d" >&2
    for b in "${benches[@]}"; do
      # Each benchmark says what case it runs before its JSON; the case lines are kept.
      (cd "$out" && QT_QPA_PLATFORM=offscreen "$d/bin/$b" --benchmark_format=json >"$out/$b.json" 2>/dev/null) ||
        { echo "worst_case_figures: $b failed" >&2; exit 1; }
      [ "$round" != 1 ] || sed -e '/^{/,/^}/d' "$out/$b.json" | sed "s|^|build $((i + 1)) $b: |" >>"$out/cases"
    done
    python3 - "$out" "$i" "$round" >>"$results" <<'EOF'
import json, sys
out, build, round_ = sys.argv[1:]
def runs(name):
    text = open(f"{out}/{name}.json").read()
    start = 0 if text.startswith("{") else text.index("\n{") + 1
    found = json.JSONDecoder().raw_decode(text, start)[0]["benchmarks"]
    # The median where the benchmark repeats, else its one run.
    medians = [b for b in found if b.get("aggregate_name") == "median"]
    return medians or [b for b in found if b.get("run_type") == "iteration"]
def emit(figure, value):
    print(build, round_, figure, value)
for b in runs("shock_tick_bench"):
    emit("shock_tick_ms", b["cpu_time"])
    emit("shock_tick_mallocs", b.get("mallocs_per_tick", float("nan")))
for b in runs("full_tick_bench"):
    view = "default" if "default_view" in b["name"] else "all"
    emit(f"random_{view}_ms", b["cpu_time"])
    emit(f"random_{view}_mallocs", b.get("mallocs_per_tick", float("nan")))
for b in runs("sine_program_pass_bench"):
    emit("sine_pass_ms", b["pass_ms"])
    # Older builds timed the slowest pass by the wall clock only.
    emit("sine_slowest_ms" if "slowest_wall_ms" in b else "sine_slowest_wall_ms", b.get("slowest_pass_ms", float("nan")))
    if "slowest_wall_ms" in b:
        emit("sine_slowest_wall_ms", b["slowest_wall_ms"])
    emit("sine_plot_pass_ms", b.get("live_plot_pass_ms", float("nan")))
    emit("sine_mallocs", b.get("mallocs_per_pass", float("nan")))
for b in runs("plot_redraw_bench"):
    emit("random_redraw_ms", b["cpu_time"])
for b in runs("shock_plot_bench"):
    emit("shock_redraw_" + ("worst" if "WorstCase" in b["name"] else "default") + "_ms", b["cpu_time"])
for b in runs("sine_plot_bench"):
    emit("sine_redraw_" + ("history" if "FullHistory" in b["name"] else "default") + "_ms", b["cpu_time"])
EOF
  done
done

rows='[["Qor8Mok tick, 16 ch, every view: CPU ms (goal 2)", "shock_tick_ms", "{:.2f}"],
 ["  mallocs per tick", "shock_tick_mallocs", "{:.0f}"],
 ["Qor8Tam tick, all 16 curves: CPU ms (goal 3)", "random_all_ms", "{:.2f}"],
 ["  mallocs per tick", "random_all_mallocs", "{:.0f}"],
 ["Qor8Tam tick, default view: CPU ms (goal 3)", "random_default_ms", "{:.2f}"],
 ["  mallocs per tick", "random_default_mallocs", "{:.0f}"],
 ["Qor8Jov pass, 16 ch, every curve: mean ms (goal 2)", "sine_pass_ms", "{:.2f}"],
 ["  slowest pass, thread CPU ms (goal 2)", "sine_slowest_ms", "{:.2f}"],
 ["  slowest pass, wall ms", "sine_slowest_wall_ms", "{:.2f}"],
 ["  passes that draw the plot, mean ms", "sine_plot_pass_ms", "{:.2f}"],
 ["  mallocs per pass", "sine_mallocs", "{:.0f}"],
 ["full redraw, Qor8Tam 16 x 1600, ms (goal 5)", "random_redraw_ms", "{:.2f}"],
 ["full redraw, Qor8Mok worst case, ms (goal 5)", "shock_redraw_worst_ms", "{:.2f}"],
 ["full redraw, Qor8Mok default, ms", "shock_redraw_default_ms", "{:.2f}"],
 ["full redraw, Qor8Jov full history, ms (goal 5)", "sine_redraw_history_ms", "{:.2f}"],
 ["full redraw, Qor8Jov default, ms", "sine_redraw_default_ms", "{:.2f}"]]'
cat "$out/cases"
"$here/figures_table.py" "$results" "$rows" "${dirs[@]}"
echo "benchmarks: rounds $rounds, load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
"$here/program_figures.sh" --rounds "$rounds" --seconds "$seconds" "${dirs[@]}"
