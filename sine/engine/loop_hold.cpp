#include "sine/engine/loop_hold.h"

#include "board/board_error.h"
#include "sine/engine/drive_words.h"
#include "sine/engine/run_commands.h"

namespace qor8 {

LoopHold::LoopHold(SineContext& ctx) : ctx_(ctx) {
  if (ctx.state.loop.Holds++ > 0 || ctx.state.run.ServoRunning != 1.0f) return;
  // The shaker comes down now, not when the hold ends: the command's boxes may stand open long.
  BoardContext board = ctx.Board();
  try {
    RunBoardStep(board, [&] { SendDriveLevel(ctx); });
  } catch (...) {
    --ctx.state.loop.Holds;  // no hold was taken: the destructor will not run
    throw;
  }
}

LoopHold::~LoopHold() {
  if (--ctx_.state.loop.Holds > 0 || ctx_.state.run.ServoRunning != 1.0f) return;
  // What was measured and driven before the hold belongs to the state the command replaced.
  RestartServoDrive(ctx_);
}

}  // namespace qor8
