/*
 * Turns menu choices and prompted numbers into entries of ctx.Params, then brings what depends on
 * them up to date. A prompt that yields no number changes nothing, and a number outside the
 * checked range is refused with a box. Duration and sampling rate are tied both ways: storing a
 * duration selects a rate, and a rate is taken only if the duration in force suits it. Shape, rate
 * and compensation level end in ApplyProfile, which clears an earlier equalization, while polarity
 * only regenerates the pulse and so keeps it.
 */
#include "shock/ui/setup_menu.h"

#include <array>
#include <cmath>
#include <string>

#include "board/channel_gains.h"
#include "common/checked.h"
#include "common/number_format.h"
#include "common/ui/menu_patterns.h"
#include "shock/engine/pulse_synthesis.h"
#include "shock/engine/shock_board.h"
#include "shock/engine/shock_ports.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"

namespace qor8 {
namespace {

constexpr const char* kTitle = "Setup Shock Pulse";
constexpr const char* kOutOfBounds = " Out Of Bounds";

// Shape code k is item k - 1. Custom stands ninth so that choosing one of the shapes 1 to 8 clears
// its mark too.
constexpr std::array<std::string_view, 9> kShapeItems{
    "mnuShockShapeHalfsine", "mnuShockShapeTPSaw", "mnuShockShapeIPSaw",
    "mnuShockShapeTriangle", "mnuShockShapeTrap",  "mnuShockShapeQuarter",
    "mnuShockShapeCusp",     "mnuShockShapeSineBurst", "mnuShockShapeCustom"};

constexpr const char* kLongRateNote =
    " Long duration pulses require Sampling Rates of 2.56 Khz or less; the rate has been changed.";
constexpr const char* kShortRateNote =
    " Short duration pulses require Sampling Rates of 10.24 Khz; the rate has been changed.";
constexpr const char* kBelowOneNote = " System performance is not specified below 1 msec.";
constexpr const char* kLowFrequencyNote =
    " Shaker system low-frequency performance may affect test results above 20 msec.";

void Note(ShockContext& ctx, const std::string& text, const char* title = "") {
  ctx.dialogs.MessageBox(text, title, Buttons::Ok, Icon::None);
}

// The duration must be stored first, because the rate selection gets it from ctx. A duration of 20
// ms, for example, moves the rate to code 2.
void StoreDuration(ShockContext& ctx, double ms) {
  ctx.Params(kParamDurationMs) = static_cast<float>(ms);
  SelectSampleRateForDuration(ctx);
}

}  // namespace

// A pulse of d ms has d x 1.28 x multiplier samples, and five times that must fit in 1024. At
// multiplier 8 (10.24 kHz) this gives 1024 / 51.2 = 20 ms, at multiplier 1 it gives 160 ms.
float LongestDurationMs(float rateMultiplier) {
  return 1024.0f / (5.0f * 1.28f * rateMultiplier);
}

void ShockShapeClick(ShockContext& ctx, int shape) {
  for (int k = 1; k <= 9; ++k) ctx.forms.SetChecked(kShapeItems[static_cast<std::size_t>(k - 1)], k == shape);
  ctx.Params(kParamShape) = static_cast<float>(shape);
  if (shape == 4) StartHardware(ctx);
  ApplyProfile(ctx);
}

void ShockAmplitudeClick(ShockContext& ctx) {
  // Units code 1 alone is metric; codes 0 and 2 both prompt in G.
  const bool metric = ctx.Params(kParamUnits) == 1;
  const auto value = AskNumber(ctx.dialogs,
                               metric ? "Enter Shock Pulse Amplitude in M/Sec^2"
                                      : "Enter Shock Pulse Amplitude in G-peak",
                               kTitle, ctx.Params(kParamAmplitude));
  if (!value) return;
  // The limit is compared in the units of the prompt, without conversion, so 0.49 is refused in
  // either.
  if (*value < 0.5) {
    Note(ctx, " The Number must be between 0.5 and 200.", kOutOfBounds);
    // A refusal keeps the old amplitude but still selects the channel gains again, then computes
    // the scales on the same board context.
    BoardContext board = ctx.Board();
    SelectChannelGains(board);
    ComputeChannelScales(board);
    return;
  }
  ctx.Params(kParamAmplitude) = CSng(*value);
  ShowTestLevel(ctx);
}

void ShockDurationTimeClick(ShockContext& ctx) {
  const auto ms = AskNumber(ctx.dialogs, "Shock Pulse Duration In Msec.", kTitle,
                            HeldParam(ctx.Params, kParamDurationMs));
  if (!ms) return;
  const double d = *ms;
  // These checks are independent, not a chain: 0.8 shows two notes, and 150 shows the range box
  // followed by two notes. Only the last line decides whether the value is stored.
  if (d < 0.5 || d > 100) Note(ctx, " The Number must be between 0.5 and 100.", kOutOfBounds);
  if (d > 20) Note(ctx, std::string(kLongRateNote) + " Slower repition tates may also be required.");
  if (d < 5) Note(ctx, kShortRateNote);
  if (d < 1) Note(ctx, kBelowOneNote);
  if (d >= 20) Note(ctx, kLowFrequencyNote);
  if (d >= 0.5 && d <= 100) StoreDuration(ctx, d);
}

// The duration is half a period, so ms = 500 / Hz and 25 Hz is 20 ms. The comparisons therefore
// run opposite to those of the time prompt: f < 25 here matches d > 20 there.
void ShockDurationFreqClick(ShockContext& ctx) {
  // The duration in force, held within 0.5 to 100 ms, as a frequency.
  const float present = HeldParam(ctx.Params, kParamDurationMs);
  // Because the duration is held to at least 0.5 ms, a stored 0 proposes 1000 Hz instead of
  // dividing by zero.
  const auto shown = AskNumber(ctx.dialogs, "Shock Pulse Duration Entered In Hertz", kTitle, 500.0f / present);
  if (!shown) return;
  const double f = *shown;
  if (f < 5 || f > 1000) Note(ctx, " The Number must be between 5 and 1000.", kOutOfBounds);
  if (f < 25) Note(ctx, std::string(kLongRateNote) + "Lower Repetition Rates may also be required.");
  if (f > 100) Note(ctx, kShortRateNote);
  if (f > 500) Note(ctx, kBelowOneNote);
  if (f <= 25) Note(ctx, kLowFrequencyNote);
  if (f >= 5 && f <= 1000) StoreDuration(ctx, 500.0 / f);
}

void ShockPolarityClick(ShockContext& ctx, int polarity) {
  CheckOnly(ctx.forms, {"mnuShockPolarityPos", "mnuShockPolarityNeg"},
            polarity == 1 ? "mnuShockPolarityPos" : "mnuShockPolarityNeg");
  ctx.Params(kParamPolarity) = static_cast<float>(polarity);
  // ApplyProfile is left out on purpose of keeping the equalization: a change of polarity does not
  // clear it.
  GenerateShockPulse(ctx.state.tables, ctx.Params);
}

void ShockRepetitionClick(ShockContext& ctx, int mode) {
  CheckOnly(ctx.forms, {"mnuShockRepSingle", "mnuShockRepRep"},
            mode == 1 ? "mnuShockRepSingle" : "mnuShockRepRep");
  ctx.Params(kParamRepetitionMode) = static_cast<float>(mode);
}

void ShockSampleClick(ShockContext& ctx, int code) {
  const float multiplier = RateMultiplierForCode(static_cast<float>(code));
  const float longest = LongestDurationMs(multiplier);
  // Both refusals come before anything is written, so a refused rate leaves mark, parameter and
  // board alone. A duration equal to the longest is taken: 20 ms passes at code 4.
  if (HeldParam(ctx.Params, kParamDurationMs) > longest) {
    Note(ctx,
         " Pulse durations above" + GeneralText(longest) +
             " msec. need a lower Sampling Rate; the rate has not been changed.",
         kOutOfBounds);
    return;
  }
  const float durationMs = HeldParam(ctx.Params, kParamDurationMs);
  const int least = LeastRateCodeForDuration(durationMs);
  if (code < least) {
    // The duration prompt's rule the other way: a pulse keeps at least the rate that prompt gives it.
    Note(ctx,
         " Pulses of " + GeneralText(durationMs) + " msec. require Sampling Rates of " +
             GeneralText(1.28f * RateMultiplierForCode(static_cast<float>(least))) +
             " Khz or more; the rate has not been changed.",
         kOutOfBounds);
    return;
  }
  // Mark, parameter, table multiplier and board rate must agree, so all four are set before the
  // profile is applied.
  for (int k = 1; k <= 4; ++k) ctx.forms.SetChecked(kSampleRateItems[k - 1], k == code);
  ctx.Params(kParamRateCode) = static_cast<float>(code);
  ctx.state.tables.RateMultiplier = multiplier;
  ctx.board.SampleRate = 1280.0f * multiplier;
  ApplyProfile(ctx);
}

void ShockCompensationModeClick(ShockContext& ctx, bool manual) {
  CheckOnly(ctx.forms, {"mnuShockCompAuto", "mnuShockCompManual"},
            manual ? "mnuShockCompManual" : "mnuShockCompAuto");
  // These are references into ctx.Params, so the assignments below store the levels directly.
  float& pre = ctx.Params(kParamPreCompensation);
  float& post = ctx.Params(kParamPostCompensation);
  ctx.Params(kParamCompensationMode) = manual ? 1.0f : 0.0f;
  // Automatic puts both levels at 13. Manual keeps a level of 1 or more and replaces only a
  // smaller one, so 0.5 becomes 13 and 20 stays.
  if (!manual || pre < 1) pre = 13;
  if (!manual || post < 1) post = 13;
  GenerateShockPulse(ctx.state.tables, ctx.Params);
}

void ShockCompensationLevelClick(ShockContext& ctx, bool post) {
  const std::string prompt = std::string("Shock Pulse ") + (post ? "Post" : "Pre") +
                             "-compensation Pulse In %; the default value is 16.7.";
  // The proposal is the ratio held in the tables, as a percentage, so it follows the shape: a
  // trapezoid proposes 23.58.
  const auto value =
      AskNumber(ctx.dialogs, prompt, kTitle, ctx.state.tables.CompensationRatio * 100.0f);
  if (!value) return;
  if (*value < 1 || *value > 25) {
    Note(ctx, " The Number must be between 1 and 25; the default value is 16.7.", kOutOfBounds);
    return;
  }
  ctx.Params(post ? kParamPostCompensation : kParamPreCompensation) = CSng(*value);
  // The new level must be in ctx.Params by now, since the pulse is generated from it.
  GenerateShockPulse(ctx.state.tables, ctx.Params);
  ApplyProfile(ctx);
}

}  // namespace qor8
