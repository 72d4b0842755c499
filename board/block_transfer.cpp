/*
 * Reads input blocks for the control pass and starts recordings to disk. The two read functions
 * share one step, status and then copy, and differ in how often a failure is shown. A recording
 * takes its values from the window, programs and arms the input, and returns while the driver
 * writes the file.
 */
#include "board/block_transfer.h"

#include "board/acquisition.h"
#include "board/board_error.h"
#include "board/daq_calls.h"
#include "common/checked.h"
#include "common/number_format.h"
#include "common/seq_file.h"

namespace qor8 {
namespace {

// The driver writes ScanCount scans of ChannelCount samples into AdcBuffer.
void CheckBlockFits(const BoardState& b) {
  // The driver gets a bare address, so a larger block would run past the end of AdcBuffer.
  if (!BlockFitsAdcBuffer(b.ScanCount, b.ChannelCount)) Raise(kErrSubscript);
}

// Transfer status, then the latest block into AdcBuffer.
void TransferBlock(BoardState& b, int32_t card) {
  CheckBlockFits(b);
  DaqAdcTransferGetStatChecked(b, card, b.TransferActive, b.TransferCount);
  DaqAdcTransferBufDataChecked(b, card, &b.AdcBuffer(0), b.ScanCount, 1, b.ReturnedCount);
}

}  // namespace

double BlockTimeMs(int32_t scans, double rate, double leastRate) {
  // 4096 scans at 5120 a second take 800 ms. A rate of 0 falls back to `leastRate`, which must
  // itself be above 0.
  const double pace = rate >= leastRate ? rate : leastRate;  // the slowest rate bounds an unset one
  return scans / pace * 1000.0;
}

bool BlockAwaited(BoardContext& ctx, int32_t card) {
  BoardState& b = ctx.Board;
  bool awaited = false;
  RunBoardStep(ctx, [&] {
    // The count is compared only after the status call has filled it. If that call raises,
    // `awaited` stays false.
    awaited = DaqAdcTransferGetStatChecked(b, card, b.TransferActive, b.TransferCount) == 0 &&
              b.TransferCount < b.ScanCount;
  });
  return awaited;
}

double NumberFromText(const std::string& text) {
  if (!IsNumericText(text)) Raise(kErrTypeMismatch);
  return LeadingNumber(text);
}

bool ReadScans(BoardContext& ctx, int32_t card) {
  return RunBoardStep(ctx, [&] { TransferBlock(ctx.Board, card); });
}

bool ReadScansOnce(BoardContext& ctx, int32_t card, bool& failing) {
  return RunBoardStepOnce(ctx, failing, [&] { TransferBlock(ctx.Board, card); });
}

void RecordToDiskFile(BoardContext& ctx, const std::string& fileName) {
  if (ctx.DemoMode == 1.0f) return;
  BoardState& b = ctx.Board;
  const int32_t h = b.MasterHandle;
  SetDaqErrorMode(b, h, kErrBoard);
  RunBoardStep(ctx, [&] {
    const double rate = NumberFromText(ctx.window.Text(kTxtRate));
    // The product is rounded to whole scans: 5120 x 0.0001 = 0.512 gives 1. One too large for 32
    // bits raises 6.
    const int32_t scans = CLng(rate * NumberFromText(ctx.window.Text(kTxtDuration)));
    const int32_t channels = CLng(NumberFromText(ctx.window.Text(kTxtChannels)));
    if (channels < 1 || channels > kMaxScanChannels) {
      ctx.dialogs.MessageBox("The Number must be between 1 and 8.", "Out Of Bounds", Buttons::Ok, Icon::None);
      return;
    }
    // Checked before the card is touched, so a bad name leaves the input's programming as it was.
    CheckFileName(fileName);
    ProgramScan(b, h, 0, scans, channels, 0, &b.AdcBuffer(0));
    DaqAdcSetFreqChecked(b, h, CSng(rate));
    DaqAdcSetDiskFileChecked(b, h, fileName, 1, 0);
    DaqAdcTransferStartChecked(b, h);
    // Armed last, when scan, rate, file and transfer are all set.
    DaqAdcArmChecked(b, h);
  });
}

}  // namespace qor8
