// One whole pass of Qor8Jov as the program runs it: the real window (offscreen), the live plot
// on its picture box, the status panel rewritten every pass (Params(99) = 1) and, on pass 6 of
// every ten, the live-plot segment and history point; 16 channels on the two simulated cards,
// servo on and the sweep running, 100 ms pass interval. Each iteration is one pass and the
// events it leaves (the window shows what it drew). Reported: mean time per pass and its share
// of the interval, the mean of the slowest pass of the ten (the live-plot pass) and its share,
// and the slowest single pass seen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench/sim_cards.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "sine/engine/control_loop.h"
#include "sine/engine/hardware.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_context.h"
#include "sine/engine/sine_settings.h"
#include "sine/ui/frm_jov.h"
#include "sine/ui/pass_scheduler.h"
#include "sine/ui/sine_program.h"

namespace {

using namespace qor8;
using Steady = std::chrono::steady_clock;
constexpr double kIntervalSeconds = 0.100;

struct RunningProgram {
  ScriptedDialogs dialogs;
  FixedClock clock;
  std::unique_ptr<SineProgram> program;

  RunningProgram() {
    const auto folder = std::filesystem::temp_directory_path() / "qor8_sine_program_bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    bench::UseTwoSimulatedCards();
    program = std::make_unique<SineProgram>(dialogs, clock);
    program->Window().resize(1600, 1000);
    program->Window().show();
    program->RunStartUp();
    program->Scheduler().Stop();  // the benchmark runs the passes itself

    SineContext& ctx = program->Context();
    ctx.Params(kSineActiveChannels) = 2;
    StartHardware(ctx);
    ctx.Params(kSinePassRate) = 10;
    ctx.Params(kSineSlaveAddress) = 1;  // the status panel every pass
    ctx.Params(5) = 1000;               // no end of test while measuring
    ServoOn(ctx);
    SweepRun(ctx);
    for (int i = 0; i < 20; ++i) Pass();
  }

  double Pass() {
    SineContext& ctx = program->Context();
    const auto start = Steady::now();
    RunControlPass(ctx);
    QCoreApplication::processEvents();
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    clock.Advance(static_cast<std::uint32_t>(PassWaitMs(ctx)));
    return seconds;
  }
};

void BM_SineProgramPass(benchmark::State& state) {
  static RunningProgram& rig = *new RunningProgram;  // kept for the process, as the cards are
  SineContext& ctx = rig.program->Context();
  if (ctx.state.run.DemoMode != 0.0f || ctx.board.SlaveBoardFlag != 1) {
    state.SkipWithError("the simulated cards did not open");
    return;
  }
  double total = 0, slowest = 0;
  long passes = 0;
  // The mean of each pass of the ten (by the pass counter after it): the live-plot pass apart.
  std::array<double, 20> byCounter{};
  std::array<long, 20> countByCounter{};
  for (auto _ : state) {
    const double seconds = rig.Pass();
    total += seconds;
    slowest = std::max(slowest, seconds);
    ++passes;
    const auto k = static_cast<std::size_t>(ctx.state.run.PassCounter) % byCounter.size();
    byCounter[k] += seconds;
    ++countByCounter[k];
  }
  double slowestKind = 0;
  for (std::size_t k = 0; k < byCounter.size(); ++k) {
    if (countByCounter[k] > 0) slowestKind = std::max(slowestKind, byCounter[k] / static_cast<double>(countByCounter[k]));
  }
  state.counters["live_plot_pass_ms"] = slowestKind * 1000.0;
  state.counters["live_plot_share_pct"] = slowestKind / kIntervalSeconds * 100.0;
  state.counters["pass_ms"] = passes > 0 ? total / passes * 1000.0 : 0.0;
  state.counters["share_of_interval_pct"] = passes > 0 ? total / passes / kIntervalSeconds * 100.0 : 0.0;
  state.counters["slowest_pass_ms"] = slowest * 1000.0;
  state.counters["slowest_share_pct"] = slowest / kIntervalSeconds * 100.0;
  state.counters["servo_on"] = ctx.state.run.ServoRunning;
  state.counters["frequency_hz"] = ctx.state.run.Frequency;
}
BENCHMARK(BM_SineProgramPass)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
