// One control pass of the random controller at 16 channels, 1600 lines and the 10-4000 Hz
// range, acquiring from the simulated cards (two cards, no call log). The test is started as
// the operator would; each timed iteration is one pass (acquisition of both cards, 16
// windowed transforms, the equalization at every eighth pass, one eighth of the drive).
// Reported: time per pass, its share of the update interval (150 ms at P(66) = 10), and the
// operator-new calls per pass (all of the process: ours, the board layer's, the driver's).
// A second benchmark runs the same passes without the card reads: the engine's own share.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "bench/allocation_counter.h"
#include "bench/sim_rig.h"
#include "board/open_boards.h"
#include "random/engine/control_pass.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/engine/reference_spectrum.h"
#include "random/engine/run_control.h"
#include "random/engine/spectral_lines.h"

namespace {

using namespace qor8;

struct Rig : bench::SimRig {
  Rig() {
    SetDefaultParameters(ctx);
    SetHeaviestLoad();
    if (ctx.Params(31) == 0) ctx.Params(31) = 5;
    ctx.board.EightChannelFlag = 1;
    ctx.board.SlaveBoardFlag = 1;
    auto board = ctx.Board();
    StartHardware(board);
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
    BuildWindowTable(ctx.state.spectra, ctx.Params);
    BuildReferenceSpectrum(ctx);
    ComputeReferenceLevels(ctx);
    SelectPretest(ctx);
    StopTest(ctx);
    StartEqualizing(ctx);
    for (int k = 0; k < 8; ++k) {
      ctx.state.spectra.AverageCounts(1) = static_cast<float>(k);
      RunControlPass(ctx);
    }
    ClearAverages(ctx);
    StartTest(ctx);
  }
};

using Steady = std::chrono::steady_clock;
constexpr double kTickSeconds = 0.150;  // 24000 / (2^4 x 10) ms

// Times one control pass and counts what it allocates.
struct PassMeter {
  long allocations = 0, passes = 0;
  double seconds = 0.0;

  void Run(RandomContext& ctx) {
    const long before = bench::AllocationCount();
    const auto start = Steady::now();
    RunControlPass(ctx);
    seconds += std::chrono::duration<double>(Steady::now() - start).count();
    allocations += bench::AllocationCount() - before;
    benchmark::DoNotOptimize(ctx.board.OutputBuffer.data());
    ++passes;
  }

  void Report(benchmark::State& state) const {
    state.counters["allocations_per_pass"] = passes > 0 ? static_cast<double>(allocations) / passes : 0.0;
    state.counters["pass_ms"] = passes > 0 ? seconds / passes * 1000.0 : 0.0;
    state.counters["share_of_tick_pct"] = passes > 0 ? seconds / passes / kTickSeconds * 100.0 : 0.0;
  }
};

// The whole pass while a test runs: both cards read, 16 channels analysed, the equalization
// at every eighth pass, one eighth of the drive synthesised.
void BM_ControlPass16x1600(benchmark::State& state) {
  Rig rig;
  if (rig.ctx.state.run.DemoMode != 0.0f || rig.ctx.board.SlaveBoardFlag != 1) {
    state.SkipWithError("the simulated cards did not open");
    return;
  }
  rig.ctx.state.levels.DriveLevel = 200;
  PassMeter meter;
  for (auto _ : state) {
    // Restart the averages now and then, as a sweep step or the operator would.
    if (rig.ctx.state.spectra.AverageCounts(1) >= 4096.0f) {
      state.PauseTiming();
      ClearAverages(rig.ctx);
      state.ResumeTiming();
    }
    meter.Run(rig.ctx);
  }
  meter.Report(state);
}
BENCHMARK(BM_ControlPass16x1600)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The engine's own share of a pass, without the card reads: the eight segments of one round
// (taps and noise rebuilt at segment 0) and the equalization at its count.
void BM_EqualizationAndSynthesis1600(benchmark::State& state) {
  Rig rig;
  StopTest(rig.ctx);
  PassMeter meter;
  long count = 8;
  for (auto _ : state) {
    rig.ctx.state.spectra.AverageCounts(1) = static_cast<float>(count);
    count = count == 15 ? 8 : count + 1;
    meter.Run(rig.ctx);
  }
  meter.Report(state);
}
BENCHMARK(BM_EqualizationAndSynthesis1600)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
