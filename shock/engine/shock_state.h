#pragma once
// The shock controller's engine state, grouped by what it serves. Every value keeps the name the
// rest of the program uses; member initialisers give the values the program starts with
// (`SetDefaultParameters` then sets its own). The settings array `Params` and the board state
// live beside this struct in the program's context.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "board/drive_safety.h"
#include "board/remote_inputs.h"
#include "common/bounded_array.h"
#include "common/control_mailbox.h"
#include "common/end_files.h"
#include "common/profile_record.h"
#include "common/settings.h"
#include "shock/engine/pulse_arrays.h"
#include "shock/engine/pulse_traces.h"

namespace qor8 {


// Run flags and levels. Single flags hold 1.0 or 0.0 and are tested against 1.0.
struct ShockRunState {
  float DemoMode = 0;           // inputs simulated, no card driven
  float ShockCount = 0;         // shocks fired since the last reset
  float EqualizedFlag = 0;      // 1 after a successful equalization
  float PulseLevelFactor = 1;   // next pulse's level as a fraction of TestLevel
  float ManualLevel = 1;        // Manual-mode level factor
  float ManualTriggerFlag = 0;
  float TriggerLevel = 0;       // transient trigger level, g
  float RemoteLevelFlag = 0;    // 1: the mailbox level replaces the set-up amplitude
  float RemoteLevel = 0;
  std::int16_t EditionCode = 0;
  std::int16_t PrintColorMode = 0;
  std::int16_t ReportPictureShown = 0;
  std::int16_t SavedPrinterOrientation = 0;
  float SavedPrinterFontSize = 0;  // points, as the window found the printer at its load
  std::string DecimalSeparator = ".";
  float AbortCode = 0;          // code of the last failing check, 0 when none
  std::string AbortReason;      // its text, kept for the status panel
  std::string ReportFileName, ExportFileName;  // written at the end of a sequence
  // The names the equalization's questions chose for the end's files (a File menu save leaves
  // its own name in ReportFileName or ExportFileName; the end writes these).
  EndFileChoice ReportFileChoice, ExportFileChoice;
  bool SourceSwitchEndedTest = false;  // a current-source switch ended the run; its box to come
};

// Remote control: the mailbox's items and the remote inputs' last reading.
// The starts the remote inputs and the mailbox ask for, as OutsideCommands names them: the
// equalization, the full-level test and the pretest phases, and the keys E (equalize at once)
// and P (one pretest pulse).
inline constexpr unsigned kEqualizationBit = 1, kFullLevelBit = 2, kPretestBit = 4, kEqualizeKeyBit = 8,
                          kPretestPulseBit = 16;
// A mailbox level behind its warnings (a level beyond the system's limits), asked as a start's
// questions are: a stop that comes meanwhile withdraws it.
inline constexpr unsigned kRemoteLevelBit = 32;

// The level flag and level in force before a mailbox level that stands behind its warnings.
struct RemoteLevelBefore {
  float flag = 0;
  float level = 0;
};

struct ShockRemote {
  float RemoteCommandValue = 0;
  std::string RemoteKey;
  bool RemoteReadFailing = false;    // the last read of port C failed (shown once)
  StartPresses Presses{1 | 4 | 8};   // equalize, start, pretest, once a press
  std::string MailboxPath;           // formed anew at each poll, its space kept from poll to poll
  ControlMailbox Mailbox;
  std::vector<MailboxItem> MailboxCleared;  // the record written back, its space kept likewise
  OutsideCommands Outside;           // the starts kept behind a box, the stops, the questions open
  std::optional<RemoteLevelBefore> LevelBehindBoxes;  // put back by a stop behind the warnings
};

// What is on the stack now: the start-up, a pulse routine, each timer tick. A routine that
// finds itself (or the pulse routines) already running returns at once.
struct ShockBusy {
  bool Startup = false;
  bool Pulse = false;
  bool MeasuredPulse = false;  // a run phase's pulse is on the cards: its block is measured
  bool SettlingTick = false, RepetitionTick = false, PollTick = false;
  // The equalization's passes run: the events pending between two of them run too, and a start
  // given there is ignored (one run at a time); a set-up change there stops the passes.
  bool Equalizing = false;
  // A pulse's block is awaited while the events run: the stops act at once; every other command
  // waits until the pulse is measured (a level or a gain taken then would judge its block).
  bool BlockAwaited = false;
};

// The reference pulse and the drive table, and what goes with them.
struct PulseTables {
  float RateMultiplier = 0;     // 1, 2, 4 or 8 for 1.28 to 10.24 kHz
  float PulseSamples = 0;       // N: pulse width in samples
  float CompensationRatio = 0;  // automatic compensation limit, fraction of the peak
  PulseArray ReferencePulse{};  // main pulse peaks at 80
  DriveArray DriveTable{};      // 8-bit offset binary around 128
  std::int16_t LoadFactor = 0;  // weight of the acceleration term of the drive
  float CurveVelocityPrev = 0;  // velocity accumulator (the plot's integration shares it)
  PulseArray CustomWaveshape{}; // 0 to 1023 from a waveshape file
  int SynthesisPasses = 0;      // passes of the last drive-table synthesis
};

// The last pulse and the levels it was fired at.
struct PulseMeasurement {
  double DriveLevel = 0;        // attenuator word, 0 to 4000
  bool DriveHeld = false;       // the word asked for stood above Max. Drive Level (or full drive)
  bool DriveFromGain = false;   // the pulse went out at the word SystemGain asked for (Automatic,
                                // not held; in demo mode nothing is held)
  double AnsweredWord = 0;      // the word the response answered: DriveLevel on the card, the word
                                // asked for in demo mode (whose rig nothing holds back)
  float TestLevel = 0;          // demanded pulse peak, g (set by the plot refresh)
  float MeasuredPeak = 0;       // channel 1's peak of the last pulse, g (at least 0.1)
  bool InputOverloaded = false; // channel 1 stood at its input's full scale: MeasuredPeak is the
                                // input range, less than the response
  std::int16_t AdcZeroOffset = 0;
  ScanBlock ScanData{};         // channels 1-8
  ScanBlock ScanDataSlave{};    // channels 9-16, 15 scans later than the slave's own block
  // The second card's buffers; the card keeps their addresses, so they are refilled in place.
  ScanBlock AdcBufferSlave{};
  BoundedArray<std::int16_t, 0, kShockOutputLength> OutputBuffer2{};
};

// The profile beside `Params`, the texts and the calibration factors.
struct ShockProfile {
  std::array<ProfileValues, 5> Columns{};
  ProfileTexts Comments;
  std::string TestTitle, AccelModel, AccelSerial, SubTitle1, SubTitle2;
  std::string ProfileFileName;
  CalibrationArray CalibrationFactors{};
  float XScale = 0, YScale = 0;  // the plot's zoom factors
};

// What the plot's refresh leaves for the report and the export besides the peaks: the spectrum
// view's transform (points 1 to 1024) and the title of the last view drawn.
struct PlotOutputs {
  BoundedArray<float, 0, 1024> FftRe{}, FftIm{};
  std::string PlotTitle;
};

struct ShockEngineState {
  ShockRunState run;
  PulseTables tables;
  PulseMeasurement pulse;
  TraceCurves curves;
  TracePeaks peaks;
  PlotOutputs plot;
  ShockRemote remote;
  ShockBusy busy;
  ShockProfile profile;
};

}  // namespace qor8
