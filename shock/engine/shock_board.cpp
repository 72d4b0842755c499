#include "shock/engine/shock_board.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "board/acquisition.h"
#include "board/block_transfer.h"
#include "board/board_error.h"
#include "board/card_use.h"
#include "board/channel_gains.h"
#include "board/daq_calls.h"
#include "board/drive_safety.h"
#include "board/open_boards.h"
#include "board/outboard_ports.h"
#include "common/run_time_error.h"
#include "shock/engine/run_abort.h"
#include "shock/engine/shock_settings.h"

namespace qor8 {
namespace {

// What a pulse outside a run phase plays on both outputs: the midpoint word (0 V) throughout.
// The card reads it while it plays, so it lives as long as the program and nothing writes it.
std::int16_t* ZeroDriveBuffer() {
  static std::array<std::int16_t, kShockOutputLength + 1> buffer = [] {
    std::array<std::int16_t, kShockOutputLength + 1> words{};
    words.fill(static_cast<std::int16_t>(std::uint16_t{32768}));
    return words;
  }();
  return buffer.data();
}

bool InitBoardFor(ShockContext& ctx, std::int32_t h, std::int16_t* adcBuffer) {
  if (ctx.state.run.DemoMode == 1.0f) return true;
  BoardContext board = ctx.Board();
  BoardState& b = ctx.board;
  // Only a measured pulse plays the drive: any other set-up (the priming pulse of the hardware
  // start-up) goes out at zero drive, whatever words and buffers the last pulse left.
  const bool measured = ctx.state.busy.MeasuredPulse;
  if (!measured) b.DacWordA = b.DacWordB = 0;
  std::int16_t* out0 = measured ? &b.OutputBuffer(0) : ZeroDriveBuffer();
  std::int16_t* out1 = measured ? &ctx.state.pulse.OutputBuffer2(0) : ZeroDriveBuffer();
  return SetUpCard(board, h, [&] {
    SetBoardOptions(b, h);
    ProgramOutputs(b, h, 1, 1, out0, out1);
    ProgramDigitalPorts(board, h, kShockPortB);
    HoldCurrentSources(board, h);
    WriteDriveRegister(board, h, b.DacWordA, b.DacWordB);
    StartInput(b, h, 0, 1, adcBuffer);
  });
}

// Waits for the block of card `h` (bit 0 of TransferActive clear), in pieces that let the stops
// in (WaitForBlockInPieces), within the time a block takes twice over and a second, on the
// program's millisecond counter. False when it timed out (its box shown) or a stop came first
// (which said what it had to): either way nothing is read.
bool WaitForBlock(ShockContext& ctx, std::int32_t h) {
  BoardState& b = ctx.board;
  const double limitMs = 2.0 * BlockTimeMs(b.ScanCount, b.SampleRate, 1280.0) + 1000.0;
  const auto blockIn = [](const BoardState& s) { return (s.TransferActive & 1) == 0; };
  const BlockWait wait = WaitForBlockInPieces(b, h, limitMs, blockIn, ctx.PulseWaitStops());
  if (wait != BlockWait::kTimedOut) return wait == BlockWait::kIn;
  StopForFailureBox(ctx);
  ctx.dialogs.MessageBox(" Pulse Time-Out: the card gave no complete block within " +
                             std::to_string(static_cast<long>(limitMs)) + " ms.",
                         "Error!", Buttons::Ok, Icon::None);
  return false;
}

// Disarms output and input of each card; a failure is shown only when the pulse itself went
// well (one box a pulse), and the remaining disarms still run. True when every disarm went well.
bool DisarmAfterPulse(ShockContext& ctx, std::initializer_list<std::int32_t> handles, bool showFailure) {
  BoardContext board = ctx.Board();
  BoardState& b = ctx.board;
  bool disarmed = true;
  for (const std::int32_t h : handles) {
    for (int part = 0; part < 2; ++part) {
      const std::exception_ptr failure = BoardStepFailure([&] {
        if (part == 0) DaqDacWaveDisarmChecked(b, h, 0);
        else DaqAdcDisarmChecked(b, h);
      });
      if (failure) disarmed = false;
      if (failure && showFailure) {
        ReportBoardFailure(board, failure);
        showFailure = false;
      }
    }
  }
  return disarmed;
}

void Trigger(BoardState& b, std::int32_t h) {
  DaqDacWaveSoftTrigChecked(b, h, 0);
  DaqAdcSoftTrigChecked(b, h);
}

}  // namespace

void StartHardware(ShockContext& ctx) {
  BoardContext board = ctx.Board();
  TakeChannelCountInForce(board);
  if (ctx.Params(kParamInterface) == 1.0f) {
    ConfigureAcquisition(ctx);
    if (!SelectGainsAndOpenBoards(board)) {
      // No card answered, or not every card the channels need: the menu shows demo mode.
      if (ctx.state.run.DemoMode == 1.0f) ctx.forms.SetChecked(kMnuTestDemo, true);
      return;
    }
    // A card whose set-up failed (its box shown) fires nothing. The priming pulse is a pulse
    // routine: a pulse asked for while its block is awaited (the events run then) returns at once.
    bool& pulse = ctx.state.busy.Pulse;
    const bool outer = pulse;
    pulse = true;
    const float channels = ctx.Params(kParamActiveChannels);
    if (channels == 2.0f) {
      FireOnCards(ctx);
    } else if ((channels == 0.0f || channels == 1.0f) && InitBoardMaster(ctx)) {
      FirePulse(ctx);
    }
    pulse = outer;
  }
  ctx.display().UpdateStatusPanel();
}

void ConfigureAcquisition(ShockContext& ctx) {
  AcquisitionSettings settings = kShockAcquisition;
  settings.SampleRate = 1280.0f * RateMultiplierForCode(HeldParam(ctx.Params, kParamRateCode));
  BoardContext board = ctx.Board();
  ConfigureAcquisition(board, settings);
  ctx.state.pulse.OutputBuffer2.Fill(0);
  ctx.state.pulse.AdcBufferSlave.Fill(0);
}

bool InitBoardMaster(ShockContext& ctx) { return InitBoardFor(ctx, ctx.board.MasterHandle, &ctx.board.AdcBuffer(0)); }

bool InitBoardSlave(ShockContext& ctx) {
  return InitBoardFor(ctx, ctx.board.SlaveHandle, &ctx.state.pulse.AdcBufferSlave(0));
}

bool FireOnCards(ShockContext& ctx) {
  BoardState& b = ctx.board;
  if (!InitBoardMaster(ctx)) return false;
  if (b.SlaveBoardFlag != 1) return FirePulse(ctx);
  if (InitBoardSlave(ctx)) return FirePulseBothBoards(ctx);
  // The first card stands armed for the pulse that does not come: its outputs and input stop.
  DisarmAfterPulse(ctx, {b.MasterHandle}, false);
  return false;
}

bool FirePulse(ShockContext& ctx) {
  BoardContext board = ctx.Board();
  BoardState& b = ctx.board;
  const std::int32_t h = b.MasterHandle;
  bool read = false;
  RunBoardStep(board, [&] {
    Trigger(b, h);
    if (!WaitForBlock(ctx, h)) return;
    DaqAdcTransferBufDataChecked(b, h, &b.AdcBuffer(0), b.ScanCount, 1, b.ReturnedCount);
    read = true;
  });
  // A card left armed has stopped the sequence with its box: the pulse counts as failed.
  return DisarmAfterPulse(ctx, {h}, read) && read;
}

bool FirePulseBothBoards(ShockContext& ctx) {
  BoardContext board = ctx.Board();
  BoardState& b = ctx.board;
  const std::int32_t m = b.MasterHandle, s = b.SlaveHandle;
  bool read = false;
  RunBoardStep(board, [&] {
    Trigger(b, m);
    Trigger(b, s);
    if (!WaitForBlock(ctx, m)) return;
    DaqAdcTransferBufDataChecked(b, m, &b.AdcBuffer(0), b.ScanCount, 1, b.ReturnedCount);
    DaqAdcTransferBufDataChecked(b, s, &ctx.state.pulse.AdcBufferSlave(0), b.ScanCount, 1, b.ReturnedCount);
    read = true;
  });
  return DisarmAfterPulse(ctx, {m, s}, read) && read;
}

void SetSampleClockCode(ShockContext& ctx) {
  if (ctx.state.run.DemoMode == 1.0f || ctx.Params(kParamInterface) != 1.0f) return;
  const float code = ctx.Params(kParamRateCode);
  if (code == 4.0f) ctx.board.PortBValue = 4;
  if (code == 3.0f) ctx.board.PortBValue = 5;
  if (code == 2.0f) ctx.board.PortBValue = 6;
  if (code == 1.0f) ctx.board.PortBValue = 7;
}

}  // namespace qor8
