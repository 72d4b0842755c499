// One shock plot refresh (`RefreshPlot`) on the Qt picture box, offscreen at 1280 x 720: the
// default full-level view (Ch#1 Response with velocity and displacement) and the worst case a
// running test can show: the abort band and Ch#1, Ch#3 to Ch#16 Response with velocity and
// displacement (each pulse of a test shows channel 1 and takes Ch#2, the test profile, the
// drive and the spectrum off before its refresh). Time per refresh and its share of the
// shortest repetition period, 100 ms. With QOR8_PLOT_PNG=<file> it instead saves one full-level
// refresh, to look at.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <string>

#include "bench/picture_bench_main.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "common/testing/seeded_random.h"
#include "common/ui/picture_box.h"
#include "shock/display/shock_screen.h"
#include "shock/display/view_items.h"
#include "shock/engine/pulse_synthesis.h"
#include "shock/engine/reference_levels.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/testing/shock_doubles.h"

namespace {

using namespace qor8;

constexpr double kShortestPeriodSeconds = 0.1;

struct Rig {
  Rig() {
    box.resize(1280, 720);
    box.SetBackColor(Rgb{0, 0, 0});
    SetDefaultParameters(ctx);
    GenerateShockPulse(ctx.state.tables, ctx.Params);
    ctx.state.run.EqualizedFlag = 1;
    ctx.Attach(screen);
    // Every channel holds the reference at the test level with a little ringing, 100 counts a g.
    const float level = TestLevelFromSettings(ctx.Params, 0, 0);
    for (int k = 1; k <= 16; ++k) ctx.board.ChannelScale(k) = 100;
    for (int j = 0; j <= 1023; ++j) {
      const double ring = 0.05 * level * std::sin(j * 0.3) * std::exp(-j / 300.0);
      const double g = level * 0.0125 * ctx.state.tables.ReferencePulse(j) + ring;
      for (int c = 0; c < 8; ++c) {
        const auto v = static_cast<std::int16_t>(std::lround(100 * g * (1 + 0.02 * c)));
        ctx.state.pulse.ScanData(j * 8 + c) = v;
        ctx.state.pulse.ScanDataSlave(j * 8 + c) = v;
      }
    }
    forms.SetChecked(kMnuViewVel, true);
    forms.SetChecked(kMnuViewDisp, true);
    forms.SetChecked(kMnuViewAcc, true);
  }
  void Check(std::initializer_list<std::string> items) {
    for (const auto& item : items) forms.SetChecked(item, true);
  }

  ScriptedDialogs dialogs;
  qor8::testing::RecordingShockForms forms;
  FixedClock clock;
  qor8::testing::SeededRandom random;
  ShockContext ctx{ShockPorts{dialogs, forms, clock, random}};
  PictureBox box;
  ShockScreen screen{ctx, box};
};

void Run(benchmark::State& state, Rig& rig) {
  long refreshes = 0;
  for (auto _ : state) {
    rig.screen.RefreshPlot();
    benchmark::DoNotOptimize(rig.box.Image().constBits());
    ++refreshes;
  }
  state.counters["share_of_100ms"] = benchmark::Counter(
      static_cast<double>(refreshes) * kShortestPeriodSeconds,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RefreshDefaultFullLevel(benchmark::State& state) {
  Rig rig;
  rig.Check({"mnuViewResponse(0)"});
  state.SetLabel("Ch#1 Response, velocity, displacement");
  Run(state, rig);
}
BENCHMARK(BM_RefreshDefaultFullLevel)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RefreshWorstCase(benchmark::State& state) {
  Rig rig;
  rig.Check({"mnuViewAbort"});
  for (int k = 0; k < 16; ++k) {
    if (k != 1) rig.Check({ItemName("mnuViewResponse", k)});
  }
  state.SetLabel("abort limits, Ch#1 and Ch#3-16 Response, velocity, displacement");
  Run(state, rig);
}
BENCHMARK(BM_RefreshWorstCase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Channel 1 of a full-level pulse with its velocity and displacement inside the abort band
// (the reference times and divided by the tolerance), as the engine's refresh after a pulse
// shows it with Abort Limits checked; channel 3 prints its title only (not equalized).
int SaveLookPicture(const char* path) {
  Rig rig;
  rig.ctx.state.profile.SubTitle1 = "FULL LEVEL PULSE";
  rig.ctx.state.run.EqualizedFlag = 0;
  rig.Check({"mnuViewAbort", "mnuViewResponse(0)", "mnuViewResponse(2)"});
  rig.screen.RefreshPlot();
  if (!rig.box.Image().save(path, "PNG")) return 1;
  std::cout << "saved " << path << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return qor8::PictureBenchMain(argc, argv, SaveLookPicture); }
