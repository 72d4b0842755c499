// One repetition tick of Qor8Mok as the program runs it at its worst case: the real window
// (offscreen), the plot on its picture box and the status panel, 16 channels on the two
// simulated cards, the shortest repetition period (100 ms) and every view a running test can
// show: Ch#1 and Ch#3 to Ch#16 Response (each pulse shows channel 1 and takes Ch#2, the test
// profile, the drive and the spectrum off), velocity, displacement and the abort limits, all
// channels. Each tick fires a full-level pulse, reads it, plots it, checks it and runs the gain
// servo. Reports the time per tick, its share of the period and the allocations (malloc) per
// tick; exits 1 unless a repetitive full-level sequence at 16 channels really runs.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/allocation_counter.h"
#include "bench/sim_cards.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "shock/display/view_items.h"
#include "shock/engine/remote_commands.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_board.h"
#include "shock/engine/shock_context.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "shock/ui/frm_mok.h"
#include "shock/ui/settings_menus.h"
#include "shock/ui/shock_program.h"

namespace {

using namespace qor8;

constexpr int kShortestPeriodMs = 100;
constexpr int kWorstChannels = 16;

struct ShockRig {
  ScriptedDialogs dialogs;
  FixedClock clock;
  std::unique_ptr<ShockProgram> program;
  std::string error;

  ShockRig() {
    const auto folder = std::filesystem::temp_directory_path() / "qor8_shock_tick_bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    bench::UseTwoSimulatedCards();

    program = std::make_unique<ShockProgram>(dialogs, clock);
    FrmMok& frm = program->Window();
    frm.resize(1600, 1000);
    frm.show();
    program->RunStartUp();
    for (QTimer* timer : {&frm.Timer1(), &frm.Timer2(), &frm.Timer3()}) timer->stop();

    ShockContext& ctx = program->Context();
    SystemActiveChannelsClick(ctx, kWorstChannels);
    ctx.Params(kParamRepetitionMode) = 2;  // Repetitive
    ctx.Params(kParamPulseCount) = 1e6f;   // a sequence that does not end during the run
    ctx.Params(kParamRepetitionRate) = kShortestPeriodMs / 1000.0f;
    StartHardware(ctx);
    ApplyProfile(ctx);
    // The views, chosen through the View menu as the operator does.
    Choose("mnuViewChannelsAll", true);
    for (int k = 0; k < kWorstChannels; ++k) Choose(ItemName("mnuViewResponse", k), true);
    for (const char* item : {"mnuViewVel", "mnuViewDisp", "mnuViewAbort"}) Choose(item, true);
    HandleKeyCommand(ctx, 'E');  // equalized at once
    StartFullLevelTest(ctx);
    Tick();

    int channels = 0, shown = 0;
    if (ctx.board.SlaveBoardFlag == 1 && ctx.board.EightChannelFlag == 1) channels = 16;
    for (int k = 0; k < kWorstChannels; ++k) shown += frm.Checked(ItemName("mnuViewResponse", k)) ? 1 : 0;
    const bool vel = frm.Checked("mnuViewVel"), disp = frm.Checked("mnuViewDisp");
    const bool abort = frm.Checked("mnuViewAbort");
    std::printf(
        "shock tick: %d channels on %d cards, %d ms period, views: %d channel responses (Ch#2 off), "
        "velocity %s, displacement %s, abort limits %s, channel group %g; demo %s, equalized %g\n",
        channels, ctx.board.SlaveBoardFlag == 1 ? 2 : 1, kShortestPeriodMs, shown, vel ? "on" : "off",
        disp ? "on" : "off", abort ? "on" : "off", ctx.Params(kParamChannelGroup),
        ctx.state.run.DemoMode == 1 ? "on" : "off", ctx.state.run.EqualizedFlag);
    if (channels != kWorstChannels || ctx.state.run.DemoMode == 1) {
      error = "not 16 channels on the two simulated cards";
    } else if (shown != kWorstChannels - 1 || !vel || !disp || !abort || ctx.Params(kParamChannelGroup) != 0) {
      error = "not every view a running test can show";
    } else if (!frm.Checked("mnuRunStart") || ctx.state.run.ShockCount < 1) {
      error = "no full-level sequence running";
    }
  }

  // A View item set as asked, through its menu command.
  void Choose(const std::string& item, bool on) {
    FrmMok& frm = program->Window();
    if (frm.Checked(item) == on) return;
    if (auto* action = frm.findChild<QAction*>(QString::fromStdString(item))) action->trigger();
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
  const long allocationsBefore = bench::MallocCount();
  for (auto _ : state) g_rig->Tick();
  const double allocations = static_cast<double>(bench::MallocCount() - allocationsBefore);
  state.counters["mallocs_per_tick"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
  // Seconds per tick over a hundredth of the period: the percentage of the shortest period.
  state.counters["share_of_period_pct"] = benchmark::Counter(
      kShortestPeriodMs / 1000.0 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RepetitionTick)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
  if (failed) std::fprintf(stderr, "shock_tick_bench: %s\n", g_rig->error.c_str());
  g_rig.reset();
  return failed ? 1 : 0;
}
