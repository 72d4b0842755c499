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

void SwitchOffCard(BoardContext& board, std::int16_t portB) {
  // Two guarded writes: a failure of the current-source register still lets port B be written.
  RunBoardStep(board, [&] { WriteSerial8(board, 0); });
  RunBoardStep(board, [&] { WritePort(board, kPortB, portB); });
}

void ShutDownProgram(BoardContext& board, Dialogs& dialogs, const ProgramExit& exit) {
  Guarded(dialogs, exit.abortTest);
  Guarded(dialogs, exit.restorePrinter);
  if (board.DemoMode == 1.0f || board.Params(65) != kPciInterface) return;
  BoardState& b = board.Board;
  SwitchOffCard(board, exit.masterPortB);
  if (b.SlaveBoardFlag == 1) {
    b.BoardHandle = b.SlaveHandle;
    SwitchOffCard(board, exit.slavePortB);
    b.BoardHandle = b.MasterHandle;
  }
}

}  // namespace qor8
