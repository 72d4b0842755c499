#pragma once
// The one "Error!" box of the board routines, and guards for board steps that have no error
// handler of their own (port writes, the remote-input read, stop and disarm).

#include <exception>
#include <new>
#include <string>

#include "board/board_context.h"
#include "common/run_time_error.h"
#include "common/step_runner.h"

namespace qor8 {

// Label of a failure that is not the driver's (a missing driver library, a bad number...).
inline constexpr const char* kProgramErrorLabel = "Program Error : ";

// "DaqX Error : " `code` LF the driver's text for it.
std::string DaqErrorText(BoardState& b, std::int32_t code);

// Error 100: "DaqX Error : " DaqErrno LF the driver's text; any other error: the program
// error label, its number, LF, its description. OK button, no icon, title "Error!". Nothing
// is shown when DaqErrno and the error number are both 0 or less, nor for the steady refusal of
// a zero the card still owes that a box has said (SteadyRefusal). The context's error guard
// runs just before the box.
void ReportBoardError(BoardContext& ctx, const RunTimeError& error);

// The same box with a text of the program's own, the error guard run first as well: a fault of
// the set-up found before the driver is called (a card that is not open). A drive write the card
// that drives refused is said in it too while its zero is owed (sent again first) or no box
// has said it yet, unless a box saying it stands already (TakeDriveZeroNotice). Without any
// text no box is shown.
void ReportBoardMessage(BoardContext& ctx, const std::string& text);

// A box that holds what measures the drive (shown inside a sine pass, a random tick, a shock
// pulse, or by a start from outside that one of them runs): the context's error guard takes the
// drive off first, on the card that drives, as before the board's own box. An OK box.
void ShowBoxWithDriveOff(BoardContext& ctx, const std::string& text, const std::string& title, Icon icon);

// A failure that escaped a step of a program's loop, shown so: its text in a warning box titled
// "Error # n Occured". The loop stands behind the box, so its drive is off first.
void ShowLoopFailure(BoardContext& ctx, int number, const std::string& text);

// Runs a step of a program's start-up; a failure that escapes it is shown and the start-up goes
// on: the driver's (error 100) in the board error box, with its text, any other as
// RunShowingFailure shows it.
template <class Action>
void RunStartupStep(BoardContext& ctx, const Action& action) {
  RunShowingFailure(ctx.dialogs, [&] {
    try {
      action();
    } catch (const RunTimeError& error) {
      if (error.number() != kErrBoard) throw;
      ReportBoardError(ctx, error);
    }
  });
}

// Reports a failure of a guarded board step; out of memory counts as error 7.
void ReportBoardFailure(BoardContext& ctx, const std::exception_ptr& failure);

// Runs `step` and gives back the run-time error or out-of-memory failure that escaped it
// (null when it succeeded); any other exception passes.
template <class Step>
std::exception_ptr BoardStepFailure(Step&& step) {
  try {
    step();
  } catch (const RunTimeError&) {
    return std::current_exception();
  } catch (const std::bad_alloc&) {
    return std::current_exception();
  }
  return nullptr;
}

// Runs `step`; a run-time error is shown in the board error box and the program goes on.
// Returns false when the step failed. A template, so the per-tick reads allocate nothing.
template <class Step>
bool RunBoardStep(BoardContext& ctx, Step&& step) {
  const std::exception_ptr failure = BoardStepFailure(step);
  if (failure) ReportBoardFailure(ctx, failure);
  return !failure;
}

// For a step made on every tick: only the first failure of a run of failing ticks is shown;
// a tick that succeeds ends the run. `failing` marks a run in progress and lives with the
// caller's state. Returns false when the step failed.
template <class Step>
bool RunBoardStepOnce(BoardContext& ctx, bool& failing, Step&& step) {
  const std::exception_ptr failure = BoardStepFailure(step);
  if (failure && !failing) ReportBoardFailure(ctx, failure);
  failing = static_cast<bool>(failure);
  return !failure;
}

}  // namespace qor8
