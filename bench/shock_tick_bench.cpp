// One repetition tick of Qor8Mok as the program runs it: the real window (offscreen), the plot on
// its picture box and the status panel, on the simulated card at 8 channels with the default
// views: a full-level pulse fired, read, plotted, checked and followed by the gain servo. Reports
// the time per tick and its share of the shortest repetition period (100 ms); exits 1 unless a
// repetitive full-level sequence really runs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "shock/engine/remote_commands.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_board.h"
#include "shock/engine/shock_context.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "shock/engine/testing/shock_doubles.h"
#include "shock/ui/frm_mok.h"
#include "shock/ui/settings_menus.h"
#include "shock/ui/shock_program.h"

namespace {

using namespace qor8;

constexpr int kShortestPeriodMs = 100;

struct ShockRig {
  ScriptedDialogs dialogs;
  FixedClock clock;
  std::unique_ptr<ShockProgram> program;
  std::string error;

  ShockRig() {
    const auto folder = std::filesystem::temp_directory_path() / "qor8_shock_tick_bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    setenv("QOR8_DAQX_LIBRARY", DAQX_SIM_PATH, 1);
    setenv("DAQX_SIM_CARDS", "1", 1);

    program = std::make_unique<ShockProgram>(dialogs, clock);
    FrmMok& frm = program->Window();
    frm.resize(1600, 1000);
    frm.show();
    program->RunStartUp();
    for (QTimer* timer : {&frm.Timer1(), &frm.Timer2(), &frm.Timer3()}) timer->stop();

    ShockContext& ctx = program->Context();
    SystemActiveChannelsClick(ctx, 8);
    ctx.Params(kParamRepetitionMode) = 2;  // Repetitive
    ctx.Params(kParamPulseCount) = 1e6f;   // a sequence that does not end during the run
    ctx.Params(kParamRepetitionRate) = kShortestPeriodMs / 1000.0f;
    StartHardware(ctx);
    ApplyProfile(ctx);
    HandleKeyCommand(ctx, 'E');  // equalized at once
    StartFullLevelTest(ctx);
    Tick();
    const int channels = ctx.board.EightChannelFlag == 1 && ctx.board.SlaveBoardFlag == 0 ? 8 : 0;
    std::printf("%d channels, demo %s, count after the first tick %g, equalized %g\n", channels,
                ctx.state.run.DemoMode == 1 ? "on" : "off", ctx.state.run.ShockCount,
                ctx.state.run.EqualizedFlag);
    if (channels != 8 || ctx.state.run.DemoMode == 1) {
      error = "not 8 channels on the simulated card";
    } else if (!frm.Checked("mnuRunStart") || ctx.state.run.ShockCount < 1) {
      error = "no full-level sequence running";
    }
  }

  void Tick() {
    program->Window().RepetitionTick();
    QCoreApplication::processEvents();  // the window shows what the tick drew
  }
};

std::unique_ptr<ShockRig> g_rig;

void BM_RepetitionTick(benchmark::State& state) {
  if (!g_rig->error.empty()) {
    state.SkipWithError(g_rig->error.c_str());
    return;
  }
  for (auto _ : state) g_rig->Tick();
  // Seconds per tick over a hundredth of the period: the percentage of the shortest period.
  state.counters["share_of_period_pct"] = benchmark::Counter(
      kShortestPeriodMs / 1000.0 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RepetitionTick)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  g_rig = std::make_unique<ShockRig>();
  const bool failed = !g_rig->error.empty();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Every tick fired its pulse: the sequence still runs and counted them all.
  const ShockContext& ctx = g_rig->program->Context();
  std::printf("pulses fired: %g, sequence %s\n", ctx.state.run.ShockCount,
              g_rig->program->Window().Checked("mnuRunStart") ? "running" : "ended");
  g_rig.reset();
  if (failed) std::fprintf(stderr, "shock_tick_bench: %s\n", "the run was not a full-level sequence");
  return failed ? 1 : 0;
}
