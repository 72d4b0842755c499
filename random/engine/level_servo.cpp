#include "random/engine/level_servo.h"

#include <algorithm>
#include <cmath>

#include "common/checked.h"
#include "random/engine/run_control.h"

namespace qor8 {
namespace {

constexpr float kReferenceFloor = 0.01f;
constexpr double kStartCeiling = 100.0;
constexpr double kLevelHigh = 32767.0;  // what an Integer level can hold
// Manual's drive scale holds the Normal rate's gain whatever rate is set: the rate sets how
// fast the automatic modes correct, and in Manual the drive follows the manual level alone.
constexpr double kManualGain = 0.6;

void HoldReferenceFloor(LevelsAndServo& levels) {
  if (levels.ReferenceGrms < kReferenceFloor) levels.ReferenceGrms = kReferenceFloor;
}

// Stores a level computed in double: rounded half to even and held within 0..32767; a
// result that is not a finite number leaves the level as it was.
void StoreLevel(LevelsAndServo& levels, double level) {
  if (!std::isfinite(level)) return;
  levels.DriveLevel = CInt(std::clamp(std::nearbyint(level), 0.0, kLevelHigh));
}

void SetCorrectionGain(LevelsAndServo& levels, float rate) {
  if (rate == 1.0f) levels.CorrectionGain = 0.3f;
  if (rate == 2.0f) levels.CorrectionGain = 0.6f;
  if (rate == 3.0f) levels.CorrectionGain = 1.0f;
}

// The control RMS from the control channels' last blocks (mean or largest); 0 with no
// control channel or in another mode. Also counts the control channels.
void ComputeControlRms(RandomContext& ctx) {
  auto& levels = ctx.state.levels;
  levels.ControlRms = 0.0f;
  std::int16_t count = 0;
  double sum = 0.0;
  float largest = 0.0f;
  for (int k = 1; k <= 4; ++k) {
    if (ctx.Params(42 + k) != 2.0f) continue;
    ++count;
    sum += levels.ControlChannelRms(k);
    if (levels.ControlChannelRms(k) > largest) largest = levels.ControlChannelRms(k);
  }
  levels.ControlChannelCount = count;
  if (ctx.Params(0) == 2.0f && count > 0) levels.ControlRms = static_cast<float>(sum / count);
  if (ctx.Params(0) == 3.0f) levels.ControlRms = largest;
}

// The level a start's servo begins from (its first pass, or the first after a pause), before
// that pass's correction.
void StoreStartLevel(LevelsAndServo& levels) {
  const auto base = static_cast<float>(16.0 * levels.CorrectionGain * levels.ReferenceGrms / 500.0);
  const double start = std::nearbyint(std::pow(10.0, -0.05 * levels.PretestDb) * 50.0 * base);
  StoreLevel(levels, std::min(start, kStartCeiling));
}

// Manual: the level follows the manual level alone.
void StoreManualLevel(LevelsAndServo& levels) {
  const auto manualBase = static_cast<float>(16.0 * kManualGain * levels.ReferenceGrms / 500.0);
  StoreLevel(levels, 20.0 * manualBase * levels.ManualLevel);
}

// The level a rise from `level` takes: the proportional step `raised`, or, when that rounds back
// to `level` (a small level, a small gain), one level more once the control expected there (in
// proportion to the level) lies nearer the demanded `t` than the control `r` of this one. The
// servo thus never stands still below its target for want of a whole level.
double RaisedLevel(std::int16_t level, double raised, double t, double r) {
  if (!std::isfinite(raised) || std::nearbyint(raised) > level) return raised;
  const double next = level + 1.0;
  if (level <= 0 || r <= 0.0) return next;  // nothing to scale from: a level up
  return r * next / level - t < t - r ? next : raised;
}

// Proportional correction of the level from the control RMS `r` towards the demanded one.
void CorrectLevel(LevelsAndServo& levels, float r) {
  const float t = DemandedRms(levels);
  const double gain = levels.CorrectionGain;
  if (!std::isfinite(t) || !std::isfinite(r)) return;  // no correction towards a level that is no number
  if (t > r) {
    const double raised = ((t - static_cast<double>(r)) * gain / levels.TargetRms + 1.0) * levels.DriveLevel;
    StoreLevel(levels, RaisedLevel(levels.DriveLevel, raised, t, r));
  }
  if (t < r) StoreLevel(levels, (1.0 - (r - static_cast<double>(t)) * gain / r) * levels.DriveLevel);
}

// Proportional correction towards the demanded RMS, then the automatic full-level switch. A block
// measured under another level than the one in force (`stepped`: PRE- or FULL stepped the level
// since it was taken) shows what the old level did: the command's step stands until a block of
// its own is in, rather than being corrected a second time.
void CorrectAutomaticLevel(RandomContext& ctx, bool stepped) {
  auto& levels = ctx.state.levels;
  ComputeControlRms(ctx);
  if (ctx.state.run.FullTestFlag == 1.0f && ReachedLevel(levels.ControlRms, DemandedRms(levels))) {
    ctx.state.run.LevelReached = true;
  }
  if (!stepped) CorrectLevel(levels, levels.ControlRms);

  float& transition = ctx.Params(14);
  if (transition > 12.0f) transition = 12.0f;
  if (ctx.state.spectra.AverageCounts(1) > 12.0f && ctx.state.run.FullTestFlag == 0.0f && transition >= 1.0f &&
      levels.ControlRms > static_cast<float>(levels.TargetRms / std::pow(10.0, transition / 20.0))) {
    SelectFulltest(ctx);
  }
}

}  // namespace

bool ReachedLevel(float control, float demanded) {
  return control >= static_cast<float>(demanded * std::pow(10.0, -kReachedDb / 20.0));
}

int ServoClimbPasses(const LevelsAndServo& levels) {
  const double range = std::log(static_cast<double>(kFullDriveLevel) / kLeastDriveLevel);
  return static_cast<int>(std::ceil(1.5 * range / std::log1p(levels.CorrectionGain)));
}

void ControlDriveLevel(RandomContext& ctx) {
  auto& levels = ctx.state.levels;
  auto& run = ctx.state.run;
  HoldReferenceFloor(levels);
  SetCorrectionGain(levels, ctx.Params(13));

  // Taken before a start's first pass sets its level: that pass corrects the start level from a
  // block taken with no drive, as always.
  const bool stepped = run.DriveStarted == 1.0f && levels.BlockDriveLevel != levels.DriveLevel;
  if (run.DriveStarted == 0.0f) StoreStartLevel(levels);
  if (ctx.forms.Checked(kMnuTestControlManual)) {
    StoreManualLevel(levels);
  } else {
    CorrectAutomaticLevel(ctx, stepped);
  }

  if (ctx.Params(65) == 1.0f) {
    StoreLevel(levels, std::clamp(levels.DriveLevel, kLeastDriveLevel, kFullDriveLevel));
    if (run.Running == 0.0f) levels.DriveLevel = 0;
  }
  if (run.Running == 1.0f) run.DriveStarted = 1.0f;
}

namespace {

// The levels of a start's first `passes` servo passes when nothing answers the drive: the start
// level with its whole first correction, then each pass's whole correction again, within the
// attenuator's range; the largest of them. A rig that answers at all raises the level less.
std::int16_t HighestBlindStartLevel(RandomContext& ctx, int passes) {
  LevelsAndServo first = ctx.state.levels;
  HoldReferenceFloor(first);
  SetCorrectionGain(first, ctx.Params(13));
  first.PretestDb = PretestDbInForce(ctx);
  StoreStartLevel(first);
  const bool manual = ctx.forms.Checked(kMnuTestControlManual);
  if (!(first.TargetRms > 0.0f)) first.TargetRms = first.ReferenceGrms;
  std::int16_t highest = 0;
  for (int pass = 1; pass <= passes; ++pass) {
    if (manual) {
      StoreManualLevel(first);
    } else {
      CorrectLevel(first, 0.0f);
    }
    first.DriveLevel = std::clamp(first.DriveLevel, kLeastDriveLevel, kFullDriveLevel);
    highest = std::max(highest, first.DriveLevel);
  }
  return highest;
}

}  // namespace

std::int16_t FirstStartLevel(RandomContext& ctx) { return HighestBlindStartLevel(ctx, 1); }

std::int16_t OpeningStartLevel(RandomContext& ctx) { return HighestBlindStartLevel(ctx, 2); }

FirstDrive OpeningStartDrive(RandomContext& ctx) {
  return {static_cast<double>(OpeningStartLevel(ctx)), kFullDriveLevel,
          "the drive of a start's second loop on the profile in force, at its largest (as when nothing answers it)",
          "every start", kRunsAtCompBar};
}

void UpdateDerivedLevels(RandomContext& ctx) {
  auto& levels = ctx.state.levels;
  HoldReferenceFloor(levels);
  const int channel = levels.DisplayChannel;
  const int shown = (channel >= 2 && channel <= 16) ? channel : 1;
  levels.MeasuredGrms = levels.ChannelGrms(shown);
  levels.BlockGrms = levels.BlockChannelGrms(shown);
  if (levels.MeasuredGrms < 0.01f) levels.MeasuredGrms = 0.01f;
  const double measured = levels.MeasuredGrms, reference = levels.ReferenceGrms;
  levels.MeasuredVel = std::min(static_cast<float>(levels.ReferenceVel * measured / reference), 999.0f);
  levels.MeasuredDisp = std::min(static_cast<float>(levels.ReferenceDisp * measured / reference), 9999.0f);
  // Against the full scale the open-loop check reads: 0 dB at full drive.
  levels.GaugeDb = CompressionDb(levels.DriveLevel, kFullDriveLevel);
}

}  // namespace qor8
