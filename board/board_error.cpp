#include "board/board_error.h"

#include <new>
#include <string>

#include "board/daq_calls.h"
#include "board/drive_safety.h"
#include "common/step_runner.h"

namespace qor8 {
namespace {

std::string DriverText(BoardState& b, int32_t code) {
  std::string text;
  try {
    FormatDaqError(b, code, text);
  } catch (const RunTimeError&) {
    text.clear();  // the driver cannot even name its failure; the code still shows
  }
  return text;
}

}  // namespace

std::string DaqErrorText(BoardState& b, std::int32_t code) {
  return "DaqX Error : " + std::to_string(code) + "\n" + DriverText(b, code);
}

namespace {

// The board's box of `text`, the drive taken off first; `driverCode` names the driver's failure
// it says (0: none): the steady refusal of an owed zero, said already, gets no box.
void ShowBoardBox(BoardContext& ctx, const std::string& text, std::int32_t driverCode) {
  if (ctx.errorGuard) ctx.errorGuard->BeforeBoardErrorBox();
  // A zero the card still owes is sent again before the box, whatever the guard found to do.
  if (ctx.Board.DriveZeroOwed) ZeroDrive(ctx);
  // Taken after the guard: its own drive-0 step may be the one the card refuses.
  BoardState& b = ctx.Board;
  if (SteadyRefusal(b, driverCode)) return;
  const DriveZeroBox box = TakeDriveZeroNotice(b);
  const std::string notice = DriveZeroNoticeText(box);
  const std::string shown = notice.empty() ? text : (text.empty() ? notice : text + "\n\n" + notice);
  if (shown.empty()) return;
  // While it stands, this box is the one that says the refusal (TakeDriveZeroNotice).
  struct Standing {
    BoardState& b;
    DriveZeroBox before;
    ~Standing() { b.DriveZeroBoxOpen = before; }
  } standing{b, b.DriveZeroBoxOpen};
  if (box != DriveZeroBox::kNone) b.DriveZeroBoxOpen = box;
  ctx.dialogs.MessageBox(shown, "Error!", Buttons::Ok, notice.empty() ? Icon::None : Icon::Critical);
}

}  // namespace

void ReportBoardError(BoardContext& ctx, const RunTimeError& error) {
  BoardState& b = ctx.Board;
  if (b.DaqErrno <= 0 && error.number() <= 0) return;
  // The text is composed first: taking the drive off calls the driver, which sets DaqErrno.
  if (error.number() == kErrBoard) {
    const std::int32_t code = b.DaqErrno;
    ShowBoardBox(ctx, DaqErrorText(b, code), code);
  } else {
    ShowBoardBox(ctx, kProgramErrorLabel + std::to_string(error.number()) + "\n" + error.description(), 0);
  }
}

void ReportBoardMessage(BoardContext& ctx, const std::string& text) { ShowBoardBox(ctx, text, 0); }

void ShowBoxWithDriveOff(BoardContext& ctx, const std::string& text, const std::string& title, Icon icon) {
  if (ctx.errorGuard) ctx.errorGuard->BeforeBoardErrorBox();
  ctx.dialogs.MessageBox(text, title, Buttons::Ok, icon);
}

void ShowLoopFailure(BoardContext& ctx, int number, const std::string& text) {
  ShowBoxWithDriveOff(ctx, text, ErrorBoxTitle(number), Icon::Warning);
}

void ReportBoardFailure(BoardContext& ctx, const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const RunTimeError& error) {
    ReportBoardError(ctx, error);
  } catch (const std::bad_alloc&) {
    ReportBoardError(ctx, RunTimeError(kErrOutOfMemory));
  }
}

}  // namespace qor8
