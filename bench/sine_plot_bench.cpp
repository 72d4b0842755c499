// One full redraw of the sine controller's plot (`RefreshPlot`: grid, legend, profile and abort
// lines of the default profile; then with a full 900-point response history, every curve on)
// on the Qt picture box, offscreen: time per redraw and its share of the 100 ms pass it holds
// up. With QOR8_PLOT_PNG=<file> it instead draws one demo sweep up and down live and saves the
// picture there, to look at.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "bench/picture_bench_main.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "common/ui/picture_box.h"
#include "sine/display/sine_screen.h"
#include "sine/engine/reference_level.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_doubles.h"

namespace {

using namespace qor8;

constexpr double kPassMs = 100;

struct Rig {
  Rig() {
    box.resize(818, 594);  // the designed 6135 x 4455 twips, doubled
    box.SetBackColor(Rgb{0, 0, 0});
    box.SetForeColor(Rgb{0, 255, 0});
    SetDefaultParameters(ctx);
    ctx.state.profile.SubTitle1 = "Default profile";
    ctx.state.profile.SubTitle2 = "5 - 5000 Hz";
    view.SetChecked("mnuViewAbort", true);
    for (int i = 0; i < kSineChannels; ++i) view.SetChecked(ItemName("mnuViewResponse", i), i < 4);
  }
  ScriptedDialogs dialogs;
  qor8::testing::RecordingSineView view;
  FixedClock clock;
  SineContext ctx{SinePorts{dialogs, view, clock}};
  PictureBox box;
  SineScreen screen{ctx, box};

  // Every curve on: 16 channels, the average of channels 1 and 2, the drive, and the transfer
  // function of channel 2 over channel 1.
  void ShowAllCurves() {
    for (int i = 0; i < kSineChannels; ++i) view.SetChecked(ItemName("mnuViewResponse", i), true);
    view.SetChecked("mnuViewAveResponse(0)", true);
    view.SetChecked("mnuViewAveResponse(1)", true);
    view.SetChecked("mnuViewDrive", true);
    view.SetChecked("mnuViewTransferOut(1)", true);
    view.SetChecked("mnuViewTransferIn(0)", true);
    ctx.Params(55) = 3;
    ctx.Params(56) = 2;
  }

  // The present values of a demo run at frequency f: the channels follow the profile, each
  // with its own resonance, the drive follows channel 1.
  void SetPresent(float f) {
    auto& s = ctx.state;
    s.run.Frequency = f;
    const float level = ProfileLevelAt(s.profile, f, ctx.Params(kSineUpperLimit), 0, s.servo.SegmentKind).value_or(1);
    s.servo.ReferenceLevel = level;
    for (int k = 1; k <= kSineChannels; ++k) {
      const double away = std::log(f / (20 * std::pow(1.5, k - 1)));  // from channel k's resonance
      s.servo.ChannelReadings(k).Smoothed =
          static_cast<float>(level * (0.8 + 0.05 * k) * (1 + 2 * std::exp(-20 * away * away)));
    }
    s.servo.DriveLevel = std::min(1.0f, level / 50);
  }

  // A sweep from the lower limit up to the upper and back down, one live plot call each 0.5 %.
  void SweepUpAndDown() {
    auto& run = ctx.state.run;
    ctx.state.history.StoredPointCount = 1;
    ctx.state.history.LastStoredFrequency = ctx.Params(kSineLowerLimit);
    run.SweepDirection = 2;
    float f = ctx.Params(kSineLowerLimit);
    for (; f < ctx.Params(kSineUpperLimit); f *= 1.005f) {
      SetPresent(f);
      screen.DrawResponsePlot();
    }
    run.SweepDirection = 1;
    for (; f > ctx.Params(kSineLowerLimit); f /= 1.005f) {
      SetPresent(f);
      screen.DrawResponsePlot();
    }
  }

  // A full record: 900 points up and down the sweep, each 1.02 times the last.
  void FillHistory() {
    ResponseHistory& h = ctx.state.history;
    h.StoredPointCount = 1;
    float f = ctx.Params(kSineLowerLimit);
    float step = 1.02f;
    for (int i = 1; i <= kHistoryLastPoint; ++i) {
      if (f * step > ctx.Params(kSineUpperLimit) || f * step < ctx.Params(kSineLowerLimit)) step = 1 / step;
      f *= step;
      SetPresent(f);
      h.At(i, 1) = f;
      for (int k = 1; k <= 8; ++k) h.At(i, k + 1) = ctx.state.servo.ChannelReadings(k).Smoothed;
      h.At(i, 10) = ctx.state.servo.DriveLevel;
      h.At(i, 11) = ctx.state.servo.ReferenceLevel;
      for (int k = 9; k <= kSineChannels; ++k) h.At(i, k + 4) = ctx.state.servo.ChannelReadings(k).Smoothed;
    }
    h.StoredPointCount = kHistoryLastPoint + 1;
  }
};

// Redraws until the time is up: time per redraw and its share of the pass.
void MeasureRedraws(benchmark::State& state, Rig& rig) {
  long redraws = 0;
  for (auto _ : state) {
    rig.screen.RefreshPlot();
    benchmark::DoNotOptimize(rig.box.Image().constBits());
    ++redraws;
  }
  state.counters["share_of_pass"] = benchmark::Counter(
      static_cast<double>(redraws) * kPassMs / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RefreshPlotDefaultProfile(benchmark::State& state) {
  Rig rig;
  MeasureRedraws(state, rig);
}
BENCHMARK(BM_RefreshPlotDefaultProfile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The worst redraw: the 900-point history with every curve on (19 strokes a point).
void BM_RefreshPlotFullHistory(benchmark::State& state) {
  Rig rig;
  rig.ShowAllCurves();
  rig.FillHistory();
  MeasureRedraws(state, rig);
}
BENCHMARK(BM_RefreshPlotFullHistory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int SaveLookPicture(const char* path) {
  Rig rig;
  for (int i = 0; i < 4; ++i) rig.view.SetChecked(ItemName("mnuViewResponse", i + 8), true);  // 1-4, 9-12
  rig.view.SetChecked("mnuViewAveResponse(0)", true);
  rig.view.SetChecked("mnuViewAveResponse(1)", true);
  rig.view.SetChecked("mnuViewDrive", true);
  rig.ctx.Params(55) = 3;
  rig.screen.RefreshPlot();
  rig.SweepUpAndDown();
  if (!rig.box.Image().save(path, "PNG")) {
    std::cerr << "could not save " << path << "\n";
    return 1;
  }
  std::cout << "saved " << path << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return qor8::PictureBenchMain(argc, argv, SaveLookPicture); }
