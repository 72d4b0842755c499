// One whole update tick of Qor8Tam as the program runs it: the real window (offscreen), the
// live plot on its picture box, the status panel, at 16 channels, 1600 lines, 10-4000 Hz, on
// the two simulated cards. Reports the median time per tick and its share of the 150 ms tick.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"
#include "random/engine/startup.h"
#include "random/engine/update_tick.h"
#include "random/engine/testing/random_doubles.h"
#include "random/ui/frm_tam.h"
#include "random/ui/random_program.h"

namespace {

using namespace qor8;

void BM_FullTick16x1600(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "qor8_full_tick_bench";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  setenv("QOR8_DAQX_LIBRARY", DAQX_SIM_PATH, 1);
  setenv("DAQX_SIM_CARDS", "2", 1);
  setenv("QOR8_MAILBOX", (folder / "no-mailbox.dat").c_str(), 1);

  ScriptedDialogs dialogs;
  FixedClock clock;
  testing::SeededRandom random;
  RandomProgram program(dialogs, clock, &random);
  program.Window().resize(1600, 1000);
  program.Window().show();
  program.RunStartUp();
  program.Window().UpdateTimer().stop();
  program.Window().StartupTimer().stop();

  RandomContext& ctx = program.Context();
  ctx.Params(6) = 4;    // 10-4000 Hz
  ctx.Params(51) = 4;
  ctx.Params(66) = 10;  // tick 24000 / (16 x 10) = 150 ms
  ctx.Params(68) = 3;   // 1600 lines
  ctx.Params(120) = 2;  // 16 channels
  ctx.Params(1) = 1e6f; // a test that does not end during the run
  for (int item = 0; item <= 7; ++item) ctx.forms.SetChecked(ItemName("mnuViewResponse", item), true);
  for (int p : {47, 48, 49, 50, 80, 81, 82, 83}) ctx.Params(p) = 2;
  ctx.state.levels.CorrectionGain = 0.5f;
  StartProgram(ctx);
  StartTest(ctx);
  for (int i = 0; i < 40; ++i) ControlTick(ctx);  // past the switch to the full level
  if (ctx.state.run.Running != 1.0f || ctx.state.run.FullTestFlag != 1.0f) {
    state.SkipWithError(("the test is not running at full level: " + ctx.state.run.AbortText).c_str());
    return;
  }

  const int tickMs = TickIntervalMs(ctx.Params);
  for (auto _ : state) {
    clock.Advance(static_cast<std::uint32_t>(tickMs));
    ControlTick(ctx);
    QCoreApplication::processEvents();  // the window shows what the tick drew
  }
  // Seconds per tick over 1.5 ms: the percentage of the 150 ms tick.
  state.counters["share_of_tick_pct"] = benchmark::Counter(
      tickMs / 1000.0 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullTick16x1600)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
