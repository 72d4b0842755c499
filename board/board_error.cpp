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

// Runs `step`; returns the error it raised, if any.
bool Attempt(const std::function<void()>& step, RunTimeError& caught) {
  try {
    step();
    return true;
  } catch (const RunTimeError& error) {
    caught = error;
  } catch (const std::bad_alloc&) {
    caught = RunTimeError(kErrOutOfMemory);
  }
  return false;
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
  ctx.dialogs.MessageBox(prompt, "Error!", Buttons::Ok, Icon::None);
}

bool RunBoardStep(BoardContext& ctx, const std::function<void()>& step) {
  RunTimeError caught(0);
  if (Attempt(step, caught)) return true;
  ReportBoardError(ctx, caught);
  return false;
}

bool BoardErrorStreak::Run(BoardContext& ctx, const std::function<void()>& step) {
  RunTimeError caught(0);
  if (Attempt(step, caught)) {
    failing_ = false;
    return true;
  }
  if (!failing_) ReportBoardError(ctx, caught);
  failing_ = true;
  return false;
}

}  // namespace qor8
