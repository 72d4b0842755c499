#pragma once
// The random controller's engine state, grouped by what it serves. Every value keeps the
// name the rest of the program uses; member initialisers give the values the program
// starts with (`SetDefaultParameters` then sets its own). Arrays sized by the lines
// setting are VarArrays, re-created only by `ApplySpectralLines`; everything else has a
// fixed size. The settings array `Params` and the board state live beside this struct in
// the program's context.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "board/drive_safety.h"
#include "board/remote_inputs.h"
#include "common/bounded_array.h"
#include "common/control_mailbox.h"
#include "common/end_files.h"
#include "common/settings.h"
#include "random/engine/symmetric_fir.h"

namespace qor8 {

// One Single per input channel, channels 1 to 16.
using ChannelValues = BoundedArray<float, 1, 16>;
// A per-line spectrum, lines 0 to N, or a per-sample block, 0 to 2N.
using LineArray = VarArray<float>;
// A profile column, rows 0 to 200.
using ProfileColumn = BoundedArray<float, 0, 200>;

// Run flags. Single flags hold 1.0 or 0.0 and are tested against 1.0.
struct RunState {
  float Running = 0;             // the drive runs
  float TimingFlag = 0;          // the test clock runs
  float DriveStarted = 0;        // the level servo has set the drive since the start
  float FullTestFlag = 0;        // 0 pretest, 1 full level
  float EqualizeFlag = 0;        // 1 equalizing, 0 hold
  float AbortCode = 0;           // reason of the last abort, 0 none
  std::string AbortText;         // text of the last abort, kept until the next one
  float DemoMode = 0;            // inputs simulated, no card driven
  std::int16_t ReportPictureShown = 0;  // 1 while a saved report picture is in the plot
  bool TickRunning = false;      // the update tick is under way (a firing then returns)
  bool StopPollRunning = false;  // the stop poll between ticks is under way (likewise)
  bool StartingUp = false;       // the start-up is under way (a tick then returns)
  std::int16_t TickHolds = 0;    // commands holding the update ticks (PauseAndHoldTicks)
  bool TickFailing = false;      // a step of the last tick failed (its box was shown)
  // Since when (program clock, ms) the ticks have found the pass's block not yet in on the card.
  std::optional<std::uint32_t> BlockAwaitedSinceMs;
  bool HoldingDrive = false;     // the drive is being taken off before a box
  bool SourceSwitchEndedTest = false;  // a current-source switch ended the test; its box to come
  bool BlockReadFailed = false;  // this tick's input block could not be read
  bool BlockUnjudged = false;    // the last block read went unjudged (the first after a clear)
  std::int16_t BlockReadFailures = 0;  // block reads failed since the last good one
  bool LevelReached = false;     // the control has stood within 1 dB of its full level since the start
  bool EndedBelowLevel = false;  // the last test ended by its time with the control never at its level
};

// A level demanded, held since the test time `since` and the control pass `pass` (or a higher one),
// and whether the control has come near it since (the servo's climb to it done).
struct UnderTestLine {
  float level = 0;
  float since = 0;
  std::int64_t pass = 0;
  bool reached = false;
};

// The readings the abort bands judge of one block: the control RMS and channels 2 to 4, the level
// the block was measured under and the time of day it was judged.
struct BandBlock {
  double time = 0;
  std::int16_t drive = 0;
  std::array<float, 4> readings{};  // the control, then channels 2, 3, 4
};

// Test clock: times of day in seconds since midnight, dates as whole days. A time of day is
// kept in double: in single precision it rounds by up to 4 ms, so a time taken a moment later
// could read as earlier and an elapsed time as almost a day.
struct TestClock {
  double StartTimer = 0;       // time of day at the last start, restart or full level
  double StartDate = 0;        // date of the last start
  float PausedSeconds = 0;     // test time carried over pauses
  // PausedSeconds as it stood before a hold for a box paused the running test: the time that
  // hold carried over counts only when the test is taken up again by a Restart.
  std::optional<float> PausedBeforeHold;
  float DayCorrection = 0;     // seconds added after midnight
  float ElapsedSeconds = 0;    // test time reached
  std::int64_t ControlPasses = 0;  // the control passes (one a tick) run while a test ran
  // The levels the under-test holds the control to, lowest and oldest first: each has been
  // demanded, or a higher one, since its test time and control pass. A start or restart of the drive
  // begins them afresh, as does the first check after Manual, where the drive followed the manual
  // level; a rise adds its level; a fall takes off the levels above it, keeping the oldest time.
  // Their times move with the test clock when the full level restarts it.
  std::vector<UnderTestLine> UnderTestLines;
  // The blocks of the last default-pace pass, oldest first, whose mean the over- and under-test
  // bands judge; begun afresh with the under-test's levels.
  std::deque<BandBlock> BandBlocks;
  float ElapsedTimeValue = 0;  // elapsed time below one day as a fraction of a day
  std::string DayPrefix;       // whole days and ":" once past one day, else empty
  double RorSweepStart = 0;    // time of day the random-on-random sweep (re)started
  double SorSweepStart = 0;    // time of day the sine-on-random sweep (re)started
};

// Levels and the drive-level servo (g unless noted).
struct LevelsAndServo {
  std::int16_t DriveLevel = 0;  // attenuator setting, sent as four times its value
  float CorrectionGain = 0.5f;  // servo and equalization gain: 0.3, 0.6 or 1.0
  float TargetRms = 0;          // control RMS demanded at the present level
  // The pretest level (dB below the full level) the pretest was set up with: the starting
  // level, the pretest target and the step at the switch to the full level all read it, so a
  // Pretest Level typed during a test waits for the next pretest set-up (START, PRE-).
  float PretestDb = 6;
  float LevelFactor = 1;        // test level factor of the automatic modes
  float ManualLevel = 1;        // drive factor of Manual mode
  float ReferenceGrms = 0;
  float ReferenceVel = 0;
  float ReferenceDisp = 0;
  float MeasuredGrms = 0.1f;  // measured level of the display channel
  float MeasuredVel = 0.1f;
  float MeasuredDisp = 0.1f;
  float ControlRms = 0;                   // present control RMS
  ChannelValues ControlChannelRms;        // block RMS per channel
  ChannelValues BlockChannelGrms;         // block RMS per channel in g, as ChannelGrms reads
  std::int16_t BlockDriveLevel = 0;       // the level the last block was measured under
  float BlockGrms = 0;                    // that block's level of the display channel
  ChannelValues ChannelGrms;              // averaged RMS per channel
  std::int16_t ControlChannelCount = 0;   // number of control channels
  std::int16_t DisplayChannel = 1;        // channel shown on the status panel
  float GaugeDb = 70;                     // drive headroom, dB
  float SorDriveRatio = 1;                // tones' share of the second attenuator word
  float ExpectedPeakLevel = 0;            // three times the reference RMS
};

// Spectra and averages. N = `SpectrumLength`, L = `LineCount`.
struct SpectraAndAverages {
  std::int16_t SpectrumLength = 0;  // N: 256, 512, 1024 or 2048; a block has 2N samples
  std::int16_t LineCount = 0;       // L: 200, 400, 800 or 1600
  float LineSpacing = 0;            // Hz per line at range multiplier 1
  float RangeMultiplier = 0;        // 2^(P(6) - 1)
  std::int16_t FirstProfileLine = 0;
  std::int16_t AdcOffset = 0;       // subtracted from each sample before the window

  // Re-created (0 to N, all zero) by ApplySpectralLines.
  LineArray ReferenceSpectrum;  // amplitude per line, PSD = v^2 x 0.0001
  LineArray ControlSpectrum;
  LineArray DriveSpectrum;      // equalization curve
  LineArray ErrorSpectrum;      // reference minus control
  LineArray BaseReference;      // reference from the profile alone
  LineArray AbortTolerance;     // dB per line
  LineArray BaseTolerance;      // tolerance from the profile alone
  float ReferenceSum = 0;

  // Re-created by ApplySpectralLines: transform work arrays and per-channel records.
  LineArray FftRe;   // 0 to 2N, point k at k + 1
  LineArray FftIm;   // 0 to 2N
  LineArray FftWork; // 0 to 4N, interleaved
  LineArray WindowTable;  // 0 to 2N, elements 1 to 2N used
  BoundedArray<VarArray<float>, 1, 16> ChannelSpectrumSums;      // 0 to N each
  BoundedArray<VarArray<std::int16_t>, 1, 16> ChannelWaveforms;  // 0 to 2N each

  ChannelValues AverageCounts;   // channel 1's count is the pass counter
  ChannelValues BlockLevels;
  ChannelValues BlockLevelSums;
  ChannelValues LineSumTotal;    // channel 1 used
  ChannelValues MeanLineSum;     // channel 1 used
};

// Drive synthesis buffers (fixed sizes for the output length of 32768).
struct DriveSynthesis {
  BoundedArray<float, 0, 20480> SourceBuffer;         // noise or field data
  BoundedArray<float, 0, 2048> DriveImpulseResponse;  // FIR taps, 0 to N - 1 used
  BoundedArray<float, 0, 16383> DriveSignal;          // one sample per output frame
  SymmetricFir DriveFilter;                           // the taps applied by fast convolution
};

// Profile columns, calibration factors, texts and file names.
struct ProfileAndFiles {
  ProfileColumn BreakpointFreq;
  ProfileColumn BreakpointKind;
  ProfileColumn BreakpointLevel;
  ProfileColumn BreakpointAbortDb;
  ProfileColumn BreakpointExtra;
  BoundedArray<std::string, 0, 200> BreakpointComment;
  CalibrationArray CalibrationFactors;  // 17 to 32 belong to this program
  std::string ProfileFileName = " DEFAULT PROFILE";
  std::string TestTitle;
  std::string AccelModel;
  std::string AccelSerial;
  std::string SubTitle1;
  std::string SubTitle2;
  std::string EqualFileName;
  std::string FieldDataSourceName;
  float FieldDataRate = 0;  // sampling rate of the field-data source file, Hz
  std::string ReportFileName;
  std::string ExportFileName;
  // The names the start's questions chose for the end's files (a File menu save leaves its own
  // name in ReportFileName or ExportFileName; the end writes these).
  EndFileChoice ReportFileChoice;
  EndFileChoice ExportFileChoice;
  std::string DecimalSeparator;
};

// Fields of a random-on-random band or sine-on-random tone.
enum ToneField : int {
  kToneLowFrequency = 1,   // sweep starts here, Hz
  kToneHighFrequency = 2,  // Hz
  kToneLevel = 3,          // band density or tone peak at the lower limit
  kToneWidth = 4,          // band width, % of the present frequency
  kToneTolerance = 5,      // abort tolerance, dB
  kToneStartDirection = 6, // 1 up, else down
  kToneSweepType = 7,      // 1 logarithmic, else linear
  kToneSweepRate = 8,      // octaves or Hz per minute
  kToneSweepCount = 9,     // round trips
  kToneLine = 10,          // tones: highest line covered
  kToneAmplitude = 11,     // reference units
  kToneDrive = 12,         // tones: drive amplitude in counts
  kTonePresentFrequency = 13,
  kTonePresentDirection = 14,
  kToneSweepsDone = 15,    // halves
  kToneSlope = 16,         // dB per octave
};

// 11 bands or tones (0 to 10) x 17 fields (0 to 16), field f of tone k at f x 11 + k.
class ToneTable {
 public:
  static constexpr int kTones = 11;
  static constexpr int kFields = 17;
  using Cells = BoundedArray<float, 0, kTones * kFields - 1>;

  float& operator()(int field, int tone) { return cells_(Position(field, tone)); }
  float operator()(int field, int tone) const { return cells_(Position(field, tone)); }
  // The table in storage order, as the profile file holds it.
  Cells& cells() { return cells_; }
  const Cells& cells() const { return cells_; }

 private:
  static int Position(int field, int tone) {
    if (field < 0 || field >= kFields || tone < 0 || tone >= kTones) Raise(kErrSubscript);
    return field * kTones + tone;
  }
  Cells cells_;
};

struct ToneTables {
  ToneTable RorTable;
  ToneTable SorTable;
  float RorDof = 16;      // averages between two sweep steps
  float SorDof = 16;
  float RorRunning = 0;   // sweeps move while 1
  float SorRunning = 0;
  float SweepMinutes = 0;
};

// Values the display, menus and report share.
struct DisplayValues {
  BoundedArray<std::string, 0, 20> AxisLabelTable;
  float SpectrumScale = 1;
  float WaveScale = 0.0625f;
  std::int16_t PlotDecades = 3;
  float CursorX = 0;
  float CursorY = 0;
  double CursorTime = 0;  // time of day the cursor was placed
  std::int16_t PrintColorMode = 0;  // 2 colour, 1 monochrome, 0 until chosen
  std::int16_t SavedPrinterOrientation = 0;
  std::int16_t EditionCode = 9;
};

// The starts the remote inputs and the mailbox ask for, as OutsideCommands names them.
inline constexpr unsigned kStartTestBit = 1, kRestartTestBit = 2;

// Remote inputs and the mailbox.
struct RemoteControl {
  std::int16_t RemoteInputs = 0;  // last reading polled from port C (a start held once a press)
  float RemoteCommandValue = 0;   // command last read from the mailbox
  std::string RemoteKey;          // key text last read from the mailbox
  bool RemoteReadFailing = false; // the last read of port C failed (shown once)
  StartPresses Presses{1 | 4};    // start and restart, once a press
  std::string MailboxPath;        // formed anew at each poll, its space kept from poll to poll
  ControlMailbox Mailbox;
  OutsideCommands Outside;        // the starts kept behind a box, the stops, the questions open
};

struct RandomEngineState {
  RunState run;
  TestClock testClock;
  LevelsAndServo levels;
  SpectraAndAverages spectra;
  DriveSynthesis drive;
  ProfileAndFiles profile;
  ToneTables tones;
  DisplayValues display;
  RemoteControl remote;
};

}  // namespace qor8
