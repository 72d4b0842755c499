// Soak run of the sine controller: 20,000 passes of its loop at 16 channels on the two
// simulated cards in virtual time, the default profile (5 to 5000 Hz, 3 octaves a minute, some
// 4,000 passes a whole sweep up and down) swept over and over as the operator runs it: Servo On,
// Sweep Run, the sweep count set high enough that the test never ends. Each pass is the whole
// loop (reference level, sweep, oscillator and drive words, both cards' blocks measured, the
// servo, the abort checks).
//
// Checked and reported:
// - allocations: operator-new calls of the process during the passes after the warm-up
//   (must be 0);
// - heap bytes in use and anonymous resident memory at the end of the warm-up and at the end,
//   all resident memory at the end of each whole sweep: no growth;
// - per whole sweep (the window), the worst control error |control - reference| / reference in
//   %, after the servo's start from the minimum drive; passes within 0.5 % of a quarter of the
//   scan rate, where one block's peak reads up to 1/cos(45 deg) off (measurement, not control),
//   are left out and counted. Every window's worst within 10 %, and its drift, the last whole
//   sweep against the first, within 1 percentage point.
// Exit status 0 when all hold. QOR8_SOAK_PASSES=<n> shortens or lengthens the run.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/sim_cards.h"
#include "bench/soak_support.h"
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

constexpr int kDefaultPasses = 20000;
constexpr int kWarmUpPasses = 1000;
constexpr int kSettlePasses = 100;
constexpr int kSweepCountParam = 5;
constexpr float kQuarterScanRate = 2560.0f;
constexpr double kMaxErrorPct = 10.0;
constexpr double kMaxDriftPct = 1.0;

struct Rig {
  Rig() {
    bench::UseTwoSimulatedCards();
    ctx.MailboxPath = "QorControl.dat";  // in the fresh folder, never there
    StartProgram(ctx);
    // 16 channels: the second card is opened by the hardware start-up only then.
    ctx.Params(kSineActiveChannels) = 2;
    StartHardware(ctx);
    ctx.Params(kSweepCountParam) = 1000;
    ServoOn(ctx);
    SweepRun(ctx);
  }

  void Pass() {
    RunControlPass(ctx);
    clock.Advance(static_cast<std::uint32_t>(PassWaitMs(ctx)));
  }

  ScriptedDialogs dialogs;
  testing::RecordingSineView view;
  FixedClock clock;
  SineContext ctx{SinePorts{dialogs, view, clock}};
};

struct Window {
  double worstPct = 0;
  float worstHz = 0;
  int passes = 0;
  int leftOut = 0;
  long residentKb = 0;
  long heapBytes = 0;
};

int Soak() {
  static Rig rig;  // kept for the process: the cards' first handles are never closed
  SineContext& ctx = rig.ctx;
  const SineRun& run = ctx.state.run;
  if (run.DemoMode != 0.0f || ctx.board.SlaveBoardFlag != 1 || run.SweepRunning != 1.0f) {
    std::fprintf(stderr, "no sweep on the two simulated cards (demo mode %g, second card %d)\n",
                 static_cast<double>(run.DemoMode), ctx.board.SlaveBoardFlag);
    return 2;
  }
  const int passes = bench::CountFromEnvironment("QOR8_SOAK_PASSES", kDefaultPasses, kWarmUpPasses);
  long allocationsAfterWarmUp = 0;
  bench::MemorySnapshot atWarmUp;
  std::vector<Window> windows;
  windows.reserve(64);  // nothing allocated during the run
  Window current;
  float cycleStart = -1;  // the half-sweep count where the running window began
  int highestDrive = 0;

  for (int pass = 1; pass <= passes; ++pass) {
    const long before = bench::AllocationCount();
    rig.Pass();
    if (pass > kWarmUpPasses) allocationsAfterWarmUp += bench::AllocationCount() - before;
    if (run.AbortCode != 0.0f || run.SweepRunning != 1.0f) {
      std::fprintf(stderr, "the test stopped at pass %d (abort code %g: %s)\n", pass,
                   static_cast<double>(run.AbortCode), run.AbortReason.c_str());
      return 1;
    }
    if (pass == kWarmUpPasses) atWarmUp = bench::TakeMemorySnapshot();
    highestDrive = std::max(highestDrive, static_cast<int>(ctx.board.DacWordB));
    ++current.passes;
    if (pass > kSettlePasses) {
      const SineServo& s = ctx.state.servo;
      const double pct = std::fabs(s.ControlLevel - s.ReferenceLevel) / s.ReferenceLevel * 100.0;
      if (std::fabs(run.Frequency / kQuarterScanRate - 1) < 0.005f) {
        ++current.leftOut;
      } else if (!(pct <= current.worstPct)) {
        current.worstPct = pct;
        current.worstHz = run.Frequency;
      }
    }
    // A window is one whole sweep, up and down, from the first pass at the lower limit on.
    if (cycleStart < 0) cycleStart = run.HalfSweepCount;
    if (run.HalfSweepCount >= cycleStart + 1.0f) {
      cycleStart = run.HalfSweepCount;
      current.residentKb = bench::ResidentKilobytes();
      current.heapBytes = bench::HeapBytesInUse();
      windows.push_back(current);
      current = Window{};
    }
  }
  const bench::MemorySnapshot atEnd = bench::TakeMemorySnapshot();

  std::printf("passes: %d at 16 channels, %d ms each (%.0f s of virtual time); the highest drive word %d\n",
              passes, ctx.state.loop.IntervalMs, passes * ctx.state.loop.IntervalMs / 1000.0, highestDrive);
  bool ok = bench::ReportMemory(allocationsAfterWarmUp, kWarmUpPasses, "passes", atWarmUp, atEnd,
                                windows.empty() ? -1 : windows.front().residentKb);
  if (highestDrive > 4000) ok = false;

  if (windows.size() < 2) {
    std::printf("fewer than two whole sweeps\n");
    ok = false;
  } else {
    std::printf("per whole sweep: passes, worst control error %% at Hz, passes left out, resident kB, heap bytes\n");
    for (const Window& w : windows) {
      std::printf("  %5d  %6.3f %% at %7.1f Hz  %3d  %ld  %ld\n", w.passes, w.worstPct, static_cast<double>(w.worstHz),
                  w.leftOut, w.residentKb, w.heapBytes);
      if (!(w.worstPct <= kMaxErrorPct)) ok = false;
    }
    const double drift = windows.back().worstPct - windows.front().worstPct;
    std::printf("worst-error drift, last whole sweep against the first: %+.3f percentage points\n", drift);
    if (std::fabs(drift) > kMaxDriftPct) ok = false;
  }
  std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
  return ok ? 0 : 1;
}

}  // namespace

int main() { return qor8::bench::RunInFreshFolder(Soak); }
