#pragma once
// The one "Error!" box of the board routines, and guards for board steps that have no error
// handler of their own (port writes, the remote-input read, stop and disarm).

#include <functional>

#include "board/board_context.h"
#include "common/run_time_error.h"

namespace qor8 {

// Label of a failure that is not the driver's (a missing driver library, a bad number...).
inline constexpr const char* kProgramErrorLabel = "Program Error : ";

// Error 100: "DaqX Error : " DaqErrno LF the driver's text; any other error: the program
// error label, its number, LF, its description. OK button, no icon, title "Error!". Nothing
// is shown when DaqErrno and the error number are both 0 or less.
void ReportBoardError(BoardContext& ctx, const RunTimeError& error);

// Runs `step`; a run-time error is shown in the board error box and the program goes on.
// Returns false when the step failed.
bool RunBoardStep(BoardContext& ctx, const std::function<void()>& step);

// For a step made on every tick: only the first failure of a run of failing ticks is shown;
// a tick that succeeds ends the run.
class BoardErrorStreak {
 public:
  bool Run(BoardContext& ctx, const std::function<void()>& step);
  bool Failing() const { return failing_; }

 private:
  bool failing_ = false;
};

}  // namespace qor8
