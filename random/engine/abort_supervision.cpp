#include "random/engine/abort_supervision.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "board/drive_headroom.h"
#include "board/system_limits.h"
#include "common/checked.h"
#include "random/engine/level_servo.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"
#include "random/engine/update_tick.h"

namespace qor8 {
namespace {

// The most levels the under-test keeps: rises of the level demanded within one abort delay.
constexpr std::size_t kMostUnderTestLines = 16;

struct AbortEntry {
  float code;
  const char* text;
};

constexpr AbortEntry kAbortTexts[] = {
    {1, " SYSTEM OPEN LOOP"},
    {2, " RESPONSE > A ABORT LIMIT  "},
    {3, " RESPONSE > D ABORT LIMIT  "},
    {4, " RESPONSE > V ABORT LIMIT    "},
    {5, " CONTROL CHANNEL(S)OVER-TEST "},
    {6, " CONTROL CHANNEL(S)UNDER-TEST  "},
    {7, " SYSTEM LOW GAIN "},
    {8, "SPECTRAL LIMITS EXCEEDED"},
    {12, "CH#2 OVER-TEST"},
    {13, "CH#3 OVER-TEST"},
    {14, "CH#4 OVER-TEST"},
    {15, "CH#2 UNDER-TEST"},
    {16, "CH#3 UNDER-TEST"},
    {17, "CH#4 UNDER-TEST"},
};

// Sets the code and aborts with its message.
void Trip(RandomContext& ctx, float code) {
  ctx.state.run.AbortCode = code;
  AbortWithMessage(ctx);
}

// A threshold formed in double, compared as a Single.
float Single(double value) { return static_cast<float>(value); }

// The display channel's level and the velocity and displacement derived from it against the
// system limits, in the units each limit was typed in (Max. Acceleration holds the G rms).
void CheckSystemLimits(RandomContext& ctx) {
  const auto& levels = ctx.state.levels;
  const PassedLimits passed = PassedSystemLimits(
      ctx.Params(kParamUnits), {levels.MeasuredGrms, levels.MeasuredVel, levels.MeasuredDisp}, RandomSystemLimits(ctx.Params));
  if (passed.accel) Trip(ctx, kAbortAccelerationLimit);
  if (passed.displacement) Trip(ctx, kAbortDisplacementLimit);
  if (passed.velocity) Trip(ctx, kAbortVelocityLimit);
}

// The levels demanded since the under-test began, with `demanded` (a number) taken in: a fall takes
// off the levels above it, the lowest keeping the oldest time and whether the control reached it,
// and a rise adds a level of its own. A control far below the lowest line the level had since the
// delay began is therefore judged when the delay has passed from that beginning, however the level
// was changed meanwhile; only the line of a rise waits for the servo to reach it. A level that is no
// number changes nothing.
void TakeDemandedLevel(std::vector<UnderTestLine>& lines, float demanded, float now, std::int64_t pass) {
  if (std::isnan(demanded)) return;
  UnderTestLine line{demanded, now, pass, false};
  while (!lines.empty() && lines.back().level >= demanded) {
    line.since = lines.back().since;
    line.pass = lines.back().pass;
    line.reached = lines.back().reached;
    lines.pop_back();
  }
  // More rises than are kept let the one before this go: a control between its line and the next
  // lower one is then judged once this one has had its delay, later and never sooner.
  if (lines.size() >= kMostUnderTestLines) lines.pop_back();
  lines.push_back(line);
}

// The servo has reached a level once the control comes within 1 dB of it, or within half the abort
// limit where that is narrower, so that a control that counts as there stands above its line.
void MarkReachedLevels(std::vector<UnderTestLine>& lines, float control, double limitDb) {
  const double within = std::pow(10.0, -std::min(kReachedDb, limitDb / 2.0) / 20.0);
  for (UnderTestLine& line : lines) {
    if (control >= Single(line.level * within)) line.reached = true;
  }
}

// The level whose line the under-test judges: the highest that has been demanded (or a higher
// one) for the abort delay and that the servo has climbed to, as the control shows, or has had the
// passes of its climb for (ServoClimbPasses, from the level's start); none while the first has
// not. The servo takes one step a pass, so at a slow update rate the seconds alone would judge a
// climb not yet made; the passes let a control that never gets there (a dead control channel) be
// judged all the same. Lines passed by a higher one are let go.
std::optional<float> LevelPastTheDelay(RandomContext& ctx) {
  std::vector<UnderTestLine>& lines = ctx.state.testClock.UnderTestLines;
  MarkReachedLevels(lines, ctx.state.levels.ControlRms, ctx.Params(kParamAbortLimitDb));
  const float now = TestSecondsNow(ctx);
  const std::int64_t pass = ctx.state.testClock.ControlPasses;
  const int climb = ServoClimbPasses(ctx.state.levels);
  auto past = [&](const UnderTestLine& line) {
    return now - line.since > ctx.Params(kParamAbortDelay) && (line.reached || pass - line.pass >= climb);
  };
  while (lines.size() > 1 && past(lines[1])) lines.erase(lines.begin());
  if (lines.empty() || !past(lines.front())) return std::nullopt;
  return lines.front().level;
}

// The highest level demanded for the whole abort delay, in seconds alone (the lines stand in
// rising order, the older below); none while the first has not been.
std::optional<float> LevelDemandedForTheDelay(const RandomContext& ctx) {
  const std::vector<UnderTestLine>& lines = ctx.state.testClock.UnderTestLines;
  const float now = TestSecondsNow(ctx);
  std::optional<float> level;
  for (const UnderTestLine& line : lines) {
    if (now - line.since > ctx.Params(kParamAbortDelay)) level = line.level;
  }
  return level;
}

// The blocks the bands judge. One block of random (0.2 s at 400 lines) reads its level with a
// scatter of about 0.55 dB, and the servo's step on it adds to the next; judged once a default-pace
// pass that tail lies far beyond a narrow limit, but a faster pace judges it many times a second and
// a sound rig soon stands outside 3 dB on one block. So the bands judge the mean of the blocks of the
// last default pass: as many blocks as the pace fits into it, none older than it, the newest always.
// At the default pace, or slower, that is the last block alone.
void TakeBandBlock(RandomContext& ctx) {
  const auto& levels = ctx.state.levels;
  std::deque<BandBlock>& blocks = ctx.state.testClock.BandBlocks;
  const double now = ctx.clock.SecondsSinceMidnight();
  if (!ctx.state.run.BlockReadFailed || blocks.empty()) {
    blocks.push_back({now, levels.BlockDriveLevel,
                      {levels.ControlRms, levels.ControlChannelRms(2), levels.ControlChannelRms(3),
                       levels.ControlChannelRms(4)}});
  }
  const int windowMs = DefaultTickIntervalMs(ctx.Params);
  const int tickMs = TickIntervalMs(ctx.Params);
  const auto most = static_cast<std::size_t>((windowMs + tickMs - 1) / tickMs);  // both 1 ms or more
  const double window = windowMs / 1000.0;
  // A time of day before the block's (midnight passed between) lets the block go too.
  while (blocks.size() > std::max<std::size_t>(most, 1) ||
         (blocks.size() > 1 && !(now - blocks.front().time >= 0.0 && now - blocks.front().time < window))) {
    blocks.pop_front();
  }
}

// What the bands judge of one reading (0 the control, 1 to 3 channels 2 to 4) over the blocks
// judged: its mean, and the mean scaled from the levels the blocks were measured under to full
// drive (none while no block was measured under a drive).
struct BandReading {
  float level;
  std::optional<float> atFullDrive;
};

BandReading JudgedReading(const std::deque<BandBlock>& blocks, std::size_t reading) {
  double sum = 0.0, driven = 0.0, drive = 0.0;
  for (const BandBlock& block : blocks) {
    sum += block.readings[reading];
    if (block.drive <= 0) continue;
    driven += block.readings[reading];
    drive += block.drive;
  }
  BandReading judged{Single(sum / static_cast<double>(std::max<std::size_t>(blocks.size(), 1))), std::nullopt};
  if (drive > 0.0) judged.atFullDrive = Single(driven * kFullDriveLevel / drive);
  return judged;
}

// A reading the servo cannot bring up to `line` at any drive: the reading scaled from the level it
// was measured under to full drive still short of it. A dead channel reads its noise alone, so this
// holds of it as soon as the drive is on, however slowly the servo climbs; a sound rig's reading
// grows with the drive and stands above its line at full drive whenever the rig can reach its level
// at all. No drive yet: nothing to scale.
bool ShortOfLineAtFullDrive(const BandReading& reading, float line) {
  return reading.atFullDrive && *reading.atFullDrive < line;
}

struct ToleranceCheck {
  int bit;
  std::size_t reading;  // in a BandBlock: 0 the control RMS, 1 to 3 channels 2 to 4
  float overCode;
  float underCode;
};

constexpr ToleranceCheck kToleranceChecks[] = {
    {1, 0, kAbortControlOverTest, kAbortControlUnderTest},
    {2, 1, 12, 15},
    {4, 2, 13, 16},
    {8, 3, 14, 17},
};

// The widest abort limit the over- and under-test checks keep; a wider one switches them off: the
// operator's way to run a channel that sits at a node, or a test the bands cannot hold.
constexpr float kWidestToleranceDb = 20.0f;

bool TolerancesOn(const RandomContext& ctx) { return ctx.Params(kParamAbortLimitDb) <= kWidestToleranceDb; }

// The over-test line lies the abort limit above the reference's full level (+ 0.01 g); the
// under-test line the abort limit below the level in force past its delay, so a pretest, or a test
// level the operator lowered, is no under-test of the full level, and a quiet profile's level
// (0.01 g at the least) never sits on its own line.
// A reading below the line of a level demanded for the delay that full drive could not raise to it
// (a dead channel or control) trips without waiting for the servo's climb: its under-test comes
// within the delay and one pass, at any pace.
void CheckTolerances(RandomContext& ctx) {
  const auto& levels = ctx.state.levels;
  TakeBandBlock(ctx);
  const double band = std::pow(10.0, ctx.Params(kParamAbortLimitDb) / 20.0);
  const std::optional<float> judged = LevelPastTheDelay(ctx);
  const std::optional<float> demanded = LevelDemandedForTheDelay(ctx);
  const float up = Single(band * (static_cast<double>(levels.ReferenceGrms) + 0.01));
  const float down = judged ? Single(*judged / band) : 0.0f;
  const float demandedDown = demanded ? Single(*demanded / band) : 0.0f;
  const std::int32_t enabled = CLng(ctx.Params(23));
  for (const auto& check : kToleranceChecks) {
    if ((enabled & check.bit) == 0) continue;
    const BandReading reading = JudgedReading(ctx.state.testClock.BandBlocks, check.reading);
    if (reading.level > up) Trip(ctx, check.overCode);
    const bool under = reading.level < down || ShortOfLineAtFullDrive(reading, demandedDown);
    if (ctx.state.run.Running == 1.0f && under) Trip(ctx, check.underCode);
  }
}

}  // namespace

SystemLimitValues RandomSystemLimits(const ParamsArray& params) {
  return {params(kParamMaxAcceleration), params(kParamMaxVelocity), params(kParamMaxDisplacement)};
}

const char* AbortTextOf(float code) {
  for (const auto& entry : kAbortTexts) {
    if (entry.code == code) return entry.text;
  }
  return nullptr;
}

void CheckAbortLimits(RandomContext& ctx) {
  if (ctx.state.run.AbortCode > 0.0f) return;
  // Open loop: the level has come within the trip point (dB of compression) of full drive.
  if (OpenLoopTripped(CompressionDb(ctx.state.levels.DriveLevel, kFullDriveLevel), ctx.Params(38))) {
    Trip(ctx, kAbortOpenLoop);
  }
  CheckSystemLimits(ctx);
  // Manual mode: the operator sets the level, so no tolerance or low-gain verdict on it; back in
  // an automatic mode the servo takes the drive up from where Manual left it.
  if (ctx.Params(kParamControlMode) == 1.0f) {
    ctx.state.testClock.UnderTestLines.clear();
    ctx.state.testClock.BandBlocks.clear();
    return;
  }
  // The levels demanded are followed at every limit: the under-test judges them whole whenever its band is on.
  TakeLevelInForce(ctx);
  if (TolerancesOn(ctx)) {
    if (ctx.Params(24) < 5.0f) ctx.Params(24) = 60.0f;
    CheckTolerances(ctx);
  }
  // The low gain judges the drive against what it measures, not the level against its band: it
  // stays on whatever the abort limit, so a dead control channel stops short of full drive.
  if (ctx.Params(37) < 1.0f) ctx.Params(37) = 20.0f;
  // Low gain: the level the last block was measured under above the trip point's percentage of
  // full drive, and that block's response next to nothing. The level just set has produced no
  // block yet, and the averages hold blocks of smaller levels.
  const auto& levels = ctx.state.levels;
  const bool beyondTrip = static_cast<float>(levels.BlockDriveLevel) > Single(ctx.Params(37) / 100.0 * kFullDriveLevel);
  if (LowGainTripped(beyondTrip, levels.BlockGrms)) Trip(ctx, kAbortLowGain);
}

void TakeLevelInForce(RandomContext& ctx) {
  TestClock& clock = ctx.state.testClock;
  TakeDemandedLevel(clock.UnderTestLines, DemandedRms(ctx.state.levels), TestSecondsNow(ctx), clock.ControlPasses);
}

void RestartUnderTest(RandomContext& ctx) {
  TestClock& clock = ctx.state.testClock;
  clock.UnderTestLines.clear();
  clock.BandBlocks.clear();
  TakeLevelInForce(ctx);
}

void AbortWithMessage(RandomContext& ctx) {
  auto& run = ctx.state.run;
  if (const char* text = AbortTextOf(run.AbortCode)) run.AbortText = text;
  AbortTest(ctx);
  ctx.dialogs.MessageBox(run.AbortText, {}, Buttons::Ok);
}

}  // namespace qor8
