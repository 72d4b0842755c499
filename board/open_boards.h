#pragma once
// Opening the cards (or demo mode when none answers), and the random controller's hardware
// start-up.

#include "board/board_context.h"

namespace qor8 {

inline constexpr const char* kMasterCardName = "DaqBoard1K0";
inline constexpr const char* kSlaveCardName = "DaqBoard1K1";

// A launch's first act on the cards, once it holds the controllers' lock: every card that answers
// to its name gets both drive-register words 0 and is let go again. A controller that ended
// without its exit (killed, crashed) may have left the shaker driven, and its successor's
// start-up reaches the cards only seconds later. Quiet: nothing is shown and nothing changes in
// the program; the start-up opens the cards as ever and reports what fails. What the rest came to
// is kept in BoardState::CardsRested.
void RestCardsAtLaunch(BoardContext& ctx);

// Opens "DaqBoard1K0" and, with 16 channels (Params(120) = 2), "DaqBoard1K1". A card that
// does not answer: its "Install Error" box and demo mode. No driver at all (or any other
// run-time error): demo mode with 8 channels and the "No hardware" box. Callers test
// DemoMode right after.
void OpenBoards(BoardContext& ctx);

// The part of every controller's hardware start-up after its acquisition constants: the
// channel gains and scales, then, unless in demo mode, the cards opened. False when the
// program is (or has just gone into) demo mode, so no card is to be set up.
bool SelectGainsAndOpenBoards(BoardContext& ctx);

// The random controller's hardware start-up: first the channel count of the settings in force
// with the channel menus (TakeChannelCountInForce); then, with the PCI card interface
// (Params(65) = 1), the acquisition constants, gains and scales and (unless in demo mode) the
// cards opened and set up for that count.
// CardsSetUp and InputsArmed then tell whether the set-up of every card succeeded.
void StartHardware(BoardContext& ctx);

}  // namespace qor8
