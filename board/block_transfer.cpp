#include "board/block_transfer.h"

#include "board/acquisition.h"
#include "board/board_error.h"
#include "board/daq_calls.h"
#include "common/checked.h"
#include "common/number_format.h"

namespace qor8 {
namespace {

bool StreamableName(const std::string& name) {
  return !name.empty() && name.find_first_of("*?") == std::string::npos;
}

// The driver writes ScanCount scans of ChannelCount samples into AdcBuffer.
void CheckBlockFits(const BoardState& b) {
  const long samples = static_cast<long>(b.ScanCount) * b.ChannelCount;
  if (b.ScanCount < 1 || b.ChannelCount < 1 || samples > kAdcBufferUpper + 1) Raise(kErrSubscript);
}

}  // namespace

double NumberFromText(const std::string& text) {
  if (!IsNumericText(text)) Raise(kErrTypeMismatch);
  return LeadingNumber(text);
}

void ReadScans(BoardContext& ctx) {
  BoardState& b = ctx.Board;
  RunBoardStep(ctx, [&] {
    CheckBlockFits(b);
    DaqAdcTransferGetStatChecked(b, b.BoardHandle, b.TransferActive, b.TransferCount);
    DaqAdcTransferBufDataChecked(b, b.BoardHandle, &b.AdcBuffer(0), b.ScanCount, 1, b.ReturnedCount);
  });
}

void RecordToDiskFile(BoardContext& ctx, const std::string& fileName) {
  if (ctx.DemoMode == 1.0f) return;
  BoardState& b = ctx.Board;
  SetDaqErrorMode(b, b.BoardHandle, kErrBoard);
  RunBoardStep(ctx, [&] {
    const double rate = NumberFromText(ctx.window.Text(kTxtRate));
    const int32_t scans = CLng(rate * NumberFromText(ctx.window.Text(kTxtDuration)));
    const int32_t channels = CLng(NumberFromText(ctx.window.Text(kTxtChannels)));
    if (channels < 1 || channels > kMaxScanChannels) {
      ctx.dialogs.MessageBox("The Number must be between 1 and 8.", "Out Of Bounds", Buttons::Ok, Icon::None);
      return;
    }
    if (!StreamableName(fileName)) Raise(kErrBadFileName);
    const int32_t h = b.BoardHandle;
    const int g = ScanGainOffset(b);
    DaqAdcSetAcqChecked(b, h, 0, 0, scans);
    DaqAdcSetScanChecked(b, h, &b.ChannelList(0), &b.GainCodes(g), &b.ScanFlags(0), channels);
    DaqAdcSetClockSourceChecked(b, h, 0);
    DaqAdcTransferSetBufferChecked(b, h, &b.AdcBuffer(0), b.ScanCount, 27);
    DaqSetTriggerEventChecked(b, h, 0, 0, b.ChannelList(0), b.GainCodes(g), b.ScanFlags(0), 0, 0.0f, 0.0f, 0);
    DaqSetTriggerEventChecked(b, h, 10, 0, b.ChannelList(0), b.GainCodes(g), b.ScanFlags(0), 0, 0.0f, 0.0f, 1);
    DaqAdcSetFreqChecked(b, h, CSng(rate));
    DaqAdcSetDiskFileChecked(b, h, fileName, 1, 0);
    DaqAdcTransferStartChecked(b, h);
    DaqAdcArmChecked(b, h);
  });
}

}  // namespace qor8
