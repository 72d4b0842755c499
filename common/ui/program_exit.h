#pragma once
// The Exit command and the closing of a controller's main window, shared by the controllers:
// one shutdown routine for both, which aborts the test, restores the printer settings and,
// with the PCI card outside demo mode, switches the accelerometer current sources off and
// writes the closing port-B code on every card in use (the first card, then the second).
// Plain C++: the program supplies its own question, abort routine and port-B codes.

#include <cstdint>
#include <functional>
#include <string>

#include "board/board_context.h"
#include "common/dialogs.h"

namespace qor8 {

struct ProgramExit {
  std::string question;                    // "Exit Tam Program?"
  std::int16_t masterPortB = 11;           // port-B code of the first card
  std::int16_t slavePortB = 11;            // port-B code of the second card
  std::function<void()> abortTest;         // the program's AbortTest
  std::function<void()> restorePrinter;    // orientation (and font size) as saved at start-up
  bool zeroDriveRegister = false;          // both words of the drive register to 0 first
  bool restInDemoWhileOpen = false;        // in demo mode too, while the first card is open
};

// The question with Yes and No and the critical-stop icon, no title of its own. True on Yes.
bool ConfirmExit(Dialogs& dialogs, const ProgramExit& exit);

// The shutdown: the abort, the printer, then, only with the PCI card (Params(65) = 1) and
// outside demo mode (or, when asked, in demo mode while the first card is open), on the first
// card and, with
// SlaveBoardFlag = 1, on the second card: the drive register 0 (when asked), WriteSerial8(0)
// and port B. A failing step is
// reported (a board failure in the "Error!" box, any other in the standard error box) and
// the next step still runs, so a fault never leaves a card's sources switched on. The caller
// ends the program afterwards.
void ShutDownProgram(BoardContext& board, Dialogs& dialogs, const ProgramExit& exit);

// A port-B code that SwitchOffCard leaves unwritten.
inline constexpr std::int16_t kNoPortB = -1;

// The current sources off and the port-B code (unless kNoPortB) on `card`, after both
// drive-register words 0 when `zeroDrive`; each write is guarded on its own (a failure shows
// the board error box), so one failing write never skips the next.
void SwitchOffCard(BoardContext& board, std::int32_t card, std::int16_t portB, bool zeroDrive = false);

// Drive-register words 0, then the current sources off, on every open card in use (the first
// card, then the second with SlaveBoardFlag = 1), whatever the demo flag says; each write
// guarded on its own.
void RestOpenCards(BoardContext& board);

}  // namespace qor8
