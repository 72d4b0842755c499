/*
 * Holds the table that describes the numbered settings and builds the engine's default state from
 * it. The same table serves the reset to defaults, the range holding and lookups by index, so a
 * setting's default and limits are changed in one place. The reset runs in a fixed order: engine
 * state first, then the settings, which copy the edition code, then the profile, which copies the
 * abort limit. Effects outside the engine state go through a port, and the overload for a whole
 * context supplies one that writes to its board and forms.
 */
#include "random/engine/random_settings.h"

#include <algorithm>
#include <array>

#include "random/engine/level_servo.h"

namespace qor8 {

namespace {

// The greatest low-gain trip point a settings file may hold, just under kLowGainTripBelowPercent.
constexpr float kGreatestLowGainTrip = 99.9f;

// clang-format off
constexpr SettingDescriptor kRandomSettings[] = {
    {0, "control mode: 1 Manual, 2 Average, 3 Extremal; never stored in the profile", 2, true, SettingKind::kChoice, 1, 3, false},
    {1, "test duration, s", 600, true, SettingKind::kValue, 0.1, kUnbounded, false},
    {2, "pretest level, dB below the full level", 6, true, SettingKind::kValue, 1, kUnbounded, false},
    {3, "analysis window: 1 Hamming, 2 Hanning, 3 Rectangular, 4 Blackman", 3, true, SettingKind::kChoice, 1, 4, false},
    {4, "clipping ratio of the drive synthesis", 3, true, SettingKind::kValue, 1, 4, false},
    {5, "overall abort limit, dB", 6, true, SettingKind::kValue, -kUnbounded, kUnbounded, false},
    {6, "frequency range: 1 1-500, 2 2-1000, 3 5-2000, 4 10-4000 Hz (0 0.5-250 Hz: its menu item is disabled and it cannot run here: it loads as 1)", 3, true, SettingKind::kChoice, 1, 4, false, ListedUpTo(0)},
    {7, "not read", 2, true, SettingKind::kStored, -kUnbounded, kUnbounded, false},
    {8, "not read", 2, true, SettingKind::kStored, -kUnbounded, kUnbounded, false},
    {9, "sensitivity of input channel 1, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {10, "sensitivity of input channel 2, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {11, "accelerometer current source of input channel 1: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {12, "accelerometer current source of input channel 2: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {13, "correction rate: 1 Slow, 2 Normal, 3 Fast", 2, true, SettingKind::kChoice, 1, 3, false},
    {14, "full-test transition, dB from the pretest target", 2, true, SettingKind::kValue, 0, kUnbounded, false},
    {15, "PCI card address of the master card (stored only)", 0, true, SettingKind::kStored, -kUnbounded, kUnbounded, true},
    {16, "no meaning here", 10, true, SettingKind::kStored, -kUnbounded, kUnbounded, false},
    {17, "maximum system acceleration, g rms (Metric m/s^2 rms); any positive value", 100, true, SettingKind::kValue, kLeastSystemLimit, kUnbounded, false, kSystemLimitBelow},
    {18, "maximum system displacement, mils pk-pk (Metric mm pk-pk); any positive value", 1000, true, SettingKind::kValue, kLeastSystemLimit, kUnbounded, false, kSystemLimitBelow},
    {19, "maximum system velocity, in/s peak (Metric cm/s peak); any positive value", 100, true, SettingKind::kValue, kLeastSystemLimit, kUnbounded, false, kSystemLimitBelow},
    {20, "hardware remote-control inputs: 0 on, 1 off", 1, true, SettingKind::kChoice, 0, 1, false},
    {21, "not read", 1, true, SettingKind::kStored, -kUnbounded, kUnbounded, false},
    {22, "units: 0 English, 1 Metric, 2 Hybrid (not set by the defaults)", 0, false, SettingKind::kChoice, 0, 2, true},
    {23, "abort checks enabled: 1 control, 2 channel 2, 4 channel 3, 8 channel 4", 1, true, SettingKind::kBitMask, 0, 15, false},
    {24, "abort time delay, s; below 5 the supervision takes 60", 60, true, SettingKind::kValue, 5, kUnbounded, false, Becomes(60)},
    {28, "copy of EditionCode", 9, true, SettingKind::kStored, -kUnbounded, kUnbounded, true},
    {29, "manual mode step, fraction; 0 is taken as 0.1", 0.1, true, SettingKind::kValue, 0, kUnbounded, true, Becomes(0.1)},
    {30, "software remote control (mailbox polling)", 0, true, SettingKind::kSwitch, 0, 1, true},
    {31, "drive spectrum limit, ASD level; 0 is taken as 5", 5, true, SettingKind::kValue, 0.1, 30, false, Becomes(5)},
    {32, "drive pre-compensation: 0 Normal, 1 Shaker", 0, true, SettingKind::kChoice, 0, 1, false},
    {33, "Auto Print", 0, true, SettingKind::kSwitch, 0, 1, true},
    {34, "Auto Save Report", 0, true, SettingKind::kSwitch, 0, 1, true},
    {35, "spectral check enabled: bit mask as P(23)", 0, true, SettingKind::kBitMask, 0, 15, false},
    {36, "spectral warning delay, s; below 5 the check takes 60", 60, true, SettingKind::kValue, 5, kUnbounded, false, Becomes(60)},
    {37, "low-gain trip point, % of maximum drive for 0.25 g; below 1 it is taken as 20; below 100, where a drive can pass it", 20, true, SettingKind::kValue, 1, kGreatestLowGainTrip, true, Becomes(20)},
    {38, "open-loop trip point, dB; below 0.1 it is taken as 0.5; at most the least drive's compression", 0.5, true, SettingKind::kValue, 0.1, kHighestOpenLoopTripDb, true, Becomes(0.5)},
    {39, "sensitivity of input channel 3, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {40, "sensitivity of input channel 4, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {41, "accelerometer current source of input channel 3: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {42, "accelerometer current source of input channel 4: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {43, "control channel 1: 2 control, 1 not", 2, true, SettingKind::kSelection, 1, 2, false},
    {44, "control channel 2: 2 control, 1 not", 1, true, SettingKind::kSelection, 1, 2, false},
    {45, "control channel 3: 2 control, 1 not", 1, true, SettingKind::kSelection, 1, 2, false},
    {46, "control channel 4: 2 control, 1 not", 1, true, SettingKind::kSelection, 1, 2, false},
    {47, "response curve of channel 1 shown: 2 shown, 1 hidden", 2, true, SettingKind::kSelection, 1, 2, false},
    {48, "response curve of channel 2 shown: 2 shown, 1 hidden", 1, true, SettingKind::kSelection, 1, 2, false},
    {49, "response curve of channel 3 shown: 2 shown, 1 hidden", 1, true, SettingKind::kSelection, 1, 2, false},
    {50, "response curve of channel 4 shown: 2 shown, 1 hidden", 1, true, SettingKind::kSelection, 1, 2, false},
    {51, "X-axis range: 1 1-500, 2 2-1000, 3 5-2000, 4 10-4000 Hz; 0 is drawn as 3", 3, true, SettingKind::kChoice, 1, 4, false, Becomes(3)},
    {52, "Y-axis top: 0 to 4 = 100, 10, 1.0, 0.10, 0.01", 1, true, SettingKind::kChoice, 0, 4, false},
    {53, "plot background: 0 black, 1 white", 0, true, SettingKind::kChoice, 0, 1, true},
    {54, "Y-axis bottom: 0 to 4 = 0.01 to 0.000001", 1, true, SettingKind::kChoice, 0, 4, false},
    {55, "average responses shown: bit mask of channels 1-8", 0, true, SettingKind::kBitMask, 0, 255, false},
    {56, "transfer function output: 0 none, 1-8 channel, 9 drive, 10 profile", 0, true, SettingKind::kChoice, 0, 10, false},
    {57, "transfer function input: 0 none, 1-8 channel, 9 drive, 10 profile", 9, true, SettingKind::kChoice, 0, 10, false},
    {60, "Auto Export Data", 0, true, SettingKind::kSwitch, 0, 1, true},
    {61, "not read", 2000, true, SettingKind::kStored, -kUnbounded, kUnbounded, false},
    {62, "numeric separators: 0 English, 1 Reversed", 0, true, SettingKind::kChoice, 0, 1, true},
    {65, "computer interface: 0 DIO-24, 1 Daq1000 PCI card, 2 USB", 1, true, SettingKind::kChoice, 0, 2, true},
    {66, "update divisor of the update timer's interval; 0 is taken as 10", 10, true, SettingKind::kValue, 0.1, kUnbounded, false, Becomes(10)},
    {67, "display averaging: 0 off, 1 on", 1, true, SettingKind::kSwitch, 0, 1, false},
    {68, "lines of resolution: 0 200, 1 400, 2 800, 3 1600", 1, true, SettingKind::kChoice, 0, 3, false},
    {71, "sensitivity of input channel 5, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {72, "sensitivity of input channel 6, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {73, "sensitivity of input channel 7, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {74, "sensitivity of input channel 8, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {75, "accelerometer current source of input channel 5: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {76, "accelerometer current source of input channel 6: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {77, "accelerometer current source of input channel 7: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {78, "accelerometer current source of input channel 8: 1 off, 2 on", 1, true, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {80, "response curve of channel 5 shown: 2 shown, 1 hidden", 1, true, SettingKind::kSelection, 1, 2, false},
    {81, "response curve of channel 6 shown: 2 shown, 1 hidden", 1, true, SettingKind::kSelection, 1, 2, false},
    {82, "response curve of channel 7 shown: 2 shown, 1 hidden", 1, true, SettingKind::kSelection, 1, 2, false},
    {83, "response curve of channel 8 shown: 2 shown, 1 hidden", 1, true, SettingKind::kSelection, 1, 2, false},
    {99, "PCI card address of the slave card (stored only)", 1, true, SettingKind::kStored, -kUnbounded, kUnbounded, true},
    {100, "not read", 0, true, SettingKind::kStored, -kUnbounded, kUnbounded, false},
    {101, "sensitivity of input channel 9, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {102, "sensitivity of input channel 10, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {103, "sensitivity of input channel 11, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {104, "sensitivity of input channel 12, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {105, "sensitivity of input channel 13, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {106, "sensitivity of input channel 14, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {107, "sensitivity of input channel 15, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {108, "sensitivity of input channel 16, mV/g", 10, true, SettingKind::kValue, kLeastSensitivity, kGreatestSensitivity, true},
    {109, "channels shown: 0 all, 1 channels 1-8, 2 channels 9-16 (not set by the defaults)", 0, false, SettingKind::kChoice, 0, 2, true},
    {110, "not read", 0, true, SettingKind::kStored, -kUnbounded, kUnbounded, true},
    {111, "accelerometer current source of input channel 9: 1 off, 2 on (not set by the defaults)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {112, "accelerometer current source of input channel 10: 1 off, 2 on (not set by the defaults)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {113, "accelerometer current source of input channel 11: 1 off, 2 on (not set by the defaults)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {114, "accelerometer current source of input channel 12: 1 off, 2 on (not set by the defaults)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {115, "accelerometer current source of input channel 13: 1 off, 2 on (not set by the defaults)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {116, "accelerometer current source of input channel 14: 1 off, 2 on (not set by the defaults)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {117, "accelerometer current source of input channel 15: 1 off, 2 on (not set by the defaults)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {118, "accelerometer current source of input channel 16: 1 off, 2 on (not set by the defaults)", 0, false, SettingKind::kSelection, 1, 2, true, Becomes(1)},
    {120, "active input channels: 0 4, 1 8, 2 16", 1, true, SettingKind::kChoice, 0, 2, true},
};
// clang-format on

constexpr std::array<int, 16> kSensitivity = {9, 10, 39, 40, 71, 72, 73, 74,
                                              101, 102, 103, 104, 105, 106, 107, 108};
// Element n - 1 is the settings index for channel n. The indexes are not contiguous, so they
// cannot be computed from the channel: channel 4 is at 42, channel 5 at 75 and channel 9 at 111.
constexpr std::array<int, 16> kCurrentSource = {11, 12, 41, 42, 75, 76, 77, 78,
                                                111, 112, 113, 114, 115, 116, 117, 118};
// Four entries, so channel 5 and above have no control setting and asking for one raises an error.
constexpr std::array<int, 4> kControlChannel = {43, 44, 45, 46};
// Channels 1 to 4 are at 47 to 50 and channels 5 to 8 at 80 to 83; the sequence breaks between
// them.
constexpr std::array<int, 8> kResponseShown = {47, 48, 49, 50, 80, 81, 82, 83};

// Translates a channel number counted from 1 into its settings index. The array length is part of
// the type, so the accepted range follows the table passed in.
template <std::size_t Size>
int ChannelIndex(const std::array<int, Size>& indexes, int channel) {
  // Checked before the subtraction and the cast below, because channel 0 would otherwise turn into
  // a huge unsigned subscript.
  if (channel < 1 || channel > static_cast<int>(Size)) Raise(kErrSubscript);
  return indexes[static_cast<std::size_t>(channel - 1)];
}

// Resets the engine values that are not settings. It has to run before SetParams, which copies the
// edition code set here.
void SetModuleValues(RandomEngineState& s, const Clock& clock, DefaultsPort& port) {
  s.display.EditionCode = 9;
  // The board state is not part of RandomEngineState, so its start values leave through the port.
  port.SetBoardStartValues(BoardStartValues{});
  s.spectra.AdcOffset = 0;
  s.display.SpectrumScale = 1;
  // The measured levels start at 0.1, not 0; the spectral check takes a MeasuredGrms of exactly 0
  // as no measurement and returns early.
  s.levels.MeasuredGrms = 0.1f;
  s.levels.MeasuredVel = 0.1f;
  s.levels.MeasuredDisp = 0.1f;
  s.levels.GaugeDb = 70;
  s.levels.SorDriveRatio = 1;
  // The start is kept in two parts, seconds since midnight here and the date in StartDate below,
  // since the seconds alone do not tell the day.
  s.testClock.StartTimer = clock.SecondsSinceMidnight();
  s.testClock.ElapsedTimeValue = 0;
  s.testClock.PausedSeconds = 0;
  // Reset to hold no value, whereas the counters around it go to 0.
  s.testClock.PausedBeforeHold.reset();
  s.testClock.DayCorrection = 0;
  s.testClock.ElapsedSeconds = 0;
  s.run.DriveStarted = 0;
  s.testClock.StartDate = clock.Today();
  s.levels.DisplayChannel = 1;
  s.tones.RorDof = 16;
  s.tones.SorDof = 16;
  s.levels.LevelFactor = 1;
  s.levels.ManualLevel = 1;
  s.display.WaveScale = 0.0625f;
  s.run.DemoMode = 0;
  s.run.ReportPictureShown = 0;
  s.levels.CorrectionGain = 0.5f;
  s.display.PlotDecades = 3;
}

// Writes the table's defaults into the settings, then the values that do not come from the table.
void SetParams(const RandomEngineState& s, ParamsArray& params, ProfileAndFiles& profile) {
  for (const SettingDescriptor& d : kRandomSettings) {
    // Entries without the flag keep their present value, so a reset leaves the units (22), the
    // choice of channels shown (109) and the current sources of channels 9 to 16 (111 to 118)
    // alone. Indexes with no table entry, such as 25, are not touched either.
    if (d.setByDefaults) params(d.index) = d.defaultValue;
  }
  // Comes after the loop, which also writes this index from the table; the value in the engine
  // state has the last word, so the copy cannot differ from it after a reset.
  params(kParamEditionCopy) = s.display.EditionCode;
  profile.DecimalSeparator = ".";
}

// Fills the four breakpoints of the default profile and the abort limits. The settings must
// already hold their defaults, because the abort limit is read from them.
void SetDefaultProfile(ProfileAndFiles& p, const ParamsArray& params) {
  // The level rises a hundredfold from 10 to 100 Hz, stays flat to 500 Hz and falls back to its
  // start at 2000 Hz. That end is the top of the default 5-2000 Hz range, and the frequency check
  // accepts a breakpoint exactly at the top.
  const float freq[] = {10, 100, 500, 2000};
  const float level[] = {0.001f, 0.1f, 0.1f, 0.001f};
  // Breakpoints count from 1 and the local arrays from 0, hence i - 1.
  for (int i = 1; i <= 4; ++i) {
    p.BreakpointFreq(i) = freq[i - 1];
    p.BreakpointLevel(i) = level[i - 1];
  }
  p.BreakpointKind(0) = 0;
  p.BreakpointKind(1) = 3;
  // All 201 entries, 0 to 200, take the overall abort limit, 6 dB after a reset, not just the four
  // breakpoints set above. Later changes of the setting do not reach these copies by themselves.
  for (int i = 0; i <= 200; ++i) p.BreakpointAbortDb(i) = params(kParamAbortLimitDb);
}

// Tones 1 to 3 of a tone table; `width` is field 4 (10 for bands, 1 for tones).
void SetDefaultTones(ToneTable& t, float width) {
  for (int k = 1; k <= 3; ++k) {
    // The low frequencies are 100, 200 and 300 Hz, all below the common upper frequency of 500 Hz.
    t(kToneLowFrequency, k) = 100.0f * k;
    t(kToneHighFrequency, k) = 500;
    // Gives levels 3, 1.5 and 1. The double 3.0 keeps the division from being done in integers,
    // which would make the second level 1.
    t(kToneLevel, k) = static_cast<float>(3.0 / k);
    t(kToneWidth, k) = width;
    t(kToneTolerance, k) = 6;
    t(kToneStartDirection, k) = 1;
    t(kToneSweepType, k) = 1;
    t(kToneSweepRate, k) = 0.5f;
    t(kToneSweepCount, k) = 1;
    // The present frequency and direction are copied from the start values, so these two lines
    // must follow the ones that set them. Each tone thus begins at its low frequency.
    t(kTonePresentFrequency, k) = t(kToneLowFrequency, k);
    t(kTonePresentDirection, k) = t(kToneStartDirection, k);
  }
}

// The position in this list is the table index: 1 to 10 are the decades from 10-6 to 1000, 11 to
// 14 the channel names, 15 to 17 the remaining captions. Inserting a label would shift those after
// it.
void SetAxisLabels(DisplayValues& d) {
  const char* labels[] = {"10-6", "10-5", "10-4", "10-3", "10-2", "0.1",  "1.0",  "10",     "100",
                          "1000", "Ch#1", "Ch#2", "Ch#3", "Ch#4", "ASD", "Ave.", "G^2/Hz."};
  // The bound 17 is the number of labels above and has to be changed together with the list; a
  // larger bound would read past its end.
  for (int i = 1; i <= 17; ++i) d.AxisLabelTable(i) = labels[i - 1];
}

}  // namespace

// The span refers to the constant table itself, which lives as long as the program, so callers may
// keep it but cannot change an entry.
std::span<const SettingDescriptor> RandomSettings() { return kRandomSettings; }

// Searches by the index field, since gaps in the numbering mean that position and index differ.
// Returns null for an index without an entry, such as 25. UnfitSetting uses the result for the
// pretest level without a test, so that entry must stay in the table.
const SettingDescriptor* FindRandomSetting(int index) {
  const auto* it = std::find_if(std::begin(kRandomSettings), std::end(kRandomSettings),
                                [index](const SettingDescriptor& d) { return d.index == index; });
  return it == std::end(kRandomSettings) ? nullptr : it;
}

// Hands this program's table to the shared routine, so a limit is altered in the table and not
// here.
void HoldRandomSettingsInRange(ParamsArray& params) { HoldSettingsInRange(kRandomSettings, params); }

// The four lookups accept different ranges: 16 channels for sensitivity and current source, 4 for
// control and 8 for the response curves. SensitivityParam(5) gives 71, while
// ControlChannelParam(5) raises the subscript error.
int SensitivityParam(int channel) { return ChannelIndex(kSensitivity, channel); }
int CurrentSourceParam(int channel) { return ChannelIndex(kCurrentSource, channel); }
int ControlChannelParam(int channel) { return ChannelIndex(kControlChannel, channel); }
int ResponseShownParam(int channel) { return ChannelIndex(kResponseShown, channel); }

// Brings the engine state and the settings to their defaults. The port carries what lies outside
// both, so a caller can supply its own in place of a full context.
void SetDefaultParameters(RandomEngineState& s, ParamsArray& params, const Clock& clock,
                          DefaultsPort& port) {
  // These three calls depend on their order: the settings copy the edition code from the state,
  // and the profile copies the abort limit from the settings.
  SetModuleValues(s, clock, port);
  SetParams(s, params, s.profile);
  SetDefaultProfile(s.profile, params);
  // Entries 17 to 32 alone are set to 1; lower ones keep what they hold, so a reset does not
  // discard them.
  for (int i = 17; i <= 32; ++i) s.profile.CalibrationFactors(i) = 1;
  // The two tone tables differ in the width alone, 10 here and 1 for the next.
  SetDefaultTones(s.tones.RorTable, 10);
  SetDefaultTones(s.tones.SorTable, 1);
  SetAxisLabels(s.display);
  s.profile.ProfileFileName = " DEFAULT PROFILE";
  // This sets the stored title and not the caption on screen; CheckSpectralLimits copies it to the
  // caption whenever it runs.
  s.profile.TestTitle =
      "          RESPONSE PLOT FOR TEST # _____________________________";
  // With the context's port this reads back the value already stored and so changes nothing;
  // another port may supply a different orientation.
  s.display.SavedPrinterOrientation = port.PrinterOrientation();
  s.testClock.DayPrefix = "";
  // Must follow SetModuleValues, because the window picks its caption by the edition code.
  port.SetEditionCaption(s.display.EditionCode);
}

namespace {

// Connects the defaults routine to a real context: board values go into its board state and the
// caption request to its forms.
class ContextDefaultsPort : public DefaultsPort {
 public:
  explicit ContextDefaultsPort(RandomContext& ctx) : ctx_(ctx) {}
  void SetBoardStartValues(const BoardStartValues& values) override {
    ctx_.board.PortBValue = values.PortBValue;
    // The flag is narrowed to the 16-bit type cast to here, so a start value has to fit it.
    ctx_.board.SlaveBoardFlag = static_cast<std::int16_t>(values.SlaveBoardFlag);
  }
  // The engine has no printer of its own: the orientation the window recorded stays.
  std::int16_t PrinterOrientation() override { return ctx_.state.display.SavedPrinterOrientation; }
  // The code passed in is ignored, because the form's method takes no argument and goes by
  // EditionCode itself.
  void SetEditionCaption(std::int16_t) override { ctx_.forms.SetEditionCaption(); }

 private:
  // Refers to the context without owning it, so the port must not outlive it.
  RandomContext& ctx_;
};

}  // namespace

// Resets a whole context. The port lives on the stack for this one call, so the routine it is
// passed to must not keep a reference to it.
void SetDefaultParameters(RandomContext& ctx) {
  ContextDefaultsPort port(ctx);
  SetDefaultParameters(ctx.state, ctx.Params, ctx.clock, port);
}

}  // namespace qor8
