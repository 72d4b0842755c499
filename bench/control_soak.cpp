// Soak run of the random controller: 20,000 update ticks in virtual time at 16 channels,
// 1600 lines and the 10-4000 Hz range on the two simulated cards, the test started as the
// operator would and left running. Each tick is the whole closed loop (acquisition of both
// cards, the control pass, the level servo, the drive word, the abort and remote checks).
//
// Checked and reported:
// - allocations: operator-new calls of the process during the ticks after the warm-up
//   (must be 0);
// - heap bytes in use (malloc's own count, so C allocations of the driver count too) and
//   anonymous resident memory (heap, stacks, data) at the end of the warm-up and at the end:
//   no growth;
// - all resident memory after each window of 1000 ticks and at the end: no growth from the
//   first window on (pages of the program and libraries come in once, as code runs for the
//   first time).
// - the control level, 20 log10(ControlRms / TargetRms) in dB, averaged over windows of 1000
//   ticks: the first full-level window against the last (drift, must stay within 0.5 dB), and
//   every window within 1 dB of the target.
// Exit status 0 when all hold. QOR8_SOAK_TICKS=<n> shortens or lengthens the run.

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/sim_rig.h"
#include "bench/soak_support.h"
#include "board/open_boards.h"
#include "random/engine/control_pass.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/engine/reference_spectrum.h"
#include "random/engine/run_control.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/startup.h"
#include "random/engine/update_tick.h"

namespace {

using namespace qor8;

constexpr int kDefaultTicks = 20000;
constexpr int kWarmUpTicks = 1000;
constexpr int kWindow = 1000;
constexpr std::uint32_t kTickMs = 150;  // 24000 / (2^4 x 10) ms
constexpr double kMaxDriftDb = 0.5;
constexpr double kMaxLevelErrorDb = 1.0;

struct Rig : bench::SimRig {
  Rig() {
    // A mailbox of our own that does not exist: the soak never reads the operator's.
    setenv("QOR8_MAILBOX", (std::filesystem::current_path() / "QorControl.dat").c_str(), 1);
    StartProgram(ctx);
    ctx.Params(kParamTestDuration) = 86400;
    SetHeaviestLoad();
    // The second card is opened by the hardware start-up only at 16 channels.
    BoardContext board = ctx.Board();
    StartHardware(board);
    ReinitializeControl(ctx);
    StartTest(ctx);
  }

  void Tick() {
    clock.Advance(kTickMs);
    ControlTick(ctx);
  }
};

double LevelDb(const RandomContext& ctx) {
  const auto& lv = ctx.state.levels;
  if (!(lv.ControlRms > 0.0f && lv.TargetRms > 0.0f)) return NAN;
  return 20.0 * std::log10(static_cast<double>(lv.ControlRms) / lv.TargetRms);
}

int Soak() {
  Rig rig;
  RandomContext& ctx = rig.ctx;
  if (ctx.state.run.DemoMode != 0.0f || ctx.board.SlaveBoardFlag != 1) {
    std::fprintf(stderr, "the simulated cards did not open (demo mode %g, second card %d)\n",
                 static_cast<double>(ctx.state.run.DemoMode), ctx.board.SlaveBoardFlag);
    return 2;
  }
  const int ticks = bench::CountFromEnvironment("QOR8_SOAK_TICKS", kDefaultTicks, kWarmUpTicks);
  long allocationsAfterWarmUp = 0;
  bench::MemorySnapshot atWarmUp;
  int fullAt = -1;
  std::vector<double> windowMeans;
  std::vector<long> windowResident;
  std::vector<long> windowHeap;
  // Reserved now, so the figures kept during the run allocate nothing.
  const std::size_t windows = static_cast<std::size_t>(ticks / kWindow) + 1;
  windowMeans.reserve(windows);
  windowResident.reserve(windows);
  windowHeap.reserve(windows);
  double windowSum = 0;
  int windowCount = 0;

  for (int tick = 1; tick <= ticks; ++tick) {
    const long before = bench::AllocationCount();
    rig.Tick();
    if (tick > kWarmUpTicks) allocationsAfterWarmUp += bench::AllocationCount() - before;
    if (tick == kWarmUpTicks) atWarmUp = bench::TakeMemorySnapshot();
    if (ctx.state.run.Running != 1.0f || ctx.state.run.AbortCode != 0.0f) {
      std::fprintf(stderr, "the test stopped at tick %d (abort code %g: %s)\n", tick,
                   static_cast<double>(ctx.state.run.AbortCode), ctx.state.run.AbortText.c_str());
      return 1;
    }
    if (fullAt < 0 && ctx.state.run.FullTestFlag == 1.0f) fullAt = tick;
    // Level windows start at the first full-level tick past the warm-up.
    if (fullAt < 0 || tick <= kWarmUpTicks) continue;
    const double db = LevelDb(ctx);
    if (std::isfinite(db)) {
      windowSum += db;
      ++windowCount;
    }
    if (windowCount == kWindow) {
      windowMeans.push_back(windowSum / windowCount);
      windowResident.push_back(bench::ResidentKilobytes());
      windowHeap.push_back(bench::HeapBytesInUse());
      windowSum = 0;
      windowCount = 0;
    }
  }
  const bench::MemorySnapshot atEnd = bench::TakeMemorySnapshot();

  std::printf("ticks: %d at 16 channels, 1600 lines, 150 ms each (%.0f s of virtual time)\n", ticks,
              ticks * kTickMs / 1000.0);
  std::printf("full level at tick %d; drive level %g; control %g g rms of %g target\n", fullAt,
              static_cast<double>(ctx.state.levels.DriveLevel), static_cast<double>(ctx.state.levels.ControlRms),
              static_cast<double>(ctx.state.levels.TargetRms));
  bool ok = bench::ReportMemory(allocationsAfterWarmUp, kWarmUpTicks, "ticks", atWarmUp, atEnd,
                                     windowResident.empty() ? -1 : windowResident.front());

  if (windowMeans.size() < 2) {
    std::printf("level: fewer than two full-level windows of %d ticks\n", kWindow);
    ok = false;
  } else {
    double lowest = windowMeans.front(), highest = windowMeans.front();
    std::printf("level, dB against the target, per %d ticks:", kWindow);
    for (double m : windowMeans) {
      std::printf(" %+.3f", m);
      lowest = std::fmin(lowest, m);
      highest = std::fmax(highest, m);
      if (std::fabs(m) > kMaxLevelErrorDb) ok = false;
    }
    std::printf("\nresident memory, kB, at the end of each window:");
    for (long kb : windowResident) std::printf(" %ld", kb);
    std::printf("\nheap in use, bytes, at the end of each window:");
    for (long bytes : windowHeap) std::printf(" %ld", bytes);
    const double drift = windowMeans.back() - windowMeans.front();
    std::printf("\nlevel drift, last window against the first: %+.3f dB (range %.3f dB)\n", drift, highest - lowest);
    if (std::fabs(drift) > kMaxDriftDb) ok = false;
  }
  std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
  return ok ? 0 : 1;
}

}  // namespace

int main() { return qor8::bench::RunInFreshFolder(Soak); }
