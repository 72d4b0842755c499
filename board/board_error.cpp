#include "board/board_error.h"

#include <new>
#include <string>

#include "board/daq_calls.h"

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

void ReportBoardError(BoardContext& ctx, const RunTimeError& error) {
  BoardState& b = ctx.Board;
  if (b.DaqErrno <= 0 && error.number() <= 0) return;
  std::string prompt;
  if (error.number() == kErrBoard) {
    prompt = "DaqX Error : " + std::to_string(b.DaqErrno) + "\n" + DriverText(b, b.DaqErrno);
  } else {
    prompt = kProgramErrorLabel + std::to_string(error.number()) + "\n" + error.description();
  }
  // The text is composed first: taking the drive off calls the driver, which sets DaqErrno.
  ReportBoardMessage(ctx, prompt);
}

void ReportBoardMessage(BoardContext& ctx, const std::string& text) {
  if (ctx.errorGuard) ctx.errorGuard->BeforeBoardErrorBox();
  ctx.dialogs.MessageBox(text, "Error!", Buttons::Ok, Icon::None);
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
