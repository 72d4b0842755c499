#include "sine/engine/hardware.h"

#include <algorithm>
#include <optional>

#include "board/acquisition.h"
#include "board/channel_gains.h"
#include "board/daq_calls.h"
#include "board/open_boards.h"
#include "board/outboard_ports.h"
#include "sine/engine/loop_hold.h"
#include "sine/engine/reference_level.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {
namespace {

constexpr int kProfilePoints = 100;
constexpr std::int16_t kSinePortBCode = 3;

// A limit that cannot follow the profile: the band between the limits must stay.
constexpr const char* kLowerLimitStays =
    "The initial point is greater than the Lower Limit but not below the Upper Limit: "
    "the Lower Limit stays as it is.";
constexpr const char* kUpperLimitStays =
    "The last point is less than the Upper Limit but not above the Lower Limit: the Upper Limit stays as it is.";

void Warn(SineContext& ctx, const char* text) { ctx.dialogs.MessageBox(text, {}, Buttons::Ok, Icon::None); }

// The lower limit follows a first point above it, unless that would leave it outside what its
// prompt accepts or not below the upper limit: then it stays, its box says so, and shows only
// once (`keptShown`), since the first point stays above it on every row.
void CheckFirstPoint(SineContext& ctx, bool& keptShown) {
  ProfileValues& freq = ctx.state.profile.BreakpointFreq;
  float& lower = ctx.Params(kSineLowerLimit);
  if (freq(1) < lower) {
    Warn(ctx, "The initial point must be equal to or greater than the Lower Limit.");
    freq(1) = lower;
  }
  if (freq(1) > lower) {
    if (SweepLimitsAccepted(freq(1), ctx.Params(kSineUpperLimit))) {
      Warn(ctx, "The initial point is greater than the Lower Limit: the Lower Limit will be changed to agree.");
      lower = freq(1);
    } else if (!keptShown) {
      Warn(ctx, kLowerLimitStays);
      keptShown = true;
    }
  }
}

void CheckSystemLimit(SineContext& ctx, int row) {
  const SineProfile& p = ctx.state.profile;
  const float kind = p.BreakpointKind(row), level = p.BreakpointLevel(row);
  if (kind == 1.0f && level > ctx.Params(kSineMaxDisplacement)) {
    Warn(ctx, " Test specified Displacement > System D Limit ");
  }
  if (kind == 2.0f && level > ctx.Params(kSineMaxVelocity)) Warn(ctx, " Test specified Velocity > System V Limit ");
  if (kind == 3.0f && level > ctx.Params(kSineMaxAcceleration)) {
    Warn(ctx, " Test specified Acceleration > System A Limit ");
  }
}

// The largest acceleration any segment demands between the sweep limits: each segment at
// the ends of its part within them (the levels rise or fall monotonically along a segment),
// and the segment that applies at the upper limit.
float LargestDemandedAcceleration(SineContext& ctx) {
  const SineProfile& p = ctx.state.profile;
  const float lower = ctx.Params(kSineLowerLimit), upper = ctx.Params(kSineUpperLimit);
  const float units = ctx.Params(kSineUnits);
  float largest = 0;
  auto consider = [&](std::optional<float> g) {
    if (g) largest = std::max(largest, *g);
  };
  for (int i = 1; i < kProfilePoints; ++i) {
    const float from = std::max(p.BreakpointFreq(i), lower), to = std::min(p.BreakpointFreq(i + 1), upper);
    if (!(p.BreakpointFreq(i + 1) > p.BreakpointFreq(i)) || from > to) continue;
    consider(SegmentAcceleration(p, i, from, units));
    consider(SegmentAcceleration(p, i, to, units));
  }
  float kind = 0;
  consider(ProfileLevelAt(p, upper, upper, units, kind));
  return largest;
}

}  // namespace

void ConfigureAcquisition(SineContext& ctx) {
  BoardContext board = ctx.Board();
  ConfigureAcquisition(board, kSineAcquisition);
  ctx.state.drive.WordsCleared = true;
}

void ValidateProfile(SineContext& ctx) {
  SineProfile& p = ctx.state.profile;
  float end = 0;
  bool lowerKeptShown = false;
  for (int n = 1; n <= kProfilePoints; ++n) {
    CheckFirstPoint(ctx, lowerKeptShown);
    const float upper = ctx.Params(kSineUpperLimit);
    if (p.BreakpointFreq(n) > 0.0f && p.BreakpointFreq(n) > upper) {
      Warn(ctx, "Illegal Frequency; the last point must be less than or equal to the upper limit.");
      p.BreakpointFreq(n) = upper;
    }
    if (p.BreakpointFreq(n) > p.BreakpointFreq(n - 1)) end = p.BreakpointFreq(n);
    CheckSystemLimit(ctx, n);
  }
  p.ProfileEndFrequency = end;
  if (end > 0.0f && end < ctx.Params(kSineUpperLimit)) {
    if (SweepLimitsAccepted(ctx.Params(kSineLowerLimit), end)) {
      Warn(ctx, "The last point is less than the Upper Limit; the Upper Limit will be changed to agree.");
      ctx.Params(kSineUpperLimit) = end;
    } else {
      Warn(ctx, kUpperLimitStays);
    }
  }
  HoldSweepLimits(ctx.Params);  // what the check left, as a load holds it
  ctx.board.ExpectedPeakLevel = LargestDemandedAcceleration(ctx);
}

void StartHardware(SineContext& ctx) {
  // The scales stand at placeholders and the profile half checked until the cards are set up.
  const LoopHold hold(ctx);
  BoardState& b = ctx.board;
  BoardContext board = ctx.Board();
  if (ctx.Params(kSineInterface) == 1.0f) {
    ConfigureAcquisition(ctx);
    ValidateProfile(ctx);
    if (!SelectGainsAndOpenBoards(board)) return;
    b.BoardHandle = b.MasterHandle;
    InitBoard(board, ctx.state.drive.FrequencyWord);
    if (ctx.Params(kSineActiveChannels) == 2.0f) {
      b.SlaveBoardFlag = 1;
      b.BoardHandle = b.SlaveHandle;
      InitBoard(board, ctx.state.drive.FrequencyWord);
      b.BoardHandle = b.MasterHandle;
    }
  }
  ctx.forms.ShowActiveChannelMenus();
}

void WriteBoardStartupPort(SineContext& ctx) {
  if (ctx.state.run.DemoMode == 1.0f || ctx.Params(kSineInterface) != 1.0f) return;
  BoardState& b = ctx.board;
  BoardContext board = ctx.Board();
  b.PortBValue = kSinePortBCode;
  WritePort(board, kPortB, b.PortBValue);
  if (b.SlaveBoardFlag == 1) {
    b.BoardHandle = b.SlaveHandle;
    WritePort(board, kPortB, b.PortBValue);
    b.BoardHandle = b.MasterHandle;
  }
}

void CloseBoard(SineContext& ctx) {
  BoardState& b = ctx.board;
  try {
    DaqSetOptionChecked(b, b.BoardHandle, 1, 1, 16387, 0.0f);
    DaqDacWaveDisarmChecked(b, b.BoardHandle, 0);
    DaqAdcDisarmChecked(b, b.BoardHandle);
    DaqAdcTransferStopChecked(b, b.BoardHandle);
    if (b.BoardHandle != -1) DaqCloseChecked(b, b.BoardHandle);
  } catch (const RunTimeError&) {
    // The program ends either way.
  }
  b.BoardHandle = -1;
}

}  // namespace qor8
