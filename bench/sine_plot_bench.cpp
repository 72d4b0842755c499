// One full redraw of the sine controller's plot (`RefreshPlot`: grid, legend, profile and abort
// lines of the default profile) on the Qt picture box, offscreen: time per redraw and its
// share of the 100 ms pass it holds up. With QOR8_PLOT_PNG=<file> it instead draws the plot
// once and saves the picture there, to look at.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "bench/picture_bench_main.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "common/ui/picture_box.h"
#include "sine/display/sine_screen.h"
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
};

void BM_RefreshPlotDefaultProfile(benchmark::State& state) {
  Rig rig;
  long redraws = 0;
  for (auto _ : state) {
    rig.screen.RefreshPlot();
    benchmark::DoNotOptimize(rig.box.Image().constBits());
    ++redraws;
  }
  state.counters["share_of_pass"] = benchmark::Counter(
      static_cast<double>(redraws) * kPassMs / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RefreshPlotDefaultProfile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int SaveLookPicture(const char* path) {
  Rig rig;
  rig.screen.RefreshPlot();
  if (!rig.box.Image().save(path, "PNG")) {
    std::cerr << "could not save " << path << "\n";
    return 1;
  }
  std::cout << "saved " << path << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return qor8::PictureBenchMain(argc, argv, SaveLookPicture); }
