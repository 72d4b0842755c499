#include "common/ui/program_exit.h"

#include "board/board_error.h"
#include "board/outboard_ports.h"
#include "common/run_time_error.h"
#include "common/ui/error_report.h"

namespace qor8 {
namespace {

constexpr float kPciInterface = 1.0f;

// Runs one step of the shutdown; its failure is shown and the shutdown goes on.
void Guarded(Dialogs& dialogs, const std::function<void()>& step) {
  if (step) RunHandler(dialogs, step);
}

}  // namespace

bool ConfirmExit(Dialogs& dialogs, const ProgramExit& exit) {
  return dialogs.MessageBox(exit.question, {}, Buttons::YesNo, Icon::Critical) == Answer::Yes;
}

void SwitchOffCard(BoardContext& board, std::int16_t portB, bool zeroDrive) {
  // Guarded writes: a failure of one register still lets the next be written.
  if (zeroDrive) RunBoardStep(board, [&] { WriteSerial24(board, 0, 0); });
  RunBoardStep(board, [&] { WriteSerial8(board, 0); });
  RunBoardStep(board, [&] { WritePort(board, kPortB, portB); });
}

void RestOpenCards(BoardContext& board) {
  BoardState& b = board.Board;
  auto rest = [&](std::int32_t handle) {
    if (handle < 0) return;
    b.BoardHandle = handle;
    RunBoardStep(board, [&] { WriteSerial24(board, 0, 0); });
    RunBoardStep(board, [&] { WriteSerial8(board, 0); });
  };
  rest(b.MasterHandle);
  if (b.SlaveBoardFlag == 1) rest(b.SlaveHandle);
  b.BoardHandle = b.MasterHandle;
}

void ShutDownProgram(BoardContext& board, Dialogs& dialogs, const ProgramExit& exit) {
  Guarded(dialogs, exit.abortTest);
  Guarded(dialogs, exit.restorePrinter);
  BoardState& b = board.Board;
  const bool restInDemo = exit.restInDemoWhileOpen && b.MasterHandle >= 0;
  if ((board.DemoMode == 1.0f && !restInDemo) || board.Params(65) != kPciInterface) return;
  SwitchOffCard(board, exit.masterPortB, exit.zeroDriveRegister);
  if (b.SlaveBoardFlag == 1) {
    b.BoardHandle = b.SlaveHandle;
    SwitchOffCard(board, exit.slavePortB, exit.zeroDriveRegister);
    b.BoardHandle = b.MasterHandle;
  }
}

}  // namespace qor8
