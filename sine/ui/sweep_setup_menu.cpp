/*
 * Handles the clicks of a sweep setup menu: each handler asks for a number or takes a chosen code,
 * checks it and writes it straight into the context's parameters or the profile's breakpoint
 * tables. The sweep and resonance limits share one path, PromptWithCaution, which asks a
 * FrequencyRange for a refusal and stores only an accepted answer. Simpler settings hand their
 * bounds to PromptSetting. Sweep type, rate and time depend on each other: the type decides the
 * unit of the one stored rate, and a time typed for types 1 and 2 is turned into that rate, while
 * type 3 keeps its own period.
 */
#include "sine/ui/sweep_setup_menu.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "common/checked.h"
#include "common/ui/menu_patterns.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {
namespace {

constexpr const char* kSweepTitle = "Setup Sweep Parameters";
constexpr const char* kOutOfBounds = "Out Of Bounds";
// Slots in ctx.Params. The rate slot has no unit of its own; the type slot gives it one.
constexpr int kSweepType = 3, kSweepRate = 4, kSweepCount = 5, kMilInterval = 7, kDwellCount = 110;
// 1 / ln 2, rounded: turns a natural logarithm into octaves, so 5 to 5000 Hz is 1.443 * ln(1000) =
// 9.968 octaves.
constexpr double kOctavesPerLn = 1.443;
// Floor for a typed rate, for a rate worked out from a time, and for the type 3 period in minutes.
constexpr double kSmallestRate = 0.01;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

constexpr const char* kBelowFirstPoint = "WARNING the number is less than the first point in the profile.";
constexpr const char* kAboveLastPoint = "WARNING: the Upper Limit is greater than the last point in the profile.";
constexpr const char* kAtMost10000 = "The Number must be less than or equal to 10,000.";
constexpr const char* kBelowUpperLimit = "The Number must be less than the Upper Limit";
constexpr const char* kAboveLowerLimit = "The Number must be greater than the Lower Limit";

void Show(Dialogs& dialogs, const std::string& text, const char* title) {
  dialogs.MessageBox(text, title, Buttons::Ok, Icon::None);
}

// The range a frequency prompt accepts, inclusive, and the refusal text for each side of it;
// a sweep limit also stays short of the other limit (exclusive), which it may not reach.
struct FrequencyRange {
  double low, high;
  const char* belowText;
  const char* aboveText;
  // The infinite defaults switch the check against the other limit off for a range that does not
  // set it.
  double otherLow = -kInfinity, otherHigh = kInfinity;
  const char* belowOtherText = nullptr;
  const char* aboveOtherText = nullptr;

  // The refusal for `value` (nullptr for a silent one), or none when it is accepted.
  std::optional<const char*> Refusal(double value) const {
    // The fixed band is tested before the other limit, so a value beyond both gets a single text:
    // an upper limit of 0.5 with the lower at 5 is told "1.0 or greater".
    if (value < low) return belowText;
    if (value > high) return aboveText;
    if (value <= otherLow) return belowOtherText;
    if (value >= otherHigh) return aboveOtherText;
    return std::nullopt;
  }
};

constexpr FrequencyRange kSweepLimitRange{1, 10000, "The Number must be 1.0 or greater.", kAtMost10000};

// A prompt whose answer may also earn a warning: the refusal box of the side the answer lies
// beyond first (when refused), then the "CAUTION" box (when `caution` holds, refused or not),
// then the value stored when accepted.
void PromptWithCaution(Dialogs& dialogs, const char* prompt, const FrequencyRange& range, float& target,
                       const std::function<bool(double)>& caution, const char* cautionText) {
  const auto value = AskNumber(dialogs, prompt, kSweepTitle, target);
  if (!value) return;
  const auto refusal = range.Refusal(*value);
  // Two levels: an empty outer optional means accepted, while a null text inside it means refused
  // without a box.
  if (refusal && *refusal != nullptr) Show(dialogs, *refusal, kOutOfBounds);
  if (caution(*value)) Show(dialogs, cautionText, "CAUTION");
  if (!refusal) target = CSng(*value);
}

// k counts from 0 and the operator's numbering from 1, so k = 9 reads "#10".
std::string DwellPrompt(const char* before, int k, const char* after) {
  return before + std::to_string(k + 1) + after;
}

// The rate a sweep of `minutesOrSeconds` gives for the present type and limits, or none.
std::optional<double> RateOfTime(const ParamsArray& P, double t) {
  // Rate times time equals the span, so the same division also turns a rate into its time;
  // SweepTimeClick uses it both ways.
  const double lower = P(kSineLowerLimit), upper = P(kSineUpperLimit);
  if (P(kSweepType) == 1.0f) {
    // The logarithm of the ratio needs both limits above zero.
    if (!(lower > 0 && upper > 0) || t == 0) return std::nullopt;
    return kOctavesPerLn * std::log(upper / lower) / t;
  }
  // Every type but 1 lands here as linear, in Hz per second; SweepTimeClick keeps type 3 away.
  if (t == 0) return std::nullopt;
  return (upper - lower) / t;
}

}  // namespace

void SweepLowerLimitClick(SineContext& ctx) {
  const float first = ctx.state.profile.BreakpointFreq(1);
  // A lower limit at or above the upper one would end the sweep at once.
  FrequencyRange range = kSweepLimitRange;
  // Exclusive: with the upper limit at 2000, 1999 is taken and 2000 refused.
  range.otherHigh = ctx.Params(kSineUpperLimit);
  range.aboveOtherText = kBelowUpperLimit;
  PromptWithCaution(ctx.dialogs, "Enter the Lower Frequency Limit in Hz.", range, ctx.Params(kSineLowerLimit),
                    [first](double v) { return v < first; }, kBelowFirstPoint);
}

void SweepUpperLimitClick(SineContext& ctx) {
  const float last = ctx.state.profile.ProfileEndFrequency;
  FrequencyRange range = kSweepLimitRange;
  range.otherLow = ctx.Params(kSineLowerLimit);
  range.belowOtherText = kAboveLowerLimit;
  PromptWithCaution(ctx.dialogs, "Enter the Upper Frequency Limit in Hz.", range, ctx.Params(kSineUpperLimit),
                    [last](double v) { return v > last; }, kAboveLastPoint);
}

// `type` must be 1 to 3, as type - 1 picks the menu item and at() throws beyond the array. The
// stored rate is not converted: 25 octaves a minute becomes 25 Hz a second.
void SweepTypeClick(SineContext& ctx, int type) {
  ctx.Params(kSweepType) = static_cast<float>(type);
  static constexpr std::array<std::string_view, 3> kItems{"mnuSweepTypeLog", "mnuSweepTypeLinear",
                                                          "mnuSweepTypeMIL167"};
  CheckOnly(ctx.forms, {kItems[0], kItems[1], kItems[2]}, kItems.at(static_cast<std::size_t>(type - 1)));
}

void SweepRateClick(SineContext& ctx) {
  const float type = ctx.Params(kSweepType);
  std::string prompt =
      "Enter the sweep rate in Octaves/minute. Octaves can be calculated with the formula Oct = 1.443*Ln(UL/LL) "
      "or 3.322 Log(UL/LL), where UL is the Upper Limit and LL is the lower limit. The Rate is then the number of "
      "octaves divided by the time T desired for a sweep up or down in minutes";
  if (type == 2.0f) {
    prompt = "Enter the sweep rate in Hertz/second. The Rate is the span from the Lower Limit to the Upper Limit "
             "in Hertz divided by the time T desired for a sweep up or down in seconds";
  } else if (type == 3.0f) {
    prompt = "Enter the sweep frequency step in Hertz/X minutes here; enter the dwell period X in the SWEEP "
             "SETUP|RATE|TIME menu";
  }
  // No refusal box is passed, so a rate under 0.01 leaves the old one without a word.
  PromptSetting(ctx.dialogs, {prompt, kSweepTitle, NumberBounds::AtLeast(kSmallestRate), std::nullopt},
                ctx.Params(kSweepRate));
}

void SweepTimeClick(SineContext& ctx) {
  ParamsArray& P = ctx.Params;
  const float type = P(kSweepType);
  // Type 3 stores the typed period as it is; the rate slot, its frequency step, stays untouched.
  if (type == 3.0f) {
    PromptSetting(ctx.dialogs,
                  {"Enter the sweep dwell period in Minutes here; enter the sweep frequency step in the SWEEP "
                   "RATE|RATE|RATE menu",
                   kSweepTitle, NumberBounds::AtLeast(kSmallestRate), std::nullopt},
                  P(kMilInterval));
    return;
  }
  if (type != 1.0f && type != 2.0f) return;
  const bool log = type == 1.0f;
  // The time the present rate takes, shown only when it can be computed.
  const std::optional<double> present =
      P(kSweepRate) > 0 && P(kSineLowerLimit) > 0 && P(kSineUpperLimit) > 0 ? RateOfTime(P, P(kSweepRate)) : std::nullopt;
  // 0 is offered when the present time is unknown. A linear sweep from 5 to 2005 Hz at 10 Hz a
  // second offers 200.
  const auto time = AskNumber(ctx.dialogs,
                              log ? "Enter the time T desired for a sweep up or down in minutes."
                                  : "Enter the time desired for a sweep up or down in seconds.",
                              kSweepTitle, present ? CSng(*present) : 0.0f);
  if (!time) return;
  // Also catches zero and negative times, so the division below never meets t = 0.
  if (*time < 0.1) {
    Show(ctx.dialogs, "The time must be 0.1 or greater; the rate stays as it was.", kOutOfBounds);
    return;
  }
  const std::optional<double> rate = RateOfTime(P, *time);
  // From 5 to 6 Hz in 1000 seconds gives 0.001, which is refused.
  if (rate && *rate < kSmallestRate) {
    Show(ctx.dialogs,
         std::string("A sweep that long is slower than the least rate, 0.01 ") +
             (log ? "Octaves/minute" : "Hertz/second") + "; the rate stays as it was.",
         kOutOfBounds);
    return;
  }
  // No rate comes back when a logarithmic sweep has a limit at or below zero; the old rate then
  // stays, without a box.
  if (rate) P(kSweepRate) = CSng(*rate);
}

void SweepCountClick(SineContext& ctx) {
  PromptSetting(ctx.dialogs, {"Enter the total # of sweep cycles", kSweepTitle, NumberBounds::Above(0), std::nullopt},
                ctx.Params(kSweepCount));
}

void SweepDwellActiveClick(SineContext& ctx) {
  const auto value = AskNumber(ctx.dialogs, "Enter the # of Active Dwell Points between 0 and 10", "Dwell Setup",
                               ctx.Params(kDwellCount));
  // A negative count is dropped silently, while one above 10 gets a box.
  if (!value || *value < 0) return;
  if (*value > 10) {
    Show(ctx.dialogs, "The Number must be between 0 and 10", kOutOfBounds);
    return;
  }
  ctx.Params(kDwellCount) = CSng(*value);
  // The menus show settings, so they are refreshed once the new count is stored, not before.
  ctx.forms.ShowSettingsInMenus();
}

void SweepDwellFrequencyClick(SineContext& ctx, int k) {
  // Dwell points sit in the profile's breakpoint tables from index 101: k = 0 to 9 uses 101 to
  // 110.
  float& target = ctx.state.profile.BreakpointFreq(101 + k);
  const auto value = AskNumber(ctx.dialogs,
                               DwellPrompt("Enter Dwell Point #", k, " Frequency between the Lower & Upper Limits"),
                               "Dwell Frequency Setup", target);
  if (!value) return;
  // Under 5 Hz is refused with no box of its own: 3 with a lower limit of 1 just changes nothing.
  bool accepted = *value >= 5;
  // Both limits are exclusive here: 5 is refused when the lower limit is 5.
  if (*value <= ctx.Params(kSineLowerLimit)) {
    Show(ctx.dialogs, kAboveLowerLimit, kOutOfBounds);
    accepted = false;
  }
  if (*value >= ctx.Params(kSineUpperLimit)) {
    Show(ctx.dialogs, kBelowUpperLimit, kOutOfBounds);
    accepted = false;
  }
  if (accepted) target = CSng(*value);
}

// The duration in seconds is kept in the BreakpointKind entry at the same index as the point's
// frequency.
void SweepDwellTimeClick(SineContext& ctx, int k) {
  PromptSetting(ctx.dialogs,
                {DwellPrompt("Enter Dwell Point #", k, " Time Duration in seconds"), "Dwell Duration Setup",
                 NumberBounds::AtLeast(0.01), RefusalBox{"The Number must be 0.01 seconds or greater", kOutOfBounds}},
                ctx.state.profile.BreakpointKind(101 + k));
}

void SweepResonanceLowerClick(SineContext& ctx) {
  const float first = ctx.state.profile.BreakpointFreq(1);
  // Only the low side is bounded, so the null text for the high side is never reached.
  PromptWithCaution(ctx.dialogs, "Enter the Resonance Search Band Lower Frequency Limit in Hz.",
                    {10, kInfinity, "The Number must be 10 or greater.", nullptr}, ctx.Params(kSineResonanceLow),
                    [first](double v) { return v < first; }, kBelowFirstPoint);
}

void SweepResonanceUpperClick(SineContext& ctx) {
  const float last = ctx.state.profile.ProfileEndFrequency;
  // The mirror case: only the high side is bounded, and 10,000 itself is accepted.
  PromptWithCaution(ctx.dialogs, "Enter the Resonance Search Band Upper Frequency Limit in Hz.",
                    {-kInfinity, 10000, nullptr, kAtMost10000}, ctx.Params(kSineResonanceHigh),
                    [last](double v) { return v > last; }, kAboveLastPoint);
}

void SweepResonanceEnabledClick(SineContext& ctx) {
  // The stored flag is taken from the mark after it is flipped, which keeps the menu and the
  // parameter in step.
  ctx.Params(kSineResonanceOn) = InvertMark(ctx.forms, "mnuSweepResonanceEnabled") ? 1.0f : 0.0f;
}

// `rate` must be 1 to 3, for the same reason as the sweep type.
void SweepServoRateClick(SineContext& ctx, int rate) {
  ctx.Params(kSineServoRate) = static_cast<float>(rate);
  static constexpr std::array<std::string_view, 3> kItems{"mnuSweepServoRateSlow", "mnuSweepServoRateMedium",
                                                          "mnuSweepServoRateFast"};
  CheckOnly(ctx.forms, {kItems[0], kItems[1], kItems[2]}, kItems.at(static_cast<std::size_t>(rate - 1)));
}

}  // namespace qor8
