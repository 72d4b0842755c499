// One whole update tick of Qor8Tam as the program runs it: the real window (offscreen), the
// live plot on its picture box, the status panel and the mailbox poll, at the worst case the
// operator can set: a profile of 10-4000 Hz, 1600 lines and update rate 10, then System >
// 16 Input Channels, on the two simulated cards (150 ms tick). The settings are applied after
// the start-up, as the program applies an opened profile, and the run is refused unless it
// really is at 16 channels, 1600 lines and 150 ms. Reports the time per tick, its share of
// the tick interval and the allocations per tick (operator new, and every malloc), with the
// default view and with all 16 channel curves shown (Ch#1 to Ch#16 Response checked through
// the View menu).
//
// Between ticks an AVX upper-state fence (vzeroupper) stands for the idle time the running
// program has between ticks: without it the control pass that follows Qt's drawing runs in
// the dirty-upper state and the benchmark reports a tick the program never sees.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/allocation_counter.h"
#include "board/open_boards.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "random/display/live_plot.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"
#include "random/engine/startup.h"
#include "random/engine/update_tick.h"
#include "random/engine/testing/random_doubles.h"
#include "random/ui/frm_tam.h"
#include "random/ui/random_program.h"
#include "random/ui/system_menu.h"

namespace {

using namespace qor8;

constexpr int kWorstChannels = 16;
constexpr int kWorstLines = 1600;
constexpr int kWorstTickMs = 150;

// The upper halves of the vector registers cleared, as after the program's idle wait.
void VectorStateFence() {
#if defined(__x86_64__)
  static const bool hasAvx = __builtin_cpu_supports("avx");
  if (hasAvx) asm volatile("vzeroupper" ::: "memory");
#endif
}

struct WorstCaseProgram {
  ScriptedDialogs dialogs;
  FixedClock clock;
  testing::SeededRandom random;
  std::unique_ptr<RandomProgram> program;
  std::string error;

  explicit WorstCaseProgram(bool allCurves) {
    const auto folder = std::filesystem::temp_directory_path() / "qor8_full_tick_bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    const auto mailbox = folder / "QorControl.dat";
    std::ofstream(mailbox, std::ios::binary) << "0\r\n\"\"\r\n";
    setenv("QOR8_DAQX_LIBRARY", DAQX_SIM_PATH, 1);
    setenv("DAQX_SIM_CARDS", "2", 1);
    setenv("QOR8_MAILBOX", mailbox.c_str(), 1);

    program = std::make_unique<RandomProgram>(dialogs, clock, &random);
    program->Window().resize(1600, 1000);
    program->Window().show();
    program->RunStartUp();
    program->Window().UpdateTimer().stop();
    program->Window().StartupTimer().stop();

    RandomContext& ctx = program->Context();
    // The profile's settings, then the menu item, then what opening a profile runs.
    ctx.Params(6) = 4;     // 10-4000 Hz
    ctx.Params(51) = 4;
    ctx.Params(66) = 10;   // update rate 10: 24000 / (16 x 10) = 150 ms
    ctx.Params(68) = 3;    // 1600 lines
    ctx.Params(120) = 2;   // 16 channels
    ctx.Params(kParamSoftwareRemote) = 1;
    ctx.Params(kParamTestDuration) = 1e6f;  // a test that does not end during the run
    SystemActiveChannelsClick(ctx, 16);
    BoardContext board = ctx.Board();
    StartHardware(board);
    ReinitializeControl(ctx);
    ctx.display().RefreshPlot();
    if (allCurves) {
      for (int item = 0; item < kWorstChannels; ++item) {
        const std::string name = ItemName("mnuViewResponse", item);
        if (ctx.forms.Checked(name)) continue;
        if (auto* action = program->Window().findChild<QAction*>(QString::fromStdString(name))) action->trigger();
      }
    }
    ctx.state.levels.CorrectionGain = 0.5f;
    StartTest(ctx);
    for (int i = 0; i < 40; ++i) Tick();  // past the switch to the full level

    const int channels = ctx.board.SlaveBoardFlag == 1 ? 16 : (ctx.board.EightChannelFlag == 1 ? 8 : 4);
    const int lines = ctx.state.spectra.LineCount;
    const int tickMs = TickIntervalMs(ctx.Params);
    int curves = 0;
    for (int item = 0; item < kWorstChannels; ++item) curves += ctx.forms.Checked(ItemName("mnuViewResponse", item)) ? 1 : 0;
    std::printf("%s view: %d channels, %d lines, %d ms tick, %d channel curves shown (group %g), software remote %s\n",
                allCurves ? "all-curves" : "default", channels, lines, tickMs, curves,
                ctx.Params(kParamChannelsShown), ctx.Params(kParamSoftwareRemote) == 1.0f ? "on" : "off");
    if (channels != kWorstChannels || lines != kWorstLines || tickMs != kWorstTickMs) {
      error = "not the worst case (16 channels, 1600 lines, 150 ms)";
    } else if (allCurves && (curves != kWorstChannels || ctx.Params(kParamChannelsShown) != 0)) {
      error = "not all 16 channel curves shown";
    } else if (ctx.state.run.Running != 1.0f || ctx.state.run.FullTestFlag != 1.0f) {
      error = "the test is not running at full level: " + ctx.state.run.AbortText;
    }
  }

  void Tick() {
    clock.Advance(static_cast<std::uint32_t>(TickIntervalMs(program->Context().Params)));
    ControlTick(program->Context());
    QCoreApplication::processEvents();  // the window shows what the tick drew
    VectorStateFence();
  }
};

// Made on first use, ended before the application object (widgets must not outlive it).
std::unique_ptr<WorstCaseProgram> g_programs[2];

WorstCaseProgram& Program(bool allCurves) {
  auto& program = g_programs[allCurves ? 1 : 0];
  if (!program) program = std::make_unique<WorstCaseProgram>(allCurves);
  return *program;
}

void BM_FullTickWorstCase(benchmark::State& state, bool allCurves) {
  WorstCaseProgram& rig = Program(allCurves);
  if (!rig.error.empty()) {
    state.SkipWithError(rig.error.c_str());
    return;
  }
  const long allocationsBefore = bench::AllocationCount();
  const long mallocsBefore = bench::MallocCount();
  for (auto _ : state) rig.Tick();
  const double allocations = static_cast<double>(bench::AllocationCount() - allocationsBefore);
  const double mallocs = static_cast<double>(bench::MallocCount() - mallocsBefore);
  state.counters["allocs_per_tick"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
  state.counters["mallocs_per_tick"] = benchmark::Counter(mallocs, benchmark::Counter::kAvgIterations);
  // Seconds per tick over a hundredth of the interval: the percentage of the tick.
  state.counters["share_of_tick_pct"] = benchmark::Counter(
      kWorstTickMs / 1000.0 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_FullTickWorstCase, default_view, false)
    ->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_FullTickWorstCase, all_curves, true)
    ->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool failed = !Program(false).error.empty() || !Program(true).error.empty();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto& program : g_programs) program.reset();
  if (failed) std::fprintf(stderr, "full_tick_bench: the run was not the worst case\n");
  return failed ? 1 : 0;
}
