#pragma once
// The cards and channels a program addresses, and the one way a command changes them (demo
// mode, the computer interface, the channel count) or opens the cards anew (the card
// addresses): a test that runs on the cards, or is about to run onto them, ends first, and
// every card let go of stands at drive 0 with its outputs stopped.

#include "board/board_context.h"

namespace qor8 {

struct CardUse {
  float demoMode;   // DemoMode: 1.0 while inputs are simulated and no card is driven
  float interface;  // Params(65): 1 the Daq1000 PCI card
  float channels;   // Params(120): 0 four, 1 eight, 2 sixteen (the second card)
  bool operator==(const CardUse&) const = default;
};

CardUse PresentCardUse(const BoardContext& ctx);

// True when `use` drives the cards: the PCI card interface outside demo mode.
bool DrivesCards(const CardUse& use);

// Every open card in use (the first, then the second with SlaveBoardFlag = 1): the drive
// register 0 (and the words kept for the next set-up), then both outputs disarmed; each step
// guarded on its own, a failure shown in the board's error box. The cards then take a full
// set-up before they drive again: CardsSetUp and InputsArmed false.
void LetGoOfCards(BoardContext& ctx);

// The one way a command changes the cards and channels its program addresses. `next` equal to
// the present use changes nothing (false). Otherwise, when the present use or `next` drives
// the cards, the program's test ends first (the error guard's EndTestForCardChange: its abort,
// the drive 0 on the cards it drives now); when `next` takes up or lets go of a card (demo
// mode, the interface, 16 channels or fewer) the cards in use are let go of as well, and a test
// drives them again only after a set-up made for the new use (CardsSetUp and InputsArmed false
// until then; a program that drives through the card outputs waits for it). Four and eight
// channels share one set-up, which stands. Then `next` is written: DemoMode, Params(65),
// Params(120).
bool ChangeCardUse(BoardContext& ctx, const CardUse& next);

// The commands' changes through ChangeCardUse: demo mode on or off; the computer interface
// (0 DIO-24, 1 PCI, 2 USB); the channel count (4, 8 or 16), which then is the one in force
// (TakeChannelCountInForce) whatever the flags were. ChooseActiveChannels gives true when the
// cards the count uses are driven but not set up (a change to or from 16 let go of them): the
// program's hardware start-up then sets them up for it, so that the next start drives.
void ChooseDemoMode(BoardContext& ctx, bool demo);
void ChooseInterface(BoardContext& ctx, int code);
bool ChooseActiveChannels(BoardContext& ctx, int channels);

// The channel count the settings in force hold (Params(120)) made the one in force: its two
// flags as the channel-count command sets them, and the channel menus showing them. Each
// program's hardware start-up begins with it, so that every path taking a profile's settings
// (the start-up, an opened profile, demo mode left) analyses, shows and sets up the cards for
// the profile's count, and reads no card that count does not use.
void TakeChannelCountInForce(BoardContext& ctx);

// The box that refuses a start while the set-up of a card in use has not succeeded.
inline constexpr const char* kCardNotSetUpText =
    "The card has not been set up, so no test can run. Switching Demo Routine on and off again, or opening "
    "a profile, sets the card up again.";

enum class DriveReadiness {
  kReady,             // the cards may be driven as they stand
  kSourcesRewritten,  // a card's current sources were written whole again: its inputs settle from now
  kRefused,           // a box said why not: a card not set up, or its current sources not written
};

// The box that refuses a start while the card that drives owes a zero it refused (the lamp shows).
inline constexpr const char* kZeroOwedStartText =
    "No test can start while DaqBoard1K0 refuses the drive's 0 (the red lamp over the plot): the card takes no "
    "drive word. Switch the amplifier off; a start is taken again once the lamp has gone.";

// True, with that box, while the card that drives owes a refused zero (outside demo mode): no
// start takes up drive on a card whose writes fail. Every program's start gate begins with it.
bool ZeroOwedRefusesStart(BoardContext& ctx);

// The gate of every start that takes up drive on the cards (a test's start or restart, the
// servo): outside the cards (demo mode, another interface) they are ready. A zero owed refuses
// the start (ZeroOwedRefusesStart); a card in use whose set-up failed refuses it with one box
// that says how to set it up. Then as CurrentSourcesReadyToDrive.
DriveReadiness ReadyToDrive(BoardContext& ctx);

// The part of the gate that every drive word passes, a shock pulse's too (whose set-up is made
// anew for each pulse): each card in use whose current-source register may hold other bits than
// the settings give it (a write cut part way) is written whole before anything drives it; a
// failure of that refuses the drive with the board's error box.
DriveReadiness CurrentSourcesReadyToDrive(BoardContext& ctx);

// Before the cards are opened and set up anew on the present use (a card address entered):
// while they are driven, the test ends and the cards are let go of, as above.
void BeforeReopeningCards(BoardContext& ctx);

// Before the settings `next` (an opened profile's) take the place of those in force: when they
// change the computer interface or the channel count, as BeforeReopeningCards; the program's
// hardware start-up then sets the cards up for them.
void BeforeCardSettingsChange(BoardContext& ctx, const ParamsArray& next);

}  // namespace qor8
