/*
 * Changes which cards a program addresses and decides whether a start may drive them. A command
 * edits a copy of the present use and hands it to ChangeCardUse, which ends the test and releases
 * the cards while the old settings still stand, and only then writes the new ones. Releasing
 * clears CardsSetUp; nothing here sets it again, so ReadyToDrive refuses until a set-up elsewhere
 * has succeeded. The second card's flag follows later, in TakeChannelCountInForce.
 */
#include "board/card_use.h"

#include "board/board_error.h"
#include "board/daq_calls.h"
#include "board/drive_safety.h"
#include "board/outboard_ports.h"

namespace qor8 {
namespace {

constexpr int kInterfaceSetting = 65;
constexpr int kChannelSetting = 120;
constexpr float kSixteenChannels = 2.0f;

// Each step has its own guard, so a refused zero still lets both outputs be disarmed.
void LetGoOfCard(BoardContext& ctx, std::int32_t card) {
  RunBoardStep(ctx, [&] { WriteDriveRegister(ctx, card, 0, 0); });
  for (std::int32_t output = 0; output < 2; ++output) {
    RunBoardStep(ctx, [&] { DaqDacWaveDisarmChecked(ctx.Board, card, output); });
  }
}

// True when `next` takes up or lets go of a card that `present` does not: demo mode, another
// interface, or the second card. Four and eight channels are one set-up: the card scans eight
// either way.
bool NeedsNewSetUp(const CardUse& present, const CardUse& next) {
  // Going from 0.0 to 1.0 (four to eight channels) compares false with false and needs no set-up;
  // going from 1.0 to 2.0 does.
  return next.demoMode != present.demoMode || next.interface != present.interface ||
         (next.channels == kSixteenChannels) != (present.channels == kSixteenChannels);
}

// Ends the program's test and lets go of the cards, when they are driven.
void ReleaseDrivenCards(BoardContext& ctx) {
  // The test ends before the outputs are disarmed. The settings read on the next line are still
  // the old ones, so a program leaving demo mode ends its test but releases no card.
  if (ctx.errorGuard) ctx.errorGuard->EndTestForCardChange();
  if (DrivesCards(PresentCardUse(ctx))) LetGoOfCards(ctx);
}

}  // namespace

CardUse PresentCardUse(const BoardContext& ctx) {
  return CardUse{ctx.DemoMode, ctx.Params(kInterfaceSetting), ctx.Params(kChannelSetting)};
}

bool DrivesCards(const CardUse& use) { return use.demoMode != 1.0f && use.interface == 1.0f; }

void LetGoOfCards(BoardContext& ctx) {
  BoardState& b = ctx.Board;
  // Words and flags are cleared before any card is written, so they are already down when a
  // failing step shows its box.
  b.DacWordA = b.DacWordB = 0;
  b.CardsSetUp = false;
  b.InputsArmed = false;
  ForEachCardInUse(b, [&](std::int32_t card) { LetGoOfCard(ctx, card); });
}

bool ChangeCardUse(BoardContext& ctx, const CardUse& next) {
  const CardUse present = PresentCardUse(ctx);
  if (next == present) return false;
  // Either side counts: entering the cards from demo mode must end the running test just as
  // leaving them does.
  const bool driven = DrivesCards(present) || DrivesCards(next);
  if (NeedsNewSetUp(present, next)) {
    if (driven) ReleaseDrivenCards(ctx);
    // Whatever the cards were set up for, it was not this use.
    ctx.Board.CardsSetUp = false;
  } else if (driven && ctx.errorGuard) {
    // Other channels are analysed on the same set-up: the test ends, the cards stay set up.
    ctx.errorGuard->EndTestForCardChange();
  }
  // Written last, because the release above reads these same settings to tell whether there are
  // driven cards to let go of.
  ctx.DemoMode = next.demoMode;
  ctx.Params(kInterfaceSetting) = next.interface;
  ctx.Params(kChannelSetting) = next.channels;
  return true;
}

void ChooseDemoMode(BoardContext& ctx, bool demo) {
  CardUse next = PresentCardUse(ctx);
  next.demoMode = demo ? 1.0f : 0.0f;
  ChangeCardUse(ctx, next);
}

void ChooseInterface(BoardContext& ctx, int code) {
  CardUse next = PresentCardUse(ctx);
  next.interface = static_cast<float>(code);
  ChangeCardUse(ctx, next);
}

bool ChooseActiveChannels(BoardContext& ctx, int channels) {
  CardUse next = PresentCardUse(ctx);
  // Any count other than 4 or 8 is taken as sixteen.
  next.channels = channels == 4 ? 0.0f : (channels == 8 ? 1.0f : kSixteenChannels);
  ChangeCardUse(ctx, next);
  // Must follow the change: the release walks the cards by the old SlaveBoardFlag, so going from
  // 16 to 8 channels still zeroes the second card.
  TakeChannelCountInForce(ctx);
  return DrivesCards(next) && !ctx.Board.CardsSetUp;
}

void TakeChannelCountInForce(BoardContext& ctx) {
  // Four channels (0, 0), eight (1, 0), sixteen (1, 1).
  const float channels = ctx.Params(kChannelSetting);
  ctx.Board.EightChannelFlag = channels == 0.0f ? 0 : 1;
  ctx.Board.SlaveBoardFlag = channels == kSixteenChannels ? 1 : 0;
  ctx.window.ShowActiveChannelMenus();
}

bool ZeroOwedRefusesStart(BoardContext& ctx) {
  if (!ctx.Board.DriveZeroOwed || !DrivesCards(PresentCardUse(ctx))) return false;
  ShowBoxWithDriveOff(ctx, kZeroOwedStartText, "Error!", Icon::Warning);
  return true;
}

DriveReadiness ReadyToDrive(BoardContext& ctx) {
  if (!DrivesCards(PresentCardUse(ctx))) return DriveReadiness::kReady;
  // Asked before the set-up check, so a start refused for an owed zero shows one box and not two.
  if (ZeroOwedRefusesStart(ctx)) return DriveReadiness::kRefused;
  BoardState& b = ctx.Board;
  if (!b.CardsSetUp) {
    ShowBoxWithDriveOff(ctx, kCardNotSetUpText, "Error!", Icon::Warning);
    return DriveReadiness::kRefused;
  }
  return CurrentSourcesReadyToDrive(ctx);
}

DriveReadiness CurrentSourcesReadyToDrive(BoardContext& ctx) {
  if (!DrivesCards(PresentCardUse(ctx))) return DriveReadiness::kReady;
  DriveReadiness ready = DriveReadiness::kReady;
  ForEachCardInUse(ctx.Board, [&](std::int32_t card) {
    // The walk cannot be broken off, so once one card is refused the others are skipped here. A
    // card that already holds its bits leaves the result alone: first card rewritten, second
    // unchanged, still gives kSourcesRewritten.
    if (ready == DriveReadiness::kRefused || HoldsCurrentSources(ctx, card)) return;
    const bool written = RunBoardStep(ctx, [&] { WriteSerial8(ctx, card, CurrentSourcesFor(ctx, card)); });
    ready = written ? DriveReadiness::kSourcesRewritten : DriveReadiness::kRefused;
  });
  return ready;
}

void BeforeReopeningCards(BoardContext& ctx) {
  if (DrivesCards(PresentCardUse(ctx))) ReleaseDrivenCards(ctx);
}

void BeforeCardSettingsChange(BoardContext& ctx, const ParamsArray& next) {
  const CardUse present = PresentCardUse(ctx);
  // Demo mode is not compared, as it is held outside the settings array. The cards are released
  // under the settings in force; putting the new ones in place is left to the caller.
  if (next(kInterfaceSetting) == present.interface && next(kChannelSetting) == present.channels) return;
  BeforeReopeningCards(ctx);
}

}  // namespace qor8
