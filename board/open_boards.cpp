#include "board/open_boards.h"

#include "board/acquisition.h"
#include "board/card_use.h"
#include "board/channel_gains.h"
#include "board/daq_calls.h"
#include "board/outboard_ports.h"
#include "common/run_time_error.h"

namespace qor8 {
namespace {

void InstallError(BoardContext& ctx, const char* text) {
  ctx.dialogs.MessageBox(text, "Install Error", Buttons::Ok, Icon::None);
}

// The second card's handle, -1 when it does not answer, whether the driver raised that or not:
// the first card answered, so the driver is there.
std::int32_t OpenSecondCard(BoardState& b) {
  try {
    return DaqOpenChecked(b, kSlaveCardName);
  } catch (const RunTimeError& error) {
    if (error.number() != kErrBoard) throw;
    return -1;
  }
}

void OpenCards(BoardContext& ctx) {
  BoardState& b = ctx.Board;
  b.BoardHandle = -1;
  b.MasterHandle = -1;
  // The cards behind the handles may be others now: what their registers hold is not known.
  b.MasterCurrentSources = b.SlaveCurrentSources = -1;
  b.MasterHandle = DaqOpenChecked(b, kMasterCardName);
  if (b.MasterHandle == -1) {
    InstallError(ctx, " Daq1000 installed, but not connected to computer or not turned on!");
    ctx.DemoMode = 1.0f;
    return;
  }
  if (ctx.Params(120) == 2.0f) {
    b.SlaveHandle = -1;
    b.SlaveHandle = OpenSecondCard(b);
    if (b.SlaveHandle == -1) {
      InstallError(ctx, " Second Daq1000 installed, but not connected to computer or not turned on!");
      ctx.DemoMode = 1.0f;
      b.BoardHandle = b.MasterHandle;
      return;
    }
  }
  b.BoardHandle = b.MasterHandle;
}

// The drive register 0 on the card named `name`, opened for it and closed again: kNoCard when the
// card does not answer (or no driver is there), kRefused when a write of it fails.
LaunchRest RestCard(BoardContext& ctx, const char* name) {
  BoardState& b = ctx.Board;
  const std::int32_t card = DaqOpenChecked(b, name);
  if (card < 0) return LaunchRest::kNoCard;
  LaunchRest rest = LaunchRest::kTaken;
  b.DaqErrorRaise = kErrBoard;
  try {
    ConfigureDigitalPorts(b, card);
    WriteSerial24(ctx, card, 0, 0);
  } catch (const RunTimeError&) {
    // The start-up writes the register again and says what fails.
    rest = LaunchRest::kRefused;
  }
  b.DaqErrorRaise = 0;
  DaqCloseChecked(b, card);
  return rest;
}

}  // namespace

void RestCardsAtLaunch(BoardContext& ctx) {
  BoardState& b = ctx.Board;
  const std::int32_t raise = b.DaqErrorRaise;
  b.DaqErrorRaise = 0;
  LaunchRest rest = LaunchRest::kNoCard;
  try {
    rest = RestCard(ctx, kMasterCardName);
    if (rest != LaunchRest::kNoCard && RestCard(ctx, kSlaveCardName) == LaunchRest::kRefused) {
      rest = LaunchRest::kRefused;
    }
  } catch (const RunTimeError&) {
    // No driver: demo mode, nothing to rest.
  }
  b.CardsRested = rest;
  b.DaqErrorRaise = raise;
  b.DaqErrno = 0;
}

void OpenBoards(BoardContext& ctx) {
  try {
    OpenCards(ctx);
  } catch (const RunTimeError&) {
    ctx.DemoMode = 1.0f;
    ctx.Board.EightChannelFlag = 1;
    ctx.window.ShowActiveChannelMenus();
    InstallError(ctx, " No hardware was detected. The Software has been put in the Demo Mode");
  }
}

bool SelectGainsAndOpenBoards(BoardContext& ctx) {
  SelectChannelGains(ctx);
  ComputeChannelScales(ctx);
  if (ctx.DemoMode == 1.0f) return false;
  OpenBoards(ctx);
  return ctx.DemoMode != 1.0f;
}

void StartHardware(BoardContext& ctx) {
  TakeChannelCountInForce(ctx);
  if (ctx.DemoMode == 0.0f) ctx.window.SetChecked(kMnuTestDemo, false);
  if (ctx.Params(65) == 1.0f) {
    ConfigureAcquisition(ctx);
    if (!SelectGainsAndOpenBoards(ctx)) return;
    float noOscillator = 0.0f;
    InitCards(ctx, noOscillator);
  }
}

}  // namespace qor8
