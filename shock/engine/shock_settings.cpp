/*
 * Holds the shock controller's settings as one table, a row per setting with its index, default
 * and range, and works from that table to look settings up, hold them in range and load the
 * defaults. The index of a row is the setting's place in the parameter array, so both must change
 * together. Loading the defaults fills the array first and then copies some of its values into the
 * engine state, which from there on holds its own copies. Reading one value in range leaves the
 * array alone, while holding the whole array in range works on the array passed in.
 */
#include "shock/engine/shock_settings.h"

#include <algorithm>
#include <cmath>

#include "board/drive_headroom.h"
#include "common/unit_factors.h"

namespace qor8 {
namespace {

// Marks a side of a range without a limit. Rows use it as the upper bound, and negated as the
// lower one, so a stored setting with -kNone and kNone takes any size of value.
constexpr float kNone = kUnbounded;

// The least pulse amplitude: its prompt takes 0.5 or more in the units shown, and a change from
// Metric makes the least of them, 0.5 m/s^2, this many g.
constexpr float kLeastPulseAmplitude = 0.5f * static_cast<float>(kMs2ToG);

// clang-format off
constexpr SettingDescriptor kShockSettings[] = {
    {0, "control mode: 0 Automatic, 1 Manual, 2 Transient Capture", 0, true, SettingKind::kChoice, 0, 2, false},
    {1, "pulse shape: 1 Half-Sine, 2 T. P. Sawtooth, 3 I. P. Sawtooth, 4 Triangle, 5 Trapezoid, 6 Quarter-Sine, 7 Parabolic Cusp, 8 Sine Burst, 9 custom", 1, true, SettingKind::kChoice, 1, 9, false},
    {2, "pulse amplitude, g peak (Metric m/s^2); from 0.5 m/s^2 in g", 15, true, SettingKind::kValue, kLeastPulseAmplitude, kNone, false},
    {3, "pulse duration, ms", 10, true, SettingKind::kValue, 0.5, 100, false},
    {4, "polarity: 1 Positive, 2 Negative", 1, true, SettingKind::kChoice, 1, 2, false},
    {5, "repetition mode: 1 Single Pulse, 2 Repetitive", 1, true, SettingKind::kChoice, 1, 2, false},
    {6, "repetition rate, seconds per pulse", 1, true, SettingKind::kValue, 0.1, 999, false},
    {7, "number of pulses", 1, true, SettingKind::kValue, 1, 9999, false},
    {8, "abort limits, dB (above 20, from a file only, switches the checks off)", 6, true, SettingKind::kValue, 1, 20, false, {}, kKeptAsItStands},
    {9, "sensitivity of input channel 1, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {10, "sensitivity of input channel 2, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {11, "accelerometer current source of input channel 1: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {12, "accelerometer current source of input channel 2: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {13, "sampling frequency: 1 1.28, 2 2.56, 3 5.12, 4 10.24 kHz", 3, true, SettingKind::kChoice, 1, 4, false},
    {14, "accelerometer settling delay: 1 2000 ms, other 5000 ms", 1, true, SettingKind::kStored, -kNone, kNone, false},
    {15, "PCI card address of the master card (stored only)", 0, true, SettingKind::kStored, -kNone, kNone, true},
    {16, "pretest level, dB below the test level", 6, true, SettingKind::kValue, 0.5, 20, false},
    {17, "equalization level, g", 3, true, SettingKind::kValue, 0.5, 10, false},
    {18, "active input channels (stored only)", 4, true, SettingKind::kStored, -kNone, kNone, false},
    {19, "maximum system displacement, mils pk-pk (Metric, Hybrid mm pk-pk); any positive value", 1000, true, SettingKind::kValue, kLeastSystemLimit, kNone, false, kSystemLimitBelow},
    {20, "maximum system velocity, in/s peak (Metric, Hybrid cm/s peak); any positive value", 100, true, SettingKind::kValue, kLeastSystemLimit, kNone, false, kSystemLimitBelow},
    {21, "maximum system acceleration, g peak (Metric m/s^2); any positive value", 100, true, SettingKind::kValue, kLeastSystemLimit, kNone, false, kSystemLimitBelow},
    {22, "units: 0 English, 1 Metric, 2 Hybrid", 0, true, SettingKind::kChoice, 0, 2, true},
    {23, "hardware remote inputs: 1 on, 0 off", 0, true, SettingKind::kSwitch, 0, 1, false},
    {24, "View Displacement: 2 checked", 2, true, SettingKind::kSelection, 1, 2, false},
    {25, "View Velocity: 2 checked", 2, true, SettingKind::kSelection, 1, 2, false},
    {26, "View Acceleration: 2 checked", 2, true, SettingKind::kSelection, 1, 2, false},
    {27, "maximum drive level, volts", 4, true, SettingKind::kValue, 0.05, 10, false},
    {28, "copy of EditionCode", 9, true, SettingKind::kStored, -kNone, kNone, true},
    {29, "manual mode step; 0 is taken as 0.1", 0.1, true, SettingKind::kValue, 0, kNone, true, Becomes(0.1)},
    {30, "software remote control (mailbox polling)", 0, true, SettingKind::kSwitch, 0, 1, true},
    {31, "system gain: drive per unit of reference acceleration", 1, true, SettingKind::kValue, -kNone, kNone, false},
    {32, "compensation mode: 0 Automatic, 1 Manual", 0, true, SettingKind::kChoice, 0, 1, false},
    {33, "Auto Print", 0, false, SettingKind::kSwitch, 0, 1, true},
    {34, "Auto Save Report", 0, false, SettingKind::kSwitch, 0, 1, true},
    {35, "pre-pulse compensation, percent of the peak; below 1 Manual Compensation makes it 13", 16.7, true, SettingKind::kValue, 1, 25, false, Becomes(13)},
    {36, "post-pulse compensation, percent of the peak; below 1 Manual Compensation makes it 13", 16.7, true, SettingKind::kValue, 1, 25, false, Becomes(13)},
    {37, "low-gain trip point, dB; below 1 it is taken as 20", 20, true, SettingKind::kValue, 1, kNone, true, Becomes(20)},
    {38, "open-loop trip point, dB; below 0.1 it is taken as 0.5; at most the least drive's compression", 0.5, true, SettingKind::kValue, 0.1, kMostCompressionDb, true, Becomes(0.5)},
    {39, "sensitivity of input channel 3, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {40, "sensitivity of input channel 4, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {41, "accelerometer current source of input channel 3: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {42, "accelerometer current source of input channel 4: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {51, "start value of the time-axis scale", 1, true, SettingKind::kStored, -kNone, kNone, false},
    {52, "start value of the level-axis scale", 0.25, true, SettingKind::kStored, -kNone, kNone, false},
    {53, "plot background: 0 Black, 1 White", 0, true, SettingKind::kChoice, 0, 1, true},
    {54, "shaker load compensation: 0 Minimum, 1 Moderate, 2 Normal, 3 Heavy, 4 Maximum", 2, true, SettingKind::kChoice, 0, 4, false},
    {59, "transient trigger level, g; 0 from the default profile is 1", 1, true, SettingKind::kValue, 0.25, kNone, false, Becomes(1)},
    {60, "Auto Export Data", 0, true, SettingKind::kSwitch, 0, 1, true},
    {62, "numeric separators: 0 English, 1 Reversed", 0, true, SettingKind::kChoice, 0, 1, true},
    {65, "computer interface: 0 DIO-24, 1 Daq1000 PCI card, 2 USB", 1, true, SettingKind::kChoice, 0, 2, true},
    {66, "not used by the shock controller", 10, true, SettingKind::kStored, -kNone, kNone, false},
    {67, "plot averaging: 1 four-sample mean", 1, true, SettingKind::kChoice, 0, 1, false},
    {71, "sensitivity of input channel 5, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {72, "sensitivity of input channel 6, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {73, "sensitivity of input channel 7, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {74, "sensitivity of input channel 8, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {75, "accelerometer current source of input channel 5: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {76, "accelerometer current source of input channel 6: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {77, "accelerometer current source of input channel 7: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {78, "accelerometer current source of input channel 8: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {99, "PCI card address of the slave card (stored only)", 1, true, SettingKind::kStored, -kNone, kNone, true},
    {100, "not used by the shock controller", 0, true, SettingKind::kStored, -kNone, kNone, false},
    {101, "sensitivity of input channel 9, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {102, "sensitivity of input channel 10, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {103, "sensitivity of input channel 11, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {104, "sensitivity of input channel 12, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {105, "sensitivity of input channel 13, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {106, "sensitivity of input channel 14, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {107, "sensitivity of input channel 15, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {108, "sensitivity of input channel 16, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {109, "channels shown: 0 all, 1 channels 1-8, 2 channels 9-16", 0, false, SettingKind::kChoice, 0, 2, true},
    {110, "not used by the shock controller", 0, true, SettingKind::kStored, -kNone, kNone, false},
    {111, "accelerometer current source of input channel 9: 1 off, 2 on", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {112, "accelerometer current source of input channel 10: 1 off, 2 on", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {113, "accelerometer current source of input channel 11: 1 off, 2 on", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {114, "accelerometer current source of input channel 12: 1 off, 2 on", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {115, "accelerometer current source of input channel 13: 1 off, 2 on", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {116, "accelerometer current source of input channel 14: 1 off, 2 on", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {117, "accelerometer current source of input channel 15: 1 off, 2 on", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {118, "accelerometer current source of input channel 16: 1 off, 2 on", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {120, "input channels: 0 = 4, 1 = 8, 2 = 16", 1, true, SettingKind::kChoice, 0, 2, true},
};
// clang-format on

constexpr const char* kDefaultTestTitle =
    "          RESPONSE PLOT FOR SHOCK TEST # _____________________________";

}  // namespace

// The span refers to the constant table itself, which lasts as long as the program, so callers may
// keep it or pointers into it. Use a row's index field and not its position: the indices have
// gaps, and position 43 holds setting 51.
std::span<const SettingDescriptor> ShockSettings() { return kShockSettings; }

// Searches by the index field and gives a pointer into the constant table, which the caller must
// not free. An index without a row, such as 43 or 119, gives null, so test the result before using
// it.
const SettingDescriptor* FindShockSetting(int index) {
  // A linear search is enough for a table of this size, and it does not rely on the rows being
  // sorted. If two rows had the same index, the first would win here, while loading the defaults
  // would keep the value of the last.
  const auto found = std::find_if(std::begin(kShockSettings), std::end(kShockSettings),
                                  [&](const SettingDescriptor& d) { return d.index == index; });
  // The table is a plain array, so the iterator found is itself a pointer to the row and can be
  // returned as it is.
  return found == std::end(kShockSettings) ? nullptr : found;
}

// Uses the same rows as HeldParam, so a bound edited in the table acts on both. Entries of the
// array that have no row have no range here to be held to.
void HoldShockSettingsInRange(ParamsArray& params) { HoldSettingsInRange(kShockSettings, params); }

// For code that needs a usable value without altering what the user or a file stored: the array is
// constant here, and only the returned copy is held in range.
float HeldParam(const ParamsArray& params, int index) {
  const SettingDescriptor* d = FindShockSetting(index);
  // An entry without a row, for example 43, has no known range and is returned unchanged.
  return d ? SettingHeldInRange(*d, params(index)) : params(index);
}

// Doubles with each step of the code: 1, 2, 3 and 4 give 1, 2, 4 and 8, which times 1280 are the
// rates from 1280 to 10240. A code outside the range takes the nearest end, so 0 gives 1 and 9
// gives 8. Fractions are not rounded: 2.5 gives about 2.83.
float RateMultiplierForCode(float code) {
  // NaN is replaced before the clamp because its comparisons are all false and std::clamp would
  // hand it back. It becomes 3, the default code, so the multiplier is then 4.
  return std::pow(2.0f, std::clamp(std::isnan(code) ? 3.0f : code, 1.0f, 4.0f) - 1.0f);
}

// Brings settings and engine state back to the start values. It overwrites more than the parameter
// array: demo mode, the slave card flag, the pulse count and the equalized mark are cleared too. A
// caller that wants any of these otherwise must set them after this call.
void SetDefaultParameters(ShockContext& ctx) {
  ShockEngineState& s = ctx.state;
  // Set first because both the copy in the parameters and the window caption further down are
  // taken from it.
  s.run.EditionCode = 9;
  for (const SettingDescriptor& d : kShockSettings) {
    // Rows marked false keep their present value, so loading the defaults does not disturb Auto
    // Print, Auto Save Report, the choice of channels shown or the current sources of channels 9
    // to 16.
    if (d.setByDefaults) ctx.Params(d.index) = d.defaultValue;
  }
  // Written after the loop, so the copy follows the edition code even if the default in its table
  // row were changed to something else.
  ctx.Params(kParamEditionCopy) = s.run.EditionCode;
  s.run.DecimalSeparator = ".";
  // Both ends are included, which makes sixteen factors. Factors outside 33 to 48 are left as they
  // were.
  for (int k = 33; k <= 48; ++k) s.profile.CalibrationFactors(k) = 1.0f;
  s.run.ManualTriggerFlag = 0;
  // From here the state takes its values from the array, so these lines must stay below the loop;
  // above it they would pick up the settings from before the reset.
  s.run.TriggerLevel = ctx.Params(kParamTriggerLevel);
  // The table supplies the start values of the scales, 1 for the time axis and 0.25 for the level
  // axis. Later changes to XScale and YScale do not alter those stored settings.
  s.profile.XScale = ctx.Params(kParamXScaleStart);
  s.profile.YScale = ctx.Params(kParamYScaleStart);
  // The default code 3 gives a multiplier of 4, hence 1280 x 4 = 5120 scans per second. This is a
  // copy: writing another rate code to the array afterwards does not by itself change it.
  s.tables.RateMultiplier = RateMultiplierForCode(ctx.Params(kParamRateCode));
  s.run.PulseLevelFactor = 1;
  s.run.ManualLevel = 1;
  s.run.ShockCount = 0;
  s.run.EqualizedFlag = 0;
  // Turns demo mode off, so a start-up after this call goes to the cards unless the flag is raised
  // again in between.
  s.run.DemoMode = 0;
  s.run.PrintColorMode = 1;
  s.pulse.AdcZeroOffset = 0;
  // Back to one card, in keeping with the default of 8 input channels loaded above.
  ctx.board.SlaveBoardFlag = 0;
  s.run.ReportPictureShown = 0;
  // The literal begins with a blank, which any comparison with this name has to include.
  s.profile.ProfileFileName = " DEFAULT PROFILE";
  s.profile.TestTitle = kDefaultTestTitle;
  // Asks the window for the orientation at this moment, so a second call replaces the one saved
  // earlier. The forms object must therefore be ready to answer before the defaults are loaded.
  s.run.SavedPrinterOrientation = ctx.forms.PrinterOrientation();
  // Comes after the edition code is set, since the caption depends on it.
  ctx.forms.SetEditionCaption();
}

}  // namespace qor8
