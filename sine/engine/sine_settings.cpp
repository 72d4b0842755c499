/*
 * Holds the sine controller's numbered settings in one table, with a start value and an accepted
 * range for a row, and builds a context's start state from it. Lookups, range checks and the
 * loading of defaults read the same rows, so changing a row changes them together. The sweep
 * limits get extra treatment because two values that are fine alone can still leave no band
 * between them. Loading defaults runs in a fixed order: engine state is reset first, then the
 * parameters are filled, then the profile and run fields that copy from those parameters. The
 * parameters, engine state and board state all live in the caller's SineContext; the table itself
 * is constant.
 */
#include "sine/engine/sine_settings.h"

#include <algorithm>

#include "sine/engine/drive_words.h"

namespace qor8 {
namespace {

// clang-format off
constexpr SettingDescriptor kSineSettings[] = {
    {0, "control mode: 1 Manual, 2 Average, 3 Extremal", 2, true, SettingKind::kChoice, 1, 3, false},
    {1, "sweep lower limit, Hz", 5, true, SettingKind::kValue, 1, 10000, false},
    {2, "sweep upper limit, Hz", 5000, true, SettingKind::kValue, 1, 10000, false},
    {3, "sweep type: 1 Logarithmic, 2 Linear, 3 MIL-167", 1, true, SettingKind::kChoice, 1, 3, false},
    {4, "sweep rate: octaves/min, Hz/s or step Hz by the type", 3, true, SettingKind::kValue, 0.01, kUnbounded, false},
    {5, "number of sweep cycles", 1, true, SettingKind::kValue, 0, kUnbounded, false},
    {6, "servo rate: 1 Slow, 2 Medium, 3 Fast", 2, true, SettingKind::kChoice, 1, 3, false},
    {7, "MIL-167 step period, minutes", 2, true, SettingKind::kValue, 0.01, kUnbounded, false},
    {8, "uniform abort limit, dB", 6, true, SettingKind::kValue, -kUnbounded, kUnbounded, false},
    {9, "sensitivity of input channel 1, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {10, "sensitivity of input channel 2, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {11, "accelerometer current source of input channel 1: 2 on, 1 off", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {12, "accelerometer current source of input channel 2: 2 on, 1 off", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {13, "stored only", 2, true, SettingKind::kStored, -kUnbounded, kUnbounded, false},
    {14, "stored only", 1, true, SettingKind::kStored, -kUnbounded, kUnbounded, false},
    {15, "master card address", 0, true, SettingKind::kStored, -kUnbounded, kUnbounded, true},
    {16, "update rate: assumed passes per second (does not pace the loop)", 10, true, SettingKind::kValue, 1, kUnbounded, false},
    {17, "big level readout: 1 Acceleration Only, 2 Controlled Response", 1, true, SettingKind::kChoice, 1, 2, false},
    {18, "system displacement limit, mils pk-pk (Metric, Hybrid mm pk-pk); any positive value", 1000, true, SettingKind::kValue, kLeastSystemLimit, kUnbounded, false, kSystemLimitBelow},
    {19, "system velocity limit, in/s peak (Metric, Hybrid cm/s peak); any positive value", 100, true, SettingKind::kValue, kLeastSystemLimit, kUnbounded, false, kSystemLimitBelow},
    {20, "hardware remote-control inputs: 2 on, 1 off", 1, true, SettingKind::kSelection, 1, 2, false},
    {21, "system acceleration limit, g peak (Metric m/s^2); any positive value", 100, true, SettingKind::kValue, kLeastSystemLimit, kUnbounded, false, kSystemLimitBelow},
    {22, "units: 0 English, 1 Metric, 2 Hybrid", 0, true, SettingKind::kChoice, 0, 2, true},
    {23, "stored only", 0, true, SettingKind::kStored, -kUnbounded, kUnbounded, false},
    {28, "copy of EditionCode", 9, true, SettingKind::kStored, -kUnbounded, kUnbounded, true},
    {29, "manual level step; 0 is taken as 0.1", 0.1, true, SettingKind::kValue, 0, kUnbounded, true, Becomes(0.1)},
    {30, "software remote control (the mailbox)", 0, true, SettingKind::kSwitch, 0, 1, true},
    {33, "Auto Print: 1.0 on, any other value off", 200, true, SettingKind::kStored, -kUnbounded, kUnbounded, true},
    {34, "Auto Save Report: 1.0 on, any other value off", 0.1, true, SettingKind::kStored, -kUnbounded, kUnbounded, true},
    {35, "stored only", 400, true, SettingKind::kStored, -kUnbounded, kUnbounded, false},
    {36, "stored only", 0.1, true, SettingKind::kStored, -kUnbounded, kUnbounded, false},
    {37, "low-gain trip point, dB of compression; below 1 it is taken as 20; at most the compression of a Servo On's opening passes", 20, true, SettingKind::kValue, 1, kHighestServoOnTripDb, true, Becomes(20)},
    {38, "open-loop trip point, dB of compression; below 0.1 it is taken as 0.5; at most the compression of a Servo On's opening passes", 0.5, true, SettingKind::kValue, 0.1, kHighestServoOnTripDb, true, Becomes(0.5)},
    {39, "sensitivity of input channel 3, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {40, "sensitivity of input channel 4, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {41, "accelerometer current source of input channel 3: 2 on, 1 off", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {42, "accelerometer current source of input channel 4: 2 on, 1 off", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {43, "control channel 1: 2 takes part, 1 not", 2, true, SettingKind::kSelection, 1, 2, false},
    {44, "control channel 2: 2 takes part, 1 not", 1, true, SettingKind::kSelection, 1, 2, false},
    {45, "control channel 3: 2 takes part, 1 not", 1, true, SettingKind::kSelection, 1, 2, false},
    {46, "control channel 4: 2 takes part, 1 not", 1, true, SettingKind::kSelection, 1, 2, false},
    {47, "response view of channel 1: 2 shown, 1 hidden", 2, true, SettingKind::kSelection, 0, 2, false},
    {48, "response view of channel 2: 2 shown, 1 hidden", 1, true, SettingKind::kSelection, 0, 2, false},
    {49, "response view of channel 3: 2 shown, 1 hidden", 1, true, SettingKind::kSelection, 0, 2, false},
    {50, "response view of channel 4: 2 shown, 1 hidden", 1, true, SettingKind::kSelection, 0, 2, false},
    {51, "X-axis zoom step: 1 to 3; 0 is drawn as 3", 3, true, SettingKind::kChoice, 1, 3, false, Becomes(3)},
    {52, "Y-axis zoom step: 0 to 3", 3, true, SettingKind::kChoice, 0, 3, false},
    {53, "plot background: 0 black, 1 white", 0, true, SettingKind::kChoice, 0, 1, true},
    {55, "average-response curve: 0 off, else the mask of the checked items", 0, true, SettingKind::kBitMask, 0, 255, false},
    {56, "transfer-function output item: 0 none, 1 to 10", 0, true, SettingKind::kChoice, 0, 10, false},
    {57, "transfer-function input item: 1 to 10", 9, true, SettingKind::kChoice, 0, 10, false},
    {60, "Auto Export Data", 0, true, SettingKind::kSwitch, 0, 1, true},
    {62, "number separators: 0 English, 1 Reversed", 0, true, SettingKind::kChoice, 0, 1, true},
    {65, "computer interface: 0 DIO-24, 1 Daq1000 PCI card, 2 USB", 1, true, SettingKind::kChoice, 0, 2, true},
    {66, "control-loop pace, passes per second (no menu); 0 or below is taken as 10", 10, true, SettingKind::kValue, 1, 100, false, Becomes(10)},
    {68, "amplitude detector: 0 mean (from the mean square), 1 peak", 0, true, SettingKind::kChoice, 0, 1, false},
    {71, "sensitivity of input channel 5, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {72, "sensitivity of input channel 6, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {73, "sensitivity of input channel 7, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {74, "sensitivity of input channel 8, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {75, "accelerometer current source of input channel 5: 2 on, 1 off", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {76, "accelerometer current source of input channel 6: 2 on, 1 off", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {77, "accelerometer current source of input channel 7: 2 on, 1 off", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {78, "accelerometer current source of input channel 8: 2 on, 1 off", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {80, "response view of channel 5: 2 shown, 1 hidden", 1, true, SettingKind::kSelection, 0, 2, false},
    {81, "response view of channel 6: 2 shown, 1 hidden", 1, true, SettingKind::kSelection, 0, 2, false},
    {82, "response view of channel 7: 2 shown, 1 hidden", 1, true, SettingKind::kSelection, 0, 2, false},
    {83, "response view of channel 8: 2 shown, 1 hidden", 1, true, SettingKind::kSelection, 0, 2, false},
    {88, "resonance search band, lower limit, Hz", 1000, true, SettingKind::kValue, 10, kUnbounded, false},
    {89, "resonance search band, upper limit, Hz", 4000, true, SettingKind::kValue, -kUnbounded, 10000, false},
    {90, "resonance search enabled", 0, true, SettingKind::kSwitch, 0, 1, false},
    {99, "slave card address; 1: the status panel on every pass", 1, true, SettingKind::kStored, -kUnbounded, kUnbounded, true},
    {100, "stored only", 0, true, SettingKind::kStored, -kUnbounded, kUnbounded, false},
    {101, "sensitivity of input channel 9, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {102, "sensitivity of input channel 10, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {103, "sensitivity of input channel 11, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {104, "sensitivity of input channel 12, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {105, "sensitivity of input channel 13, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {106, "sensitivity of input channel 14, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {107, "sensitivity of input channel 15, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {108, "sensitivity of input channel 16, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {109, "channel group shown: 0 all, 1 channels 1-8, 2 channels 9-16", 0, true, SettingKind::kChoice, 0, 2, true},
    {110, "number of active dwell points", 0, true, SettingKind::kValue, 0, 10, false},
    {111, "accelerometer current source of input channel 9: 2 on, 1 off (not set by the defaults: 0, off)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {112, "accelerometer current source of input channel 10: 2 on, 1 off (not set by the defaults: 0, off)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {113, "accelerometer current source of input channel 11: 2 on, 1 off (not set by the defaults: 0, off)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {114, "accelerometer current source of input channel 12: 2 on, 1 off (not set by the defaults: 0, off)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {115, "accelerometer current source of input channel 13: 2 on, 1 off (not set by the defaults: 0, off)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {116, "accelerometer current source of input channel 14: 2 on, 1 off (not set by the defaults: 0, off)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {117, "accelerometer current source of input channel 15: 2 on, 1 off (not set by the defaults: 0, off)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {118, "accelerometer current source of input channel 16: 2 on, 1 off (not set by the defaults: 0, off)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {120, "active input channels: 0 four, 1 eight, 2 sixteen", 1, true, SettingKind::kChoice, 0, 2, true},
    {121, "response view of channel 9: 2 shown, 1 hidden", 0, true, SettingKind::kSelection, 0, 2, false},
    {122, "response view of channel 10: 2 shown, 1 hidden", 0, true, SettingKind::kSelection, 0, 2, false},
    {123, "response view of channel 11: 2 shown, 1 hidden", 0, true, SettingKind::kSelection, 0, 2, false},
    {124, "response view of channel 12: 2 shown, 1 hidden", 0, true, SettingKind::kSelection, 0, 2, false},
    {125, "response view of channel 13: 2 shown, 1 hidden", 0, true, SettingKind::kSelection, 0, 2, false},
    {126, "response view of channel 14: 2 shown, 1 hidden", 0, true, SettingKind::kSelection, 0, 2, false},
    {127, "response view of channel 15: 2 shown, 1 hidden", 0, true, SettingKind::kSelection, 0, 2, false},
    {128, "response view of channel 16: 2 shown, 1 hidden", 0, true, SettingKind::kSelection, 0, 2, false},
};
// clang-format on

struct DefaultRow {
  // A row's kind and level hold from its own frequency up to the next row's, and the last row
  // closes the band. In the rows below, kind 1 goes with a level in mils pk-pk and kind 3 with a
  // level in g. The corner frequencies sit where neighbouring segments meet: 500 mils at 20 Hz is
  // about 10 g, and 100 mils is about 10 g at 44.3 Hz and about 20 g at 62.6 Hz. Change a level
  // and its corner frequency has to move with it, or the demanded level jumps there.
  float freq, kind, level;
};
// The default profile: 5 to 20 Hz at 500 mils pk-pk, 10 g to 44.3 Hz, 100 mils to 62.6 Hz,
// then 20 g to 5000 Hz.
constexpr DefaultRow kDefaultProfile[] = {{5, 1, 500}, {20, 3, 10}, {44.3f, 1, 100}, {62.6f, 3, 20}, {5000, 3, 20}};

// Puts the whole engine state back to its initial values except the loop part, then stamps the
// start of the run. Run, servo, history and profile are all wiped, so anything that must survive a
// reset has to be saved and restored here as the loop is, or set afterwards by the caller.
void SetRunDefaults(SineContext& ctx) {
  SineEngineState& s = ctx.state;
  // Taken by value before the reset: `s` refers to the live state, so the assignment below would
  // otherwise overwrite the loop's fields as well.
  const SineLoop loop = s.loop;
  s = SineEngineState{};
  s.loop = loop;
  // The start stamp has to follow the reset, which would wipe it. Date and seconds since midnight
  // are stored separately, both from the context's clock, so a test with a fixed clock gets a
  // repeatable start.
  s.run.RunStartDate = ctx.clock.Today();
  s.run.RunStartTimer = ctx.clock.SecondsSinceMidnight();
}

// Fills the profile with the built-in breakpoints, abort limits and calibration factors. It reads
// the abort limit from `Params`, so the parameters must be loaded first; it also expects a freshly
// reset profile, as it writes only breakpoints 1 to 5 and leaves higher rows alone.
void SetDefaultProfile(SineContext& ctx) {
  SineProfile& p = ctx.state.profile;
  // Profile rows count from 1 and the array from 0: row 3 takes kDefaultProfile[2], which is 44.3
  // Hz, kind 1, level 100. The bound 5 must match the number of rows in the array.
  for (int row = 1; row <= 5; ++row) {
    const DefaultRow& d = kDefaultProfile[row - 1];
    p.BreakpointFreq(row) = d.freq;
    p.BreakpointKind(row) = d.kind;
    p.BreakpointLevel(row) = d.level;
  }
  // Covers row 0 and the rows past the five breakpoints too, so that a breakpoint added later
  // already has an abort limit. These are copies: with the table's 6 dB all 65 rows hold 6, and a
  // later change of the parameter alone does not reach them.
  for (int row = 0; row <= 64; ++row) p.BreakpointAbortDb(row) = ctx.Params(kSineAbortDb);
  for (int k = 1; k <= 16; ++k) p.CalibrationFactors(k) = 1.0f;
}

}  // namespace

// The span views a constant with static storage, so callers may keep it, and pointers into it, for
// the life of the program.
std::span<const SettingDescriptor> SineSettings() { return kSineSettings; }

// Searches by the row's own index because the numbering has gaps and a position in the table is
// not an index: the row after 23 is 28. An index without a row, such as 24, gives nullptr, so a
// caller that dereferences the result directly must know that the row exists.
const SettingDescriptor* FindSineSetting(int index) {
  const auto found = std::find_if(std::begin(kSineSettings), std::end(kSineSettings),
                                  [&](const SettingDescriptor& d) { return d.index == index; });
  return found == std::end(kSineSettings) ? nullptr : found;
}

// Tests a proposed pair without storing or correcting anything; HoldSweepLimits is the counterpart
// that repairs stored values. Both limits must pass their own row's range and lie in rising order,
// so 5 and 5000 are accepted while 5000 and 5000 are refused.
bool SweepLimitsAccepted(float lower, float upper) {
  // A value is in range when holding it changes nothing, which keeps the range rule in one place.
  // NaN is refused as well, since it never compares equal to itself. The dereference relies on the
  // table keeping its rows for both sweep limits.
  const auto accepted = [](int index, float f) { return SettingHeldInRange(*FindSineSetting(index), f) == f; };
  return accepted(kSineLowerLimit, lower) && accepted(kSineUpperLimit, upper) && lower < upper;
}

// Works in place through references into `params`. The limits are first held one by one and only
// then compared, because holding can move either value and so change their order.
void HoldSweepLimits(ParamsArray& params) {
  float& lower = params(kSineLowerLimit);
  float& upper = params(kSineUpperLimit);
  lower = SettingHeldInRange(*FindSineSetting(kSineLowerLimit), lower);
  upper = SettingHeldInRange(*FindSineSetting(kSineUpperLimit), upper);
  // Limits that leave no band between them are no sweep: both take their start values.
  if (!(lower < upper)) {
    // Replacing only one limit might not help: with 6000 and 200, a new upper limit of 5000 would
    // still lie below the lower one. Together the start values 5 and 5000 do form a band. Writing
    // the condition as a negated comparison also brings NaN here.
    lower = FindSineSetting(kSineLowerLimit)->defaultValue;
    upper = FindSineSetting(kSineUpperLimit)->defaultValue;
  }
}

// The row ranges judge a value by itself and would let a lower limit of 300 stand with an upper
// limit of 200, so the check of the pair has to come last.
void HoldSineSettingsInRange(ParamsArray& params) {
  HoldSettingsInRange(kSineSettings, params);
  HoldSweepLimits(params);
}

// Brings a context to its start settings, in memory only. The order matters: the reset would wipe
// the profile and run fields if it came later, and the profile, frequency and loop rate copy from
// `Params`. Demo mode is part of the run state and is reset too, so a caller that wants it on sets
// it afterwards, as the RunCommandsTest constructor does.
void SetDefaultParameters(SineContext& ctx) {
  SetRunDefaults(ctx);
  for (const SettingDescriptor& d : kSineSettings) {
    // Rows 111 to 118 are not set by the defaults, so they keep whatever `Params` held; in a new
    // context that is their initial value, but in one already used it is the last setting. Indices
    // without a row are left alone in the same way.
    if (d.setByDefaults) ctx.Params(d.index) = d.defaultValue;
  }
  SetDefaultProfile(ctx);
  SineRun& run = ctx.state.run;
  // Starting at the lower limit with no test in progress makes the next Servo On count as a fresh
  // test, which is what lets it clear the old response history.
  run.Frequency = ctx.Params(kSineLowerLimit);
  run.TestInProgress = 0;
  // Board state lies outside the engine state, so the reset above does not reach it. This flag and
  // `PortBValue` below are the only board fields given a value here; the others keep theirs.
  ctx.board.SlaveBoardFlag = 0;
  ctx.state.profile.ProfileFileName = " DEFAULT PROFILE";
  run.ElapsedDaysText.clear();
  // Agrees with the start value 0, English, of the number separators setting (62); the two have to
  // be changed together.
  run.DecimalSeparator = ".";
  run.SavedPrinterOrientation = 1;  // no printer here: portrait
  // The configured update rate, 10 at the start, stands in as the loop rate; AbortTest goes back
  // to the same value. It must be read after the parameters are loaded.
  run.LoopsPerSecond = ctx.Params(kSineUpdateRate);
  ctx.board.PortBValue = 171;
}

}  // namespace qor8
