// One pass of the sine controller's loop with the servo on, 16 channels on the two simulated
// cards (no call log) and the engine's display stand-in: frequency and drive words, both
// cards' blocks read and measured, the servo. Reported: time per pass, its share of the
// 100 ms pass interval (Params(66) = 10), and the operator-new calls per pass after the first
// (all of the process: ours, the board layer's, the driver's).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/allocation_counter.h"
#include "bench/sim_cards.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "sine/engine/control_loop.h"
#include "sine/engine/hardware.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/startup.h"
#include "sine/engine/testing/sine_doubles.h"

namespace {

using namespace qor8;

struct SineRig {
  SineRig() { bench::UseTwoSimulatedCards(); }

  // Start-up with 16 channels, then the servo on at `hz` with the sweep on hold.
  void Start(float hz) {
    StartProgram(ctx);
    ctx.Params(kSineActiveChannels) = 2;
    StartHardware(ctx);
    ctx.Params(kSinePassRate) = 10;
    ctx.state.run.Frequency = hz;
    ctx.state.run.ServoRunning = 1;
    ctx.state.servo.DriveLevel = 0.0005f;
  }

  ScriptedDialogs dialogs;
  testing::RecordingSineView forms;
  FixedClock clock;
  SineContext ctx{SinePorts{dialogs, forms, clock}};
};

using Steady = std::chrono::steady_clock;
constexpr double kIntervalSeconds = 0.100;

// Times passes back to back, the clock advanced by each pass's wait: time per pass, its share
// of the interval and the allocations per pass.
void MeasurePasses(benchmark::State& state, SineRig& rig) {
  long allocations = 0, passes = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const long before = bench::AllocationCount();
    const auto start = Steady::now();
    RunControlPass(rig.ctx);
    seconds += std::chrono::duration<double>(Steady::now() - start).count();
    allocations += bench::AllocationCount() - before;
    rig.clock.Advance(PassWaitMs(rig.ctx));
    benchmark::DoNotOptimize(rig.ctx.state.servo.DriveLevel);
    ++passes;
  }
  state.counters["allocations_per_pass"] = passes > 0 ? static_cast<double>(allocations) / passes : 0.0;
  state.counters["pass_ms"] = passes > 0 ? seconds / passes * 1000.0 : 0.0;
  state.counters["share_of_interval_pct"] = passes > 0 ? seconds / passes / kIntervalSeconds * 100.0 : 0.0;
}

void BM_SinePass16Channels(benchmark::State& state) {
  SineRig& rig = *new SineRig;  // kept for the process (see BM_SinePassSweepingWithPolls)
  rig.Start(static_cast<float>(state.range(0)));
  if (rig.ctx.state.run.DemoMode != 0.0f || rig.ctx.board.SlaveBoardFlag != 1) {
    state.SkipWithError("the simulated cards did not open");
    return;
  }
  RunControlPass(rig.ctx);  // the first pass may set up what later passes reuse
  MeasurePasses(state, rig);
}
// The same pass with the sweep running, the abort checks, the remote inputs and, with
// range(1) = 1, the mailbox poll (a mailbox holding 0 in the temporary folder): the mailbox is
// read and written twice a pass, so its allocations are counted apart.
void BM_SinePassSweepingWithPolls(benchmark::State& state) {
  // Kept for the process: the start-up opens the cards twice (8, then 16 channels) and the
  // first handles are never closed, so the simulated cards may still fill buffers at this
  // rig's addresses after it would have gone; a later rig there would be overwritten.
  SineRig& rig = *new SineRig;
  const std::string mailbox = "/tmp/qor8_sine_bench_mailbox_" + std::to_string(::getpid()) + ".dat";
  std::ofstream(mailbox) << "0\r\n";
  rig.ctx.MailboxPath = mailbox;
  rig.Start(100);
  if (rig.ctx.state.run.DemoMode != 0.0f || rig.ctx.board.SlaveBoardFlag != 1) {
    state.SkipWithError("the simulated cards did not open");
    return;
  }
  rig.ctx.Params(5) = 1000;  // no end of test while measuring
  rig.ctx.Params(kSineHardwareRemote) = 2;
  rig.ctx.Params(kSineSoftwareRemote) = state.range(1) == 1 ? 1.0f : 0.0f;
  ServoOn(rig.ctx);
  SweepRun(rig.ctx);
  RunControlPass(rig.ctx);
  MeasurePasses(state, rig);
  std::remove(mailbox.c_str());
  state.counters["aborted"] = rig.ctx.state.run.AbortCode;
  state.counters["frequency_hz"] = rig.ctx.state.run.Frequency;
}
BENCHMARK(BM_SinePassSweepingWithPolls)->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK(BM_SinePass16Channels)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
