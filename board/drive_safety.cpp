#include "board/drive_safety.h"

#include <chrono>
#include <thread>

#include "board/board_error.h"
#include "board/outboard_ports.h"
#include "common/run_time_error.h"

namespace qor8 {
namespace {

// Raising on while it lives, the error mode before it back afterwards: a drive write that fails
// must be known to have failed, whatever mode the card was left in.
class RaisingDriverErrors {
 public:
  explicit RaisingDriverErrors(BoardState& b) : b_(b), before_(b.DaqErrorRaise) { b.DaqErrorRaise = kErrBoard; }
  ~RaisingDriverErrors() { b_.DaqErrorRaise = before_; }
  RaisingDriverErrors(const RaisingDriverErrors&) = delete;
  RaisingDriverErrors& operator=(const RaisingDriverErrors&) = delete;

 private:
  BoardState& b_;
  std::int32_t before_;
};

// The one place the owed zero changes: the lamp shows it as long as it stands.
void SetDriveZeroOwed(BoardContext& ctx, bool owed) {
  ctx.Board.DriveZeroOwed = owed;
  ctx.window.SetVisible(kLblDriveZero, owed);
}

// The card that drives refused a word: it may hold any part of it, so a zero is owed from now on.
// A refusal after the card had taken its words is a new one, said again, unless the box standing
// says the drive may still be on: that box is still true, and one stands at a time.
void NoteRefusedDrive(BoardContext& ctx) {
  BoardState& b = ctx.Board;
  if (!b.DriveZeroOwed) {
    if (b.DriveZeroBoxOpen != DriveZeroBox::kMayBeOn) b.DriveZeroUnsaid = true;
    SetDriveZeroOwed(ctx, true);
  }
  b.DriveZeroError = b.DaqErrno;
  ctx.window.SetTimerEnabled(kTmrDriveZero, true);
}

}  // namespace

void WriteDriveRegister(BoardContext& ctx, std::int32_t card, std::int16_t first, std::int16_t second) {
  BoardState& b = ctx.Board;
  const bool drives = card >= 0 && card == DrivingCard(b);
  const RaisingDriverErrors raising(b);
  try {
    WriteSerial24(ctx, card, first, second);
  } catch (...) {
    if (drives) NoteRefusedDrive(ctx);
    throw;
  }
  if (drives && b.DriveZeroOwed) SetDriveZeroOwed(ctx, false);
}

bool ZeroDrive(BoardContext& ctx) {
  BoardState& b = ctx.Board;
  b.DacWordA = b.DacWordB = 0;
  const std::int32_t card = DrivingCard(b);
  if (card < 0) return true;
  return !BoardStepFailure([&] { WriteDriveRegister(ctx, card, 0, 0); });
}

bool ZeroDriveAtEnd(BoardContext& ctx, const RefusedEndTrace& trace, int sends) {
  if (ZeroDrive(ctx)) return true;
  const bool left = trace.Leave();
  for (int sent = 1; sent < sends; ++sent) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kDriveZeroRetryMs));
    if (ZeroDrive(ctx)) {
      if (left) trace.Remove();
      return true;
    }
  }
  return false;
}

void SendDriveWords(BoardContext& ctx, std::int16_t first, std::int16_t second) {
  if (first == 0 && second == 0) {
    ZeroDrive(ctx);
    return;
  }
  WriteDriveRegister(ctx, DrivingCard(ctx.Board), first, second);
}

DriveZeroBox TakeDriveZeroNotice(BoardState& b) {
  if (b.DriveZeroBoxOpen != DriveZeroBox::kNone || (!b.DriveZeroUnsaid && !b.DriveZeroOwed)) {
    return DriveZeroBox::kNone;
  }
  b.DriveZeroUnsaid = false;
  return b.DriveZeroOwed ? DriveZeroBox::kMayBeOn : DriveZeroBox::kTakenLate;
}

bool SteadyRefusal(const BoardState& b, std::int32_t code) {
  return b.DriveZeroOwed && !b.DriveZeroUnsaid && code > 0 && code == b.DriveZeroError;
}

std::string DriveZeroNoticeText(DriveZeroBox box) {
  switch (box) {
    case DriveZeroBox::kMayBeOn: return kDriveMayBeOnText;
    case DriveZeroBox::kTakenLate: return kDriveZeroTakenLateText;
    case DriveZeroBox::kNone: break;
  }
  return {};
}

void OnDriveZeroTimer(BoardContext& ctx) {
  BoardState& b = ctx.Board;
  if (b.DriveZeroOwed) ZeroDrive(ctx);
  if (b.DriveZeroUnsaid) {
    // Said once the box saying the last refusal has closed.
    if (b.DriveZeroBoxOpen == DriveZeroBox::kNone) {
      ReportBoardMessage(ctx, b.DriveZeroError > 0 ? DaqErrorText(b, b.DriveZeroError) : std::string{});
    }
    return;
  }
  if (!b.DriveZeroOwed) ctx.window.SetTimerEnabled(kTmrDriveZero, false);
}

unsigned OutsideCommands::Admit(const Dialogs& dialogs, unsigned starts) {
  if (StartHeldByBox(dialogs)) {
    Keep(starts);
    return 0;
  }
  const unsigned now = kept_ | starts;
  kept_ = 0;
  admitted_ |= now;
  return now;
}

void OutsideCommands::Stopped() {
  kept_ = admitted_ = 0;
  ++stops_;
}

void OutsideCommands::Withdraw(unsigned starts) {
  kept_ &= ~starts;
  admitted_ &= ~starts;
}

bool OutsideCommands::TakeAdmitted(unsigned start) {
  const bool admitted = (admitted_ & start) != 0;
  admitted_ &= ~start;
  return admitted;
}

StartQuestions::StartQuestions(OutsideCommands& commands, unsigned start)
    : commands_(commands), askingBefore_(commands.asking_), stopsBefore_(commands.stops_) {
  commands_.asking_ |= start;
}

StartQuestions::~StartQuestions() { commands_.asking_ = askingBefore_; }

bool StartQuestions::AskNames(Dialogs& dialogs, char programLetter, bool report, bool exportData,
                              const EndFileNames& files) {
  const bool answered =
      AskStartNames(dialogs, programLetter, report, exportData, files, [this] { return Withdrawn(); });
  if (!answered && !Withdrawn()) ++commands_.declines_;
  return answered && !Withdrawn();
}

}  // namespace qor8
