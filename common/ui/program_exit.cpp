#include "common/ui/program_exit.h"

#include "board/board_error.h"
#include "board/drive_safety.h"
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

void SwitchOffCard(BoardContext& board, std::int32_t card, std::int16_t portB, bool zeroDrive) {
  // Guarded writes: a failure of one register still lets the next be written.
  if (zeroDrive) RunBoardStep(board, [&] { WriteDriveRegister(board, card, 0, 0); });
  RunBoardStep(board, [&] { WriteSerial8(board, card, 0); });
  if (portB >= 0) RunBoardStep(board, [&] { WritePort(board, card, kPortB, portB); });
}

void RestOpenCards(BoardContext& board) {
  ForEachCardInUse(board.Board, [&](std::int32_t card) { SwitchOffCard(board, card, kNoPortB, true); });
}

void ShutDownProgram(BoardContext& board, Dialogs& dialogs, const ProgramExit& exit) {
  Guarded(dialogs, exit.abortTest);
  Guarded(dialogs, exit.restorePrinter);
  BoardState& b = board.Board;
  const bool restInDemo = exit.restInDemoWhileOpen && b.MasterHandle >= 0;
  if ((board.DemoMode == 1.0f && !restInDemo) || board.Params(65) != kPciInterface) return;
  ForEachCardInUse(b, [&](std::int32_t card) {
    SwitchOffCard(board, card, card == b.MasterHandle ? exit.masterPortB : exit.slavePortB, exit.zeroDriveRegister);
  });
  // No timer sends a refused zero again once the program has ended: the box says it now.
  if (b.DriveZeroOwed) b.DriveZeroUnsaid = true;
  if (b.DriveZeroUnsaid) ReportBoardMessage(board, {});
}

}  // namespace qor8
