#include "sine/engine/sweep.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sine/engine/control_loop.h"
#include "sine/engine/frequency_step.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {
namespace {

constexpr int kSweepType = 3;      // 1 logarithmic, 2 linear, 3 MIL-167
constexpr int kSweepRate = 4;      // octaves/min, Hz/s or the staircase step in Hz
constexpr int kSweepCount = 5;
constexpr int kMilStepMinutes = 7;
constexpr int kFirstDwellRow = 101;
constexpr int kLastDwellRow = 110;
constexpr float kUp = 2, kDown = 1;
constexpr float kOctavesPerMinuteFactor = 0.01155f;
// The most a logarithmic or linear sweep's own step changes the frequency in one pass
// (kMostOctavesPerPass): what the servo follows on the steepest segment of an ordinary profile
// (a displacement, 6 dB an octave) at its slowest correction, below 20 Hz, within a few dB, and
// more than the oscillator word's resolution at 5 Hz. A rate the passes cannot follow (a high
// rate, a slow pass rate, a linear sweep near a low limit) runs held to one they can, as the
// status panel says (RunningSweepRate), so the drive never runs ahead of the servo (at ten
// passes a second and 100 octaves a minute the level came 5 to 14 dB over the profile on the
// way down below 12 Hz).
const float kLargestSweepRatio = static_cast<float>(std::exp2(kMostOctavesPerPass));

float HeldSweepStep(float from, float to) {
  if (!(from > 0.0f)) return to;
  return std::clamp(to, from / kLargestSweepRatio, from * kLargestSweepRatio);
}

// The seconds a linear sweep at `rate` Hz a second takes from one limit to the other when each
// pass's step is held to `held` of the frequency at `pace` passes a second: below the frequency
// where the rate's step is that large it moves kMostOctavesPerPass a pass, above it at the rate.
double HeldBandSeconds(double lower, double upper, double rate, double held, double pace) {
  const double turn = std::clamp(rate / (held * pace), lower, upper);
  return (upper - turn) / rate + std::log2(turn / lower) / (kMostOctavesPerPass * pace);
}

// Stops at the dwell point that this step crossed (the last matching row in row order wins).
void CheckDwellPoints(SineContext& ctx, float direction) {
  SineRun& run = ctx.state.run;
  const SineProfile& p = ctx.state.profile;
  for (int row = kFirstDwellRow; row <= kLastDwellRow; ++row) {
    const float f = p.BreakpointFreq(row);
    const bool crossed = direction == kUp     ? run.Frequency >= f && run.PreviousFrequency < f
                         : direction == kDown ? run.Frequency <= f && run.PreviousFrequency > f
                                              : false;
    if (!crossed) continue;
    run.Frequency = f;
    run.DwellStart = run.ElapsedSeconds;
    run.DwellActive = 1;
    run.DwellDuration = p.BreakpointKind(row);
  }
}

// The settings a half-sweep count is made under.
std::array<float, 4> CountSettings(const ParamsArray& P) {
  return {P(kSineLowerLimit), P(kSineUpperLimit), P(kSweepType), P(kSweepCount)};
}

// A limit moved past the frequency brings it onto the limit (see MeetMovedSweepLimits).
void MeetMovedLimit(SineContext& ctx) {
  SineRun& run = ctx.state.run;
  const float lower = ctx.Params(kSineLowerLimit), upper = ctx.Params(kSineUpperLimit);
  if (run.Frequency > lower && run.Frequency < upper) {
    run.LimitMetBehind = 0;
    return;
  }
  const float held = HeldToSweepLimits(ctx.Params, run.Frequency);
  if (held == run.Frequency) return;  // on a limit already
  run.Frequency = held;
  const bool ahead = held == upper ? run.SweepDirection == kUp : run.SweepDirection == kDown;
  if (!ahead && held == lower && ctx.Params(kSweepType) < 3) {
    // The lower limit counts each cycle's start: the cycle in progress starts again from it
    // (as when the sweep is brought there), and a test not begun yet begins its first.
    run.HalfSweepCount = std::max(0.5f, std::floor(run.HalfSweepCount) - 0.5f);
  } else if (!ahead && run.HalfSweepCount > 0.5f) {
    run.LimitMetBehind = held;
  } else if (ahead && ctx.Params(kSweepType) == 3) {
    run.HalfSweepCount += 0.5f;  // the staircase counts only the limits its own steps reach
  }
  // Met behind before the test has counted any limit, the limit is the test's start: the next
  // pass counts it as it counts a start on a limit.
}

// With no test in progress the count belongs to the next test: it starts afresh (0.5, no limit
// marked) when the limits, the sweep type or the number of sweeps are not those it was counted
// under, or when the frequency stands on a limit that neither the sweep's own step nor a test in
// progress left it on (a jump to a limit, a typed limit, a profile's first point). An aborted
// test taken up again with nothing changed counts on.
void KeepCountForTheNextTest(SineContext& ctx) {
  SineRun& run = ctx.state.run;
  const std::array<float, 4> settings = CountSettings(ctx.Params);
  const bool onLimit = run.Frequency <= settings[0] || run.Frequency >= settings[1];
  if (run.TestInProgress == 1.0f) {
    run.CountedFrequency = run.Frequency;
  } else if (settings != run.CountedUnder || (onLimit && run.Frequency != run.CountedFrequency)) {
    StartSweepCountAfresh(run);
  }
  run.CountedUnder = settings;
}

void StepSweep(SineContext& ctx) {
  SineRun& run = ctx.state.run;
  const float lower = ctx.Params(kSineLowerLimit);
  const float upper = ctx.Params(kSineUpperLimit);
  const float type = ctx.Params(kSweepType);
  const float elapsed = SweepElapsedSeconds(ctx);
  if (run.ServoRunning != 1.0f) run.SweptUndriven = true;
  if (run.SweepPassCount > 20 && elapsed > 2) run.LoopsPerSecond = run.SweepPassCount / elapsed;

  const bool atLimit = run.Frequency <= lower || run.Frequency >= upper;
  if (run.Frequency <= lower) run.SweepDirection = kUp;
  if (run.Frequency >= upper) run.SweepDirection = kDown;
  const bool dwelling = run.DwellActive == 1.0f && run.DwellStart + run.DwellDuration > elapsed;
  if (type < 3 && atLimit && run.Frequency != run.LimitMetBehind) run.HalfSweepCount += 0.5f;
  // A dwell point on a limit holds the frequency there: the arrival counts once, the passes of
  // the dwell count nothing.
  run.LimitMetBehind = dwelling && atLimit ? run.Frequency : 0;
  if (run.HalfSweepCount > static_cast<float>(ctx.Params(kSweepCount) + 0.5f)) {
    // A sweep that ran any part of its way with the servo off (a Servo Off or a failure behind
    // a running sweep) did not drive the whole test: no finished test, nothing printed or
    // written. A Sweep Run with no test in progress only goes back to the lower limit.
    if (run.TestInProgress != 1.0f) {
      GoToLowerLimit(ctx);
    } else if (run.SweptUndriven) {
      EndUndrivenTest(ctx);
    } else {
      FinishTest(ctx);
    }
    return;
  }
  if (dwelling) return;

  run.PreviousFrequency = run.Frequency;
  run.DwellActive = 0;
  const float rate = ctx.Params(kSweepRate);
  const float loops = SweepLoopRate(run.LoopsPerSecond);
  const float direction = run.SweepDirection;
  if (type == 1) {
    const float step = rate * kOctavesPerMinuteFactor / loops;
    if (direction == kUp) run.Frequency *= 1 + step;
    if (direction == kDown) run.Frequency *= 1 - step;
  } else if (type == 2) {
    if (direction == kUp) run.Frequency += rate / loops;
    if (direction == kDown) run.Frequency -= rate / loops;
  } else if (type == 3) {
    StepMil167Sweep(ctx);
  }
  if (type < 3) run.Frequency = HeldSweepStep(run.PreviousFrequency, run.Frequency);
  if (run.Frequency < lower) run.Frequency = lower;
  if (run.Frequency > upper) run.Frequency = upper;
  // A step too small to leave the limit (a least rate divided by a large loop-rate estimate)
  // stands on it: its arrival has counted, the passes it stands there count nothing.
  if (type < 3 && atLimit && run.Frequency == run.PreviousFrequency) run.LimitMetBehind = run.Frequency;
  CheckDwellPoints(ctx, direction);
}

}  // namespace

void StartSweepCountAfresh(SineRun& run) {
  run.HalfSweepCount = 0.5f;
  run.LimitMetBehind = 0;
  run.SweptUndriven = false;
}

float RunningSweepRate(const ParamsArray& params) {
  const float rate = params(kSweepRate);
  const float type = params(kSweepType);
  if (!(rate > 0.0f) || (type != 1.0f && type != 2.0f)) return rate;
  const double pace = 1000.0 / PassIntervalMs(params);
  if (type == 1.0f) return std::min(rate, static_cast<float>(kMostOctavesPerPass * 60.0 * pace));
  const double lower = params(kSineLowerLimit), upper = params(kSineUpperLimit);
  // Down, the hold is the smaller part of the frequency, so it binds up to the higher frequency.
  const double heldUp = std::exp2(kMostOctavesPerPass) - 1.0, heldDown = 1.0 - std::exp2(-kMostOctavesPerPass);
  if (!(lower > 0.0) || !(upper > lower) || rate <= lower * heldDown * pace) return rate;
  const double band = HeldBandSeconds(lower, upper, rate, heldUp, pace) + HeldBandSeconds(lower, upper, rate, heldDown, pace);
  return std::min(rate, static_cast<float>(2.0 * (upper - lower) / band));
}

float SweepLoopRate(float loopsPerSecond) {
  return std::isfinite(loopsPerSecond) && loopsPerSecond > 0.0f ? loopsPerSecond : 10.0f;
}

void AdvanceSweep(SineContext& ctx) {
  StepSweep(ctx);
  ctx.state.run.CountedFrequency = ctx.state.run.Frequency;
}

void MeetMovedSweepLimits(SineContext& ctx) {
  MeetMovedLimit(ctx);
  KeepCountForTheNextTest(ctx);
}

void BringSweepTo(SineContext& ctx, float f) {
  SineRun& run = ctx.state.run;
  run.LimitMetBehind = 0;  // the count below decides
  run.Frequency = HeldToSweepLimits(ctx.Params, f);
  ctx.state.history.LastStoredFrequency = run.Frequency;  // the record goes on from here too
  if (ctx.Params(kSweepType) < 3 && run.Frequency <= ctx.Params(kSineLowerLimit)) {
    // Cycle k counts k on its first pass at the lower limit: k - 0.5 before it.
    run.HalfSweepCount = std::max(0.5f, std::floor(run.HalfSweepCount) - 0.5f);
  }
}

void StepMil167Sweep(SineContext& ctx) {
  SineRun& run = ctx.state.run;
  const double now = ctx.clock.SecondsSinceMidnight();
  const float interval = ctx.Params(kMilStepMinutes) * 60;
  auto due = [&] {
    double since = now - run.MilStepStart;
    if (since < 0) since += 86400.0;  // the interval ran past midnight
    return static_cast<float>(since) >= interval;
  };
  const float step = ctx.Params(kSweepRate);
  if (due() && run.SweepDirection == kUp) {
    run.Frequency += step;
    run.MilStepStart = now;
  }
  if (due() && run.SweepDirection == kDown) {
    run.Frequency -= step;
    run.MilStepStart = now;
  }
  if ((run.SweepDirection == kDown && run.Frequency <= ctx.Params(kSineLowerLimit)) ||
      (run.SweepDirection == kUp && run.Frequency >= ctx.Params(kSineUpperLimit))) {
    run.HalfSweepCount += 0.5f;
  }
}

}  // namespace qor8
