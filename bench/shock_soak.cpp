// Soak run of the shock controller: 2,000 full-level pulses of the default 15 g, 10 ms
// half-sine at 16 channels on the two simulated cards in virtual time, as the operator runs
// them: the program started, the system equalized, a repetitive full-level test started and
// left firing through the repetition timer (each tick the whole pulse: drive table played on
// both cards, blocks acquired and copied, the peak measured, plotted, checked, the gain servo).
//
// Checked and reported:
// - allocations: operator-new calls of the process during the pulses after the warm-up
//   (must be 0);
// - heap bytes in use and anonymous resident memory at the end of the warm-up and at the end,
//   all resident memory at the end of each window of 100 pulses: no growth;
// - per window, the response peak of channel 1 against the test level in dB (mean) and the
//   lowest correlation of channel 1 with the reference pulse; the drift of the peak, last
//   window against the first, within 0.5 dB, every window's mean within 1 dB of the test
//   level, every correlation at least 0.9.
// Exit status 0 when all hold. QOR8_SOAK_PULSES=<n> shortens or lengthens the run.

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/sim_cards.h"
#include "bench/soak_support.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "common/testing/seeded_random.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_board.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "shock/engine/testing/shock_doubles.h"
#include "shock/engine/timer_ticks.h"

namespace {

using namespace qor8;

constexpr int kDefaultPulses = 2000;
constexpr int kWarmUpPulses = 100;
constexpr int kWindow = 100;
constexpr double kMaxDriftDb = 0.5;
constexpr double kMaxLevelErrorDb = 1.0;
constexpr double kLeastCorrelation = 0.9;
constexpr int kScans = 1024;

// The window double as the program's window behaves: a caption or check mark set again is
// stored in place (no list of every status text, no name copied), so what the soak counts is
// the program's own allocations.
class SoakForms : public testing::RecordingShockForms {
 public:
  void SetCaption(std::string_view control, std::string_view caption) override { Store(captions, control, caption); }
  void SetChecked(std::string_view control, bool checked) override { Store(checks, control, checked); }

 private:
  template <class Map, class Value>
  static void Store(Map& map, std::string_view control, const Value& value) {
    const auto found = map.find(control);
    if (found != map.end()) {
      found->second = value;
    } else {
      map.emplace(std::string(control), value);
    }
  }
};

struct Rig {
  Rig() {
    bench::UseTwoSimulatedCards();
    // A mailbox of our own that does not exist: the soak never reads the operator's.
    setenv("QOR8_MAILBOX", (std::filesystem::current_path() / "QorControl.dat").c_str(), 1);
    StartProgram(ctx);
    // 16 channels: the second card is opened by the hardware start-up only then.
    ctx.Params(kParamActiveChannels) = 2;
    StartHardware(ctx);
    ApplyProfile(ctx);
    ctx.Params(kParamRepetitionMode) = 2;
    ctx.Params(kParamPulseCount) = 9999;
    ctx.Params(kParamRepetitionRate) = 0.1f;
    forms.SetChecked("mnuShockRepRep", true);
    EqualizeSystem(ctx);
    StartFullLevelTest(ctx);
  }

  // One repetition tick, the clock moved on by its interval.
  void Tick() {
    clock.Advance(static_cast<std::uint32_t>(forms.TimerInterval("tmrTimer2")));
    RepetitionTick(ctx);
  }

  ScriptedDialogs dialogs;
  SoakForms forms;
  FixedClock clock;
  testing::SeededRandom random;
  ShockContext ctx{ShockPorts{dialogs, forms, clock, random}};
};

// Channel 1's peak against the test level, dB.
double PeakDb(const ShockContext& ctx) {
  const PulseMeasurement& p = ctx.state.pulse;
  return 20.0 * std::log10(static_cast<double>(p.MeasuredPeak) / p.TestLevel);
}

// Pearson correlation of channel 1's block with the reference pulse.
double ReferenceCorrelation(const ShockContext& ctx) {
  const PulseMeasurement& p = ctx.state.pulse;
  const PulseArray& reference = ctx.state.tables.ReferencePulse;
  double ma = 0, mb = 0;
  for (int i = 0; i < kScans; ++i) ma += p.ScanData(8 * i), mb += reference(i);
  ma /= kScans;
  mb /= kScans;
  double ab = 0, aa = 0, bb = 0;
  for (int i = 0; i < kScans; ++i) {
    const double a = p.ScanData(8 * i) - ma, b = reference(i) - mb;
    ab += a * b, aa += a * a, bb += b * b;
  }
  return ab / std::sqrt(aa * bb);
}

// The largest |sample| of the second card's channel 9 in the last block: the second card is in
// the loop.
int SlavePeak(const ShockContext& ctx) {
  int peak = 0;
  for (int i = 0; i <= 8 * 1023; i += 8) peak = std::max(peak, std::abs(static_cast<int>(ctx.state.pulse.ScanDataSlave(i))));
  return peak;
}

struct Window {
  double meanDb = 0;
  double worstDb = 0;  // the largest |dB| of one pulse
  double leastCorrelation = 1;
  long residentKb = 0;
  long heapBytes = 0;
};

int Soak() {
  static Rig rig;  // kept for the process: the cards' first handles are never closed
  ShockContext& ctx = rig.ctx;
  if (ctx.state.run.DemoMode != 0.0f || ctx.board.SlaveBoardFlag != 1 || ctx.state.run.EqualizedFlag != 1.0f) {
    std::fprintf(stderr, "no equalized test on the two simulated cards (demo mode %g, second card %d)\n",
                 static_cast<double>(ctx.state.run.DemoMode), ctx.board.SlaveBoardFlag);
    return 2;
  }
  const int pulses = bench::CountFromEnvironment("QOR8_SOAK_PULSES", kDefaultPulses, kWarmUpPulses);
  long allocationsAfterWarmUp = 0;
  bench::MemorySnapshot atWarmUp;
  std::vector<Window> windows;
  windows.reserve(static_cast<std::size_t>(pulses / kWindow) + 1);  // nothing allocated during the run
  Window current;
  int inWindow = 0;
  int leastSlavePeak = 32767;

  for (int pulse = 1; pulse <= pulses; ++pulse) {
    const long before = bench::AllocationCount();
    const float countBefore = ctx.state.run.ShockCount;
    rig.Tick();
    if (pulse > kWarmUpPulses) allocationsAfterWarmUp += bench::AllocationCount() - before;
    if (ctx.state.run.ShockCount != countBefore + 1 || ctx.state.run.AbortCode != 0.0f ||
        !rig.forms.TimerEnabled("tmrTimer2")) {
      std::fprintf(stderr, "the test stopped at pulse %d (abort code %g, %zu boxes)\n", pulse,
                   static_cast<double>(ctx.state.run.AbortCode), rig.dialogs.messages.size());
      return 1;
    }
    if (pulse == kWarmUpPulses) atWarmUp = bench::TakeMemorySnapshot();
    if (pulse <= kWarmUpPulses) continue;
    const double db = PeakDb(ctx);
    current.meanDb += db;
    current.worstDb = std::fmax(current.worstDb, std::fabs(db));
    current.leastCorrelation = std::fmin(current.leastCorrelation, ReferenceCorrelation(ctx));
    leastSlavePeak = std::min(leastSlavePeak, SlavePeak(ctx));
    if (++inWindow == kWindow) {
      current.meanDb /= kWindow;
      current.residentKb = bench::ResidentKilobytes();
      current.heapBytes = bench::HeapBytesInUse();
      windows.push_back(current);
      current = Window{};
      inWindow = 0;
    }
  }
  const bench::MemorySnapshot atEnd = bench::TakeMemorySnapshot();

  std::printf("pulses: %d full-level at 16 channels, %g g test level, %g scans/s, one every %d ms\n", pulses,
              static_cast<double>(ctx.state.pulse.TestLevel), static_cast<double>(ctx.board.SampleRate),
              rig.forms.TimerInterval("tmrTimer2"));
  std::printf("system gain %g, drive level %g; second card's channel 9 peak at least %d counts\n",
              static_cast<double>(ctx.Params(kParamSystemGain)), ctx.state.pulse.DriveLevel, leastSlavePeak);
  bool ok = bench::ReportMemory(allocationsAfterWarmUp, kWarmUpPulses, "pulses", atWarmUp, atEnd,
                                windows.empty() ? -1 : windows.front().residentKb);
  if (leastSlavePeak < 100) ok = false;

  if (windows.size() < 2) {
    std::printf("fewer than two windows of %d pulses\n", kWindow);
    ok = false;
  } else {
    std::printf("peak against the test level, dB, per %d pulses (mean / largest of one pulse):", kWindow);
    for (const Window& w : windows) {
      std::printf(" %+.4f/%.4f", w.meanDb, w.worstDb);
      if (std::fabs(w.meanDb) > kMaxLevelErrorDb) ok = false;
    }
    std::printf("\nlowest correlation with the reference, per window:");
    for (const Window& w : windows) {
      std::printf(" %.4f", w.leastCorrelation);
      if (!(w.leastCorrelation >= kLeastCorrelation)) ok = false;
    }
    std::printf("\nresident memory, kB, at the end of each window:");
    for (const Window& w : windows) std::printf(" %ld", w.residentKb);
    std::printf("\nheap in use, bytes, at the end of each window:");
    for (const Window& w : windows) std::printf(" %ld", w.heapBytes);
    const double drift = windows.back().meanDb - windows.front().meanDb;
    std::printf("\npeak drift, last window against the first: %+.4f dB\n", drift);
    if (std::fabs(drift) > kMaxDriftDb) ok = false;
  }
  std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
  return ok ? 0 : 1;
}

}  // namespace

int main() { return qor8::bench::RunInFreshFolder(Soak); }
