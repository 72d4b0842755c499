// One full live redraw of the random controller's plot (`DrawResponsePlot`) at 16 channels and
// 1600 lines on the Qt picture box, offscreen: time per redraw and its share of the 150 ms
// update tick. With QOR8_PLOT_PNG=<file> it instead draws one live pass of a demo-like state
// and saves the picture there, to look at.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "bench/qt_bench_main.h"
#include "common/testing/scripted_dialogs.h"
#include "common/ui/picture_box.h"
#include "random/display/random_screen.h"
#include "random/display/testing/display_fixture.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_test_support.h"

namespace {

using namespace qor8;

// The recording window with a real picture box as `picPlot`.
class PictureForms : public qor8::testing::RecordingRandomForms {
 public:
  PictureForms() {
    box.resize(1280, 720);
    box.SetBackColor(Rgb{0, 0, 0});
    box.SetForeColor(Rgb{0, 255, 0});
  }
  Surface& Plot() override { return box; }
  PictureBox box;
};

struct Rig {
  ScriptedDialogs dialogs;
  PictureForms forms;
  FixedClock clock;
  ScriptedRandom random;
  RandomContext ctx{RandomPorts{dialogs, forms, clock, random}};
  RandomScreen screen{ctx};
};

void BM_DrawResponsePlot16x1600(benchmark::State& state) {
  Rig rig;
  qor8::testing::FillDemoState(rig.ctx, {.linesSetting = 3, .channels = 16, .checkedResponses = 16});
  rig.ctx.state.run.Running = 1;
  rig.screen.DrawPlotGrid();
  long redraws = 0;
  for (auto _ : state) {
    rig.screen.DrawResponsePlot();
    benchmark::DoNotOptimize(rig.forms.box.Image().constBits());
    ++redraws;
  }
  const double tickSeconds = std::nearbyint(24000.0 / (std::pow(2.0, 4) * 10.0)) / 1000.0;
  state.counters["tick_ms"] = tickSeconds * 1000.0;
  state.counters["share_of_tick"] = benchmark::Counter(
      static_cast<double>(redraws) * tickSeconds,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawResponsePlot16x1600)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One live pass of the default profile in demo mode, eight channels, drive and average shown.
int SaveLookPicture(const char* path) {
  Rig rig;
  qor8::testing::FillDemoState(rig.ctx, {.linesSetting = 1, .channels = 8, .checkedResponses = 4,
                                        .engineReference = true});
  rig.forms.SetChecked("mnuViewDrive", true);
  rig.forms.SetChecked("mnuViewAveResponse(0)", true);
  rig.forms.SetChecked("mnuViewAveResponse(1)", true);
  rig.screen.DrawPlotGrid();
  rig.screen.DrawResponsePlot();
  try {
    rig.forms.box.Image().save(path, "PNG");
  } catch (...) {
    return 1;
  }
  std::cout << "saved " << path << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return qor8::bench::RunPictureBenchmarks(argc, argv, SaveLookPicture); }
