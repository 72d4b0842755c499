#pragma once
// The drive rules the three controllers keep, in one place:
// - a failure's box appears with the drive at 0: the board's error box runs the program's
//   BoardErrorGuard first, and each program's own failure boxes take the drive off the same way;
// - every stop, failure and box takes the drive off through the drive-0 step (ZeroDrive below),
//   and every word of the drive register goes through WriteDriveRegister: a write the card that
//   drives refuses is said in a box (the drive may still be on) and the zero is sent again on
//   the window's timer kTmrDriveZero, behind that box and after it, until the card takes it;
//   meanwhile the window's lamp kLblDriveZero says so. One such box stands at a time: a refusal
//   behind the box that says the drive may still be on is its own, one after it is said again;
//   while the zero stays owed, a driver failure the same as its refusal is that refusal, said
//   already: it gets no box of its own (SteadyRefusal), the lamp says it. A card set-up that
//   fails on the card that drives takes the drive-0 step before its box;
// - every port and register write names its card: the drive register goes to the card that
//   drives (DrivingCard), whatever card a read, a set-up or a write was on when it failed, and a
//   set-up writes each card the current sources the settings give it;
// - a pass or tick whose measurement failed moves no drive, and failures in a row stop the test
//   (MeasurementFailed below); a shock pulse is one measurement, its failure ends the sequence;
// - no test starts and no pulse fires while a box or dialog is open (StartHeldByBox below): the
//   timers go on firing inside a modal box, so a start there would run behind it unsupervised.
//   A start from outside (a remote input, the mailbox) is kept meanwhile and runs once the box
//   has closed (OutsideCommands below);
// - a current source switched on a card while a test runs or stands paused aborts that test
//   first, its drive at 0 (SetCurrentSources asks the program's BoardErrorGuard): the input
//   measures nothing until its accelerometer has settled, and whatever takes up drive next waits
//   for the settling time where the program keeps one. Once the switch is made, a box says why
//   the test ended;
// - a stop (abort, stop, pause, servo off) acts at once, box or not; it withdraws the starts
//   kept, and a start whose questions were open when it came does not go on afterwards
//   (StartQuestions below). A sweep hold stops the sweep only: it withdraws a kept Sweep Run
//   and lets the rest go on. When the questions stand inside the program's own poll (a start it
//   took from outside), the timers that fire behind them take the stops from outside
//   (PollStopsBehindQuestions below, board/outside_stops.h), as the poll itself does behind an
//   operator's box;
// - a poll never overwrites a mailbox record it has not acted on: what another program wrote
//   after the poll's first read stays for the next poll (ControlMailbox::ReadAndClearOwn);
// - the cards and channels a program addresses change only through ChangeCardUse, and the
//   cards are opened anew on an address only after BeforeReopeningCards (board/card_use.h): a
//   test on the cards, or about to go on onto them, ends first, every card let go of stands
//   at drive 0 with its outputs stopped, and a test drives the card outputs again only after a
//   set-up made for the new cards and channels;
// - every start that takes up drive (a test's start or restart, the servo) passes ReadyToDrive
//   (board/card_use.h): a card whose set-up failed refuses it with a box, and a card whose
//   current-source register a cut write left unknown is written whole first, as before every
//   shock pulse (CurrentSourcesReadyToDrive);
// - one controller at a time drives the cards and reads the mailbox (common/ui/controller_lock.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/board_context.h"
#include "board/refused_end_trace.h"
#include "common/dialogs.h"
#include "common/end_files.h"
#include "common/step_runner.h"

namespace qor8 {

// The window's timer that sends a refused zero again (each program's window has one), and how
// often it fires while a zero is owed.
inline constexpr std::string_view kTmrDriveZero = "tmrDriveZero";
inline constexpr int kDriveZeroRetryMs = 200;

// The window's lamp that stands while a zero is owed (each program's window has one, hidden
// otherwise), and what it says.
inline constexpr std::string_view kLblDriveZero = "lblDriveZero";
inline constexpr const char* kDriveZeroOwedLampText =
    "THE SHAKER MAY STILL BE DRIVEN: DaqBoard1K0 refuses the drive's 0, which is sent again until it takes it. "
    "Switch the amplifier off.";

// What the box of a refused drive write adds to the driver's failure: while the zero is owed,
// and once the card took it when it was sent again.
// The first is said of the moment the box opened: the card may take the 0 while the box stands,
// and the lamp says the present.
inline constexpr const char* kDriveMayBeOnText =
    "When this box opened, the drive could not be set to 0 on the card that drives the shaker (DaqBoard1K0): "
    "the shaker may still have been driven. Switch the amplifier off. The red lamp over the plot stands for as "
    "long as the card refuses the 0; once it has gone, the card has taken it.";
inline constexpr const char* kDriveZeroTakenLateText =
    "The card that drives the shaker (DaqBoard1K0) refused the drive's 0 at first and took it when it was "
    "sent again: the drive is at 0 now.";

// Both words into the drive register of `card`, raising the driver's failure (error 100) whatever
// the error mode. On the card that drives, a failure leaves a zero owed (BoardState::
// DriveZeroOwed), shows the lamp kLblDriveZero and arms kTmrDriveZero; a write the card takes
// settles what was owed and hides the lamp. A failure while no zero was owed is a new refusal,
// to be said in a box (DriveZeroUnsaid), unless the box standing says the drive may be on.
void WriteDriveRegister(BoardContext& ctx, std::int32_t card, std::int16_t first, std::int16_t second);

// The drive-0 step: both words of the drive register 0 on the card that drives, and the words
// kept for it (DacWordA, DacWordB) 0. True when the card took it (or no card is open). It never
// raises: a refused zero is owed, said in a box and sent again (see WriteDriveRegister).
bool ZeroDrive(BoardContext& ctx);

// The drive-0 step as a program ends without its exit (a signal, its display lost, a fault),
// when no timer fires again and no box can be shown: a zero the card refuses is sent again every
// kDriveZeroRetryMs, `sends` times in all at most. The first refusal leaves `trace` before the
// zero is sent again, so an end cut short meanwhile (a second signal, a kill) still leaves it for
// the next launch; the trace is removed once the card takes the zero. True when the card took it.
bool ZeroDriveAtEnd(BoardContext& ctx, const RefusedEndTrace& trace, int sends = 10);

// The drive words to the card that drives: 0 and 0 through the drive-0 step, any other through
// WriteDriveRegister (its failure raised).
void SendDriveWords(BoardContext& ctx, std::int16_t first, std::int16_t second);

// The box the board's error box is to be while a zero is owed, or a refused drive write has not
// been said yet (kNone otherwise, and while such a box stands: one at a time); the refusal
// counts as said from then on. Its text is DriveZeroNoticeText.
DriveZeroBox TakeDriveZeroNotice(BoardState& b);
// True when a driver failure `code` is the refusal of the zero the card that drives still owes,
// said already (in a box that stood or stands): the card refuses as it did, and the lamp says it.
bool SteadyRefusal(const BoardState& b, std::int32_t code);
// What that box adds to its text (empty for kNone).
std::string DriveZeroNoticeText(DriveZeroBox box);

// A firing of kTmrDriveZero: an owed zero is sent again; a refusal not yet said is then said in
// the board's error box once no other box saying one stands (the program's guard takes the
// drive off first; the timer fires on behind the box). The timer stops once nothing is owed or
// unsaid.
void OnDriveZeroTimer(BoardContext& ctx);

// Failed measurements in a row that stop a continuous test (a random tick, a sine pass).
inline constexpr int kFailedMeasurementsToStop = 2;

// Notes a measurement that failed; `failures` counts those in a row and lives with the run
// state. True when this one must stop the test. The caller makes no servo step on it either way.
inline bool MeasurementFailed(std::int16_t& failures, int limit = kFailedMeasurementsToStop) {
  if (failures < limit) ++failures;
  return failures >= limit;
}

// Notes a measurement that succeeded: the run of failures is over.
inline void MeasurementSucceeded(std::int16_t& failures) { failures = 0; }

// True while a command that starts a test, a servo or a pulse must wait: a box or dialog is open.
inline bool StartHeldByBox(const Dialogs& dialogs) { return dialogs.BoxOpen(); }

// The starts a program takes from outside, each named by one bit of its own, against the boxes;
// one per program, with its remote state.
class OutsideCommands {
 public:
  // The starts `starts` (bits) asked for now from outside: returns the starts to run now, these
  // and the ones kept earlier. While a box is open it returns none and keeps them instead,
  // except a start whose own questions are open: that is the start under way.
  unsigned Admit(const Dialogs& dialogs, unsigned starts);
  // Keeps `starts` for the first Admit that runs them, as behind a box (a start whose own
  // questions are open excepted).
  void Keep(unsigned starts) { kept_ |= starts & ~asking_; }
  // A stop has acted: the starts kept are withdrawn, and open questions end in Withdrawn().
  void Stopped();
  // The starts `starts` (bits), kept or admitted and not yet run, are withdrawn; no stop.
  void Withdraw(unsigned starts);
  // True, once, for a start admitted and not withdrawn since: it runs now.
  bool TakeAdmitted(unsigned start);
  // True while the questions of `start` are open.
  bool Asking(unsigned start) const { return (asking_ & start) != 0; }
  // True while the questions of any start are open.
  bool AnyAsking() const { return asking_ != 0; }
  // How many stops have acted; changes with every one.
  std::uint32_t StopCount() const { return stops_; }
  // How many starts the operator declined at their questions (StartQuestions::AskNames).
  std::uint32_t DeclineCount() const { return declines_; }
  // Runs `poll`, which takes the stops from outside, while the questions of a start are open
  // and the program's own poll cannot run (it stands behind them); not inside itself.
  template <class Poll>
  void PollStopsBehindQuestions(const Poll& poll) {
    if (asking_ == 0 || stopsPolling_) return;
    const FlagWhileRunning polling(stopsPolling_);
    poll();
  }

 private:
  friend class StartQuestions;
  unsigned kept_ = 0;
  unsigned admitted_ = 0;
  unsigned asking_ = 0;
  std::uint32_t stops_ = 0;
  std::uint32_t declines_ = 0;
  bool stopsPolling_ = false;
};

// The questions of a start (a settling notice, the name prompts) under way for as long as this
// lives. Whatever asked for the start, it goes on afterwards only when no stop came meanwhile.
class StartQuestions {
 public:
  StartQuestions(OutsideCommands& commands, unsigned start);
  ~StartQuestions();
  StartQuestions(const StartQuestions&) = delete;
  StartQuestions& operator=(const StartQuestions&) = delete;
  // A stop acted while the questions were open: the start must not go on.
  bool Withdrawn() const { return commands_.StopCount() != stopsBefore_; }
  // The start's name questions (AskStartNames), those of `report` and `exportData` ticked, none
  // once a stop came. True when the start may go on: every question answered, no stop. A name
  // the operator declined (its dialog cancelled, No to one of its questions) declines the start,
  // and with it the start a key of the same mailbox record asks for (OutsideRecord): whatever
  // asked for it, a start goes on only once its questions were answered.
  bool AskNames(Dialogs& dialogs, char programLetter, bool report, bool exportData, const EndFileNames& files);

 private:
  OutsideCommands& commands_;
  unsigned askingBefore_;
  std::uint32_t stopsBefore_;
};

// One start of a program's table: its bit and the routine that runs it.
template <class Context>
struct OutsideStart {
  unsigned bit;
  void (*run)(Context&);
};

// Admits `starts` (see OutsideCommands::Admit) and runs those to run now in the table's order;
// a stop or a withdrawal that acts meanwhile (while a start asks its questions) ends the starts
// it names that have not run yet.
template <class Context, std::size_t N>
void AdmitStarts(OutsideCommands& commands, Context& ctx, unsigned starts, const OutsideStart<Context> (&table)[N]) {
  const unsigned now = commands.Admit(ctx.dialogs, starts);
  for (const OutsideStart<Context>& start : table) {
    if ((now & start.bit) != 0 && commands.TakeAdmitted(start.bit)) start.run(ctx);
  }
}

// One mailbox record read by a poll, its action then its key: when the action's start was
// withdrawn by a stop (one taken behind the start's questions) or declined at its questions, the
// key's start goes with it, both being older than the stop or the answer.
class OutsideRecord {
 public:
  explicit OutsideRecord(const OutsideCommands& commands)
      : commands_(commands), stopsBefore_(commands.StopCount()), declinesBefore_(commands.DeclineCount()) {}
  // True when the record's action named a start (`actionStarts`) and a stop acted or a start was
  // declined since the record was read: the key's start is withdrawn.
  bool KeyStartWithdrawn(bool actionStarts) const {
    return actionStarts && (commands_.StopCount() != stopsBefore_ || commands_.DeclineCount() != declinesBefore_);
  }

 private:
  const OutsideCommands& commands_;
  std::uint32_t stopsBefore_, declinesBefore_;
};

// A key from outside (the mailbox): one that names a start goes through the program's `admit`
// (AdmitStarts above, kept behind a box) unless `withdrawn` (OutsideRecord) or the start is the
// one the record's action already gave (`recordStart`: one record, one start), any other runs as
// the program's own key command.
template <class Context>
void RunOutsideKey(Context& ctx, const std::string& key, unsigned (*startOfKey)(int),
                   void (*admit)(Context&, unsigned), void (*command)(Context&, std::int16_t), bool withdrawn = false,
                   unsigned recordStart = 0) {
  if (key.empty()) return;
  const int code = static_cast<unsigned char>(key[0]);
  if (const unsigned start = startOfKey(code); start != 0) {
    if (!withdrawn && start != recordStart) admit(ctx, start);
    return;
  }
  command(ctx, static_cast<std::int16_t>(code));
}

}  // namespace qor8
