#include "sine/engine/hardware.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "board/acquisition.h"
#include "board/card_use.h"
#include "board/channel_gains.h"
#include "board/daq_calls.h"
#include "board/open_boards.h"
#include "board/outboard_ports.h"
#include "common/number_format.h"
#include "sine/engine/loop_hold.h"
#include "sine/engine/reference_level.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {
namespace {

constexpr int kProfilePoints = 100;
constexpr std::int16_t kSinePortBCode = 3;

constexpr const char* kProfileCheckTitle = "Profile Check";

std::string Number(float value) { return std::isfinite(value) ? GeneralText(value) : std::string("no number"); }
std::string Hz(float f) { return Number(f) + " Hz"; }

// A finding of the profile check in a box that names the profile and the row it concerns (0:
// the profile as a whole) and says what the check does about it.
void Warn(SineContext& ctx, int row, const std::string& text) {
  std::string name = ctx.state.profile.ProfileFileName;
  name.erase(0, std::min(name.size(), name.find_first_not_of(" \\")));  // the panel's indent and folder mark
  if (name.empty()) name = "The profile";
  if (row > 0) name += ", row " + std::to_string(row);
  ctx.dialogs.MessageBox(name + ": " + text, kProfileCheckTitle, Buttons::Ok, Icon::None);
}

// The lower limit follows a first point above it, unless that would leave it outside what its
// prompt accepts or not below the upper limit: then it stays, its box says so, and shows only
// once (`keptShown`), since the first point stays above it on every row.
void CheckFirstPoint(SineContext& ctx, bool& keptShown) {
  ProfileValues& freq = ctx.state.profile.BreakpointFreq;
  float& lower = ctx.Params(kSineLowerLimit);
  if (freq(1) < lower) {
    Warn(ctx, 1, "The initial point (" + Hz(freq(1)) +
                     ") must be equal to or greater than the Lower Limit; it becomes " + Hz(lower) + ".");
    freq(1) = lower;
  }
  if (freq(1) > lower) {
    if (SweepLimitsAccepted(freq(1), ctx.Params(kSineUpperLimit))) {
      Warn(ctx, 1, "The initial point is greater than the Lower Limit: the Lower Limit will be changed to agree, from " +
                       Hz(lower) + " to " + Hz(freq(1)) + ".");
      lower = freq(1);
    } else if (!keptShown) {
      Warn(ctx, 1, "The initial point (" + Hz(freq(1)) +
                       ") is greater than the Lower Limit but not below the Upper Limit: the Lower Limit stays at " +
                       Hz(lower) + ".");
      keptShown = true;
    }
  }
}

void CheckSystemLimit(SineContext& ctx, int row) {
  const SineProfile& p = ctx.state.profile;
  const float kind = p.BreakpointKind(row), level = p.BreakpointLevel(row);
  const auto breach = [&](const char* what, float limit) {
    Warn(ctx, row, std::string("Test specified ") + what + " (" + Number(level) + ") > System " + what[0] +
                       " Limit (" + Number(limit) + "); the profile is kept as it is.");
  };
  if (kind == 1.0f && level > ctx.Params(kSineMaxDisplacement)) breach("Displacement", ctx.Params(kSineMaxDisplacement));
  if (kind == 2.0f && level > ctx.Params(kSineMaxVelocity)) breach("Velocity", ctx.Params(kSineMaxVelocity));
  if (kind == 3.0f && level > ctx.Params(kSineMaxAcceleration)) breach("Acceleration", ctx.Params(kSineMaxAcceleration));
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
  int endRow = 0;
  bool lowerKeptShown = false;
  for (int n = 1; n <= kProfilePoints; ++n) {
    CheckFirstPoint(ctx, lowerKeptShown);
    const float upper = ctx.Params(kSineUpperLimit);
    if (p.BreakpointFreq(n) > 0.0f && p.BreakpointFreq(n) > upper) {
      Warn(ctx, n, "Illegal Frequency (" + Hz(p.BreakpointFreq(n)) +
                       "); the last point must be less than or equal to the upper limit: it becomes " + Hz(upper) +
                       ".");
      p.BreakpointFreq(n) = upper;
    }
    if (p.BreakpointFreq(n) > p.BreakpointFreq(n - 1)) {
      end = p.BreakpointFreq(n);
      endRow = n;
    }
    CheckSystemLimit(ctx, n);
  }
  p.ProfileEndFrequency = end;
  float& upper = ctx.Params(kSineUpperLimit);
  if (end > 0.0f && end < upper) {
    if (SweepLimitsAccepted(ctx.Params(kSineLowerLimit), end)) {
      Warn(ctx, endRow, "The last point is less than the Upper Limit; the Upper Limit will be changed to agree, from " +
                            Hz(upper) + " to " + Hz(end) + ".");
      upper = end;
    } else {
      Warn(ctx, endRow, "The last point (" + Hz(end) +
                            ") is less than the Upper Limit but not above the Lower Limit: the Upper Limit stays at " +
                            Hz(upper) + ".");
    }
  }
  HoldSweepLimits(ctx.Params);  // what the check left, as a load holds it
  ctx.board.ExpectedPeakLevel = LargestDemandedAcceleration(ctx);
}

void StartHardware(SineContext& ctx) {
  // The scales stand at placeholders and the profile half checked until the cards are set up.
  const LoopHold hold(ctx);
  BoardContext board = ctx.Board();
  TakeChannelCountInForce(board);
  if (ctx.Params(kSineInterface) == 1.0f) {
    ConfigureAcquisition(ctx);
    ValidateProfile(ctx);
    if (!SelectGainsAndOpenBoards(board)) return;
    InitCards(board, ctx.state.drive.FrequencyWord);
  }
}

void WriteBoardStartupPort(SineContext& ctx) {
  if (ctx.state.run.DemoMode == 1.0f || ctx.Params(kSineInterface) != 1.0f) return;
  BoardState& b = ctx.board;
  BoardContext board = ctx.Board();
  b.PortBValue = kSinePortBCode;
  ForEachCardInUse(b, [&](std::int32_t card) { WritePort(board, card, kPortB, b.PortBValue); });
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
