#include "shock/engine/pulse_firing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "board/board_error.h"
#include "board/card_use.h"
#include "board/channel_gains.h"
#include "board/drive_headroom.h"
#include "board/drive_safety.h"
#include "board/outboard_ports.h"
#include "shock/engine/shock_board.h"
#include "shock/engine/shock_settings.h"

namespace qor8 {
namespace {

constexpr int kPulseScans = 1024;
constexpr int kSlaveShift = 120;  // 15 scans of 8 channels

bool PciCard(const ShockContext& ctx) { return ctx.Params(kParamInterface) == 1.0f; }
bool Demo(const ShockContext& ctx) { return ctx.state.run.DemoMode == 1.0f; }

std::int16_t Saturated(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int16_t>(std::nearbyint(std::clamp(value, -32767.0, 32767.0)));
}

// The demo rig: a shaker whose response is proportional to the drive word, as a real rig's, read
// by channel 1 as set up, so its counts follow the channel's gain and scale and the g it measures
// do not. Its strength: word 150 (the built-in 15 g pulse at unity system gain), read at gain 8
// and 10 mV/g, gives 40 counts per unit of the reference pulse, 3200 at its peak.
constexpr double kDemoWordOfTheUnitResponse = 150.0;
constexpr double kDemoCountsPerGOfTheUnitResponse = 8.0 * kCountsPerMillivolt * 10.0;

// The word a pulse asks for before Max. Drive Level and full drive hold it back: Automatic
// mode (PCI card) PulseLevelFactor x 10 x TestLevel x SystemGain (full drive once
// PulseLevelFactor x TestLevel x SystemGain reaches 2000), Manual mode ManualLevel x 100,
// otherwise the word kept. `asked` is the word before that full-drive rule.
struct AskedWord {
  double asked, level;
  bool automatic;
};

// Automatic mode's word of a pulse at `levelFactor` of the test level.
AskedWord AutomaticWord(const ShockContext& ctx, float levelFactor) {
  const float testLevel = ctx.state.pulse.TestLevel;
  const float systemGain = ctx.Params(kParamSystemGain);
  const float x = levelFactor * testLevel * systemGain;
  const double asked = std::nearbyint(static_cast<double>(levelFactor * 10.0f * testLevel * systemGain));
  return {asked, x >= 2000.0f ? kFullDriveWord : asked, true};
}

double ManualWord(const ShockContext& ctx) {
  return std::nearbyint(static_cast<double>(ctx.state.run.ManualLevel) * 100.0);
}

AskedWord AskedDriveWord(const ShockContext& ctx) {
  const PulseMeasurement& p = ctx.state.pulse;
  const float mode = ctx.Params(kParamControlMode);
  if (mode == 0.0f && PciCard(ctx)) return AutomaticWord(ctx, ctx.state.run.PulseLevelFactor);
  if (mode == 1.0f) return {ManualWord(ctx), ManualWord(ctx), false};
  return {p.DriveLevel, p.DriveLevel, false};
}

// Max. Drive Level (P(27) x 400) and full drive, the most a word may stand at on the card.
double DriveCap(const ShockContext& ctx) {
  return std::min(kFullDriveWord,
                  std::max(0.0, static_cast<double>(std::nearbyint(HeldParam(ctx.Params, kParamMaxDriveVolts) * 400.0f))));
}

double HeldWord(const ShockContext& ctx, double level) {
  return std::isnan(level) ? 0.0 : std::clamp(level, 0.0, DriveCap(ctx));
}

// Channels 1 to 8 simulated from the reference at the word the pulse asks for, whatever set it
// (test level, pretest or full level, system gain, Manual level), with +/-5 counts of noise. The
// demo has no amplifier to protect, so nothing holds its drive back (as before the rig followed
// the word): every level the set-up takes is reached.
void SimulateResponse(ShockContext& ctx) {
  const ShockEngineState& s = ctx.state;
  const double counts = 40.0 * (s.pulse.AnsweredWord / kDemoWordOfTheUnitResponse) *
                        (static_cast<double>(ctx.board.ChannelScale(1)) / kDemoCountsPerGOfTheUnitResponse);
  for (int i = 0; i < kPulseScans; ++i) {
    const float r = ctx.random.Next();
    const std::int16_t v = Saturated(counts * s.tables.ReferencePulse(i) + 10.0 * r - 5.0);
    for (int c = 0; c < 8; ++c) ctx.state.pulse.ScanData(8 * i + c) = v;
  }
}

// Output 0 plays the drive table as offset-binary words (128 gives the midpoint 32768);
// output 1 plays 32767.
void FillOutputBuffers(ShockContext& ctx) {
  for (int i = 0; i < kPulseScans; ++i) {
    const int word = (ctx.state.tables.DriveTable(i) - 128) * 256 + 32768;
    ctx.board.OutputBuffer(i) = static_cast<std::int16_t>(static_cast<std::uint16_t>(word));
    ctx.state.pulse.OutputBuffer2(i) = 32767;
  }
}

void CopyBlocks(ShockContext& ctx) {
  PulseMeasurement& p = ctx.state.pulse;
  for (int i = 0; i <= 8 * 1023; ++i) p.ScanData(i) = ctx.board.AdcBuffer(i);
  for (int i = kSlaveShift; i <= 8 * 1023; ++i) p.ScanDataSlave(i) = p.AdcBufferSlave(i - kSlaveShift);
}

// Largest |sample| of channel 1 (a sample of -32768 is stored back as -32767).
int ChannelOnePeak(ScanBlock& scans) {
  int peak = 0;
  for (int i = 0; i <= 8 * 1023; i += 8) {
    if (scans(i) == -32768) scans(i) = -32767;
    peak = std::max(peak, std::abs(static_cast<int>(scans(i))));
  }
  return peak;
}

void MeasurePeak(ShockContext& ctx) {
  PulseMeasurement& p = ctx.state.pulse;
  p.MeasuredPeak = 0;
  const int peak = ChannelOnePeak(p.ScanData);
  p.InputOverloaded = peak >= kInputFullScale;
  p.AdcZeroOffset = 0;
  ctx.state.run.ShockCount += 1;
  const float calibrated = static_cast<float>(peak - p.AdcZeroOffset) * ctx.state.profile.CalibrationFactors(33);
  if (!PciCard(ctx)) return;
  const float measured = calibrated / ctx.board.ChannelScale(1);
  p.MeasuredPeak = measured >= 0.1f ? measured : 0.1f;  // also when the scale gives no number
}

}  // namespace

bool FireShockPulse(ShockContext& ctx) {
  const MeasuredPulseScope measured(ctx);
  if (PciCard(ctx)) {
    if (!Demo(ctx)) FillOutputBuffers(ctx);
    ComputeDriveLevel(ctx);
    // No drive word reaches a card whose current sources may not be as the menu shows (in demo
    // mode no card is driven: the gate lets it pass).
    BoardContext board = ctx.Board();
    if (CurrentSourcesReadyToDrive(board) == DriveReadiness::kRefused) return false;
    // A drive word the card may not hold, or a block not read, measures nothing.
    if (!SendDriveLevel(ctx)) return false;
    if (Demo(ctx)) {
      SimulateResponse(ctx);  // the rig answers the word just computed
    } else {
      if (!FireOnCards(ctx)) return false;
      CopyBlocks(ctx);
    }
  }
  MeasurePeak(ctx);
  return true;
}

void ComputeDriveLevel(ShockContext& ctx) {
  PulseMeasurement& p = ctx.state.pulse;
  const AskedWord w = AskedDriveWord(ctx);
  const double cap = DriveCap(ctx);
  p.DriveLevel = HeldWord(ctx, w.level);
  // What the servo and the operator learn of this word: held back, or the gain's own. The demo
  // rig answers the word asked for: nothing is held there, but a Manual or kept word is no more
  // the gain's than on the card.
  p.DriveHeld = !Demo(ctx) && w.asked > cap;
  p.DriveFromGain = w.automatic && w.asked >= 0.0 && (Demo(ctx) || w.asked <= cap);
  p.AnsweredWord = Demo(ctx) ? (std::isfinite(w.asked) ? std::max(w.asked, 0.0) : 0.0) : p.DriveLevel;
}

double ManualDriveWord(const ShockContext& ctx) { return HeldWord(ctx, ManualWord(ctx)); }

double FullLevelDriveWord(const ShockContext& ctx) { return HeldWord(ctx, AutomaticWord(ctx, 1.0f).level); }

double LeastPeakOfTheWord(const ShockContext& ctx) {
  const double gain = ctx.state.run.EqualizedFlag == 1.0f ? ctx.Params(kParamSystemGain) : kHighestEqualizationGain;
  if (!(gain > 0.0) || !std::isfinite(gain)) return 0.0;
  return ctx.state.pulse.AnsweredWord / (10.0 * gain);
}

bool SendDriveLevel(ShockContext& ctx) {
  if (!PciCard(ctx)) return true;
  BoardState& b = ctx.board;
  if (ctx.state.busy.MeasuredPulse) {
    if (Demo(ctx)) return true;
    b.DacWordA = static_cast<std::int16_t>(ctx.state.pulse.DriveLevel);
  } else {
    // Outside a pulse the register stands at 0, in demo mode too while a card is open and a
    // word may stand on it (demo mode chosen during a run leaves the run's word behind).
    const bool wordStands = b.DacWordA != 0 || b.DacWordB != 0;
    if (DrivingCard(b) < 0 || (Demo(ctx) && !wordStands)) return true;
    b.DacWordA = 0;
  }
  b.DacWordB = 0;
  BoardContext board = ctx.Board();
  // Outside a pulse the drive-0 step, which says and sends again a zero the card refuses; a
  // pulse's word, whatever it is, must be known to be on the card before the pulse fires.
  if (!ctx.state.busy.MeasuredPulse) return ZeroDrive(board);
  return RunBoardStep(board, [&] { WriteDriveRegister(board, DrivingCard(b), b.DacWordA, b.DacWordB); });
}

}  // namespace qor8
