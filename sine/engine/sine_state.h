#pragma once
// The sine controller's engine state, grouped by what it serves. Every value keeps the name
// the rest of the program uses; member initialisers give the start values before
// `SetDefaultParameters`. The settings array and the board state (with the drive-register
// words DacWordA, DacWordB and the expected peak level) live beside it in the context.

#include <array>
#include <cstdint>
#include <string>

#include "board/drive_safety.h"
#include "board/remote_inputs.h"
#include "common/bounded_array.h"
#include "common/end_files.h"
#include "common/profile_record.h"
#include "common/settings.h"
#include "sine/engine/response_history.h"

namespace qor8 {

inline constexpr int kSineChannels = 16;
inline constexpr int kAverageSlots = 20;  // readings per channel the moving average can hold

// Rows 0 to 64 of the profile carry its levels and abort limits.
inline constexpr int kSineLevelRows = 64;

// The profile and the texts kept with it.
struct SineProfile {
  ProfileValues BreakpointFreq{}, BreakpointKind{}, BreakpointLevel{}, BreakpointAbortDb{}, BreakpointExtra{};
  ProfileTexts BreakpointComment{};
  std::string TestTitle, AccelModel, AccelSerial, SubTitle1, SubTitle2;
  std::string ProfileFileName;
  float ProfileEndFrequency = 0;  // the last rising profile point, Hz
  CalibrationArray CalibrationFactors{};
};

// One input channel's readings, g peak.
struct ChannelReading {
  float Response = 0;          // this pass
  float Smoothed = 0;
  float PreviousSmoothed = 0;
  float AverageSum = 0;        // scratch, 0 between passes
};

// Measurement, response processing and the amplitude servo.
struct SineServo {
  BoundedArray<std::int16_t, 1, kSineChannels> ChannelCounts{};  // A/D counts
  BoundedArray<ChannelReading, 1, kSineChannels> ChannelReadings{};
  BoundedArray<float, 0, kSineChannels * kAverageSlots - 1> AverageRing{};  // slot s of channel n at (n-1) x 20 + s
  std::int16_t AverageIndex = 0;
  std::int16_t AverageLength = 5;
  // Readings taken since the drive last started again from its minimum (counted up to
  // kAverageSlots): from AverageLength on, the average holds the present frequency's only.
  std::int16_t ReadingsSinceRestart = kAverageSlots;
  float DisplayedLevel = 0.1f, Velocity = 0.1f, Displacement = 0.1f;
  // The line the smoothed levels belong to: each pass's reference run through the same moving
  // average and smoothing as the readings, so a smoothed level is judged against the references
  // of the frequencies its readings were taken at, however fast the sweep moves. The velocity and
  // displacement chains of the shown level, and the same chains of the line; Velocity and
  // Displacement are the chain over its line times the line at the present frequency.
  BoundedArray<float, 0, kAverageSlots - 1> ReferenceRing{};
  float SmoothedReference = 0;
  float VelocityChain = 0.1f, DisplacementChain = 0.1f, LineVelocity = 0.1f, LineDisplacement = 0.1f;
  float CompressionDb = 70;
  float ControlLevel = 0, SmoothedControlLevel = 0, ControlError = 0;
  float ServoSpeed = 0;
  float DriveLevel = 0.0001f;  // drive fraction 0.0001 to 1
  float ReferenceLevel = 0;    // g peak
  float LevelFactor = 1;
  float SegmentKind = 3;
  std::int16_t DisplayChannel = 1;
};

// The oscillator and drive words (the words themselves are the board's DacWordA, DacWordB).
struct SineDrive {
  float FrequencyWord = 0;  // Hz x 8.192; after a send, the part not sent
  std::int16_t PreviousAmplitudeWord = 0;
  bool WordsCleared = false;  // a card set-up cleared the drive words: the next send does not track
  // The frequency the drive and the servo's measurements belong to: the last one a pass sent.
  float TrackedFrequency = 0;
  // A far step started the servo's drive again and its responses are not measured yet (see
  // ResponsesMeasured): another far step now would leave the servo nothing to follow.
  bool FarStepUnmeasured = false;
};

// Run flags and clocks. Single flags hold 1.0 or 0.0 and are tested against 1.0.
struct SineRun {
  float DemoMode = 0;
  float ServoRunning = 0, SweepRunning = 0, TestInProgress = 0;
  bool SourceSwitchEndedTest = false;  // a current-source switch ended the test; its box to come
  float Frequency = 5;  // Hz
  float SweepDirection = 2;  // 1 down, 2 up
  float HalfSweepCount = 0.5f;
  float PassCounter = 1, SweepPassCount = 1;
  float LoopsPerSecond = 10;
  float RemoteLevelFlag = 0, RemoteLevel = 0, RemoteFrequencyFlag = 0, RemoteFrequency = 0;
  std::int16_t EditionCode = 9;
  std::int16_t ReportPictureShown = 0;
  std::int16_t PrintColorMode = 1;
  float DwellActive = 0, DwellStart = 0, DwellDuration = 0;
  float PreviousFrequency = 0;
  // The limit (Hz) a moved limit brought the frequency onto from behind the sweep, which the
  // next sweep pass does not count as an arrival; 0 for none.
  float LimitMetBehind = 0;
  // What HalfSweepCount was counted under: the lower and upper limits, the sweep type and the
  // number of sweeps, and the frequency the sweep's own step or the test in progress left.
  std::array<float, 4> CountedUnder{};
  float CountedFrequency = 0;
  // The sweep moved (or dwelt) on a pass with the servo off since its count last started
  // afresh: that test is not driven all its way and ends as an abort, not as a finished test.
  bool SweptUndriven = false;
  // The sweep clock: a run segment starts at RunStartDate, RunStartTimer (time of day, s);
  // earlier segments are summed in AccumulatedSeconds. ElapsedSeconds is recomputed from the
  // clock whenever it is read (SweepElapsedSeconds).
  std::int32_t RunStartDate = 0;
  double RunStartTimer = 0;
  double AccumulatedSeconds = 0, DaySeconds = 0;
  float ElapsedTime = 0, ElapsedSeconds = 0;
  double GraceStartTime = 0;  // absolute seconds (day x 86400 + time of day) the under-test grace began
  double MilStepStart = 0;    // time of day of the last staircase step, s
  float AbortCode = 0;
  std::string AbortReason;
  std::string ReportFileName, ExportFileName;
  // The names Servo On's questions chose for the end's files (a File menu save leaves its own
  // name in ReportFileName or ExportFileName; the end writes these).
  EndFileChoice ReportFileChoice, ExportFileChoice;
  std::string ElapsedDaysText;
  std::string DecimalSeparator = ".";
  std::int16_t SavedPrinterOrientation = 1;  // portrait
  float SavedPrinterFontSize = 0;  // points: the window's load reads it, every report print rewrites it
};

// The paced loop.
struct SineLoop {
  int IntervalMs = 100;           // the pass interval
  std::uint32_t PassStartMs = 0;  // the millisecond counter at the start of the last pass
  bool PassRunning = false;       // a pass is under way
  std::int16_t Holds = 0;         // commands holding the loop (LoopHold), the start-up among them
  bool PassFailing = false;       // a step of the last pass failed (its box was shown)
  bool ReadFailing[2] = {};       // the last block read of each card failed (its box was shown)
  std::int16_t FailedMeasurements = 0;  // passes in a row whose block read failed

  // A command holds the loop: no pass runs and the drive sent is the minimum.
  bool Held() const { return Holds > 0; }
};

// The remote inputs and the mailbox (the level and frequency in force live in SineRun).
// The starts the remote inputs and the mailbox ask for, as OutsideCommands names them.
inline constexpr unsigned kServoOnBit = 1, kSweepRunBit = 2;

struct SineRemote {
  float RemoteCommandValue = 0;
  std::string RemoteKey;
  bool InputReadFailing = false;        // the last read of port C failed (its box was shown)
  StartPresses Presses{1 | 4};          // Servo On, Sweep Run, once a press
  bool LevelRead = false, FrequencyRead = false;  // a valid mailbox level / frequency was read
  OutsideCommands Outside;              // the starts kept behind a box, the stops, the questions open
};

struct SineEngineState {
  SineProfile profile;
  SineServo servo;
  SineDrive drive;
  SineRun run;
  SineLoop loop;
  SineRemote remote;
  ResponseHistory history;
};

}  // namespace qor8
