/*
 * Sets up the data acquisition cards: two waveform outputs, the digital ports and a continuous
 * scan of the inputs into AdcBuffer. ConfigureAcquisition fills the shared BoardState first,
 * because the programming functions take their rates, lengths, gain codes and buffers from it.
 * InitCards then runs InitBoard on the cards in use, each through SetUpCard, which shuts a card's
 * outputs down again when a step fails. RearmAcquisition later restarts the input at the current
 * SampleRate without repeating the whole set-up.
 */
#include "board/acquisition.h"

#include <exception>

#include "board/board_error.h"
#include "board/daq_calls.h"
#include "board/drive_safety.h"
#include "board/outboard_ports.h"

namespace qor8 {
namespace {

// Reads DacFrequency and OutputLength from the board state, so both must be set before. Nothing
// plays yet: ProgramOutputs starts the transfers and arms the card once both channels are
// programmed.
void ProgramOutputChannel(BoardState& b, int32_t h, int32_t channel, int32_t outputMode, int32_t triggerSource,
                          int16_t* buffer, int32_t mask) {
  DaqDacSetOutputModeChecked(b, h, 0, channel, outputMode);
  DaqDacWaveSetTrigChecked(b, h, 0, channel, triggerSource, 0);
  DaqDacWaveSetClockSourceChecked(b, h, 0, channel, 2);
  DaqDacWaveSetFreqChecked(b, h, 0, channel, b.DacFrequency);
  DaqDacWaveSetModeChecked(b, h, 0, channel, 2, 0);
  DaqDacWaveSetBufferChecked(b, h, 0, channel, buffer, b.OutputLength, mask);
  DaqDacWaveSetUserWaveChecked(b, h, 0, channel);
}

// First element of the gain codes the card `h` scans with: channels 9-16 on the slave card,
// channels 1-8 otherwise.
int ScanGainOffset(const BoardState& b, int32_t h) {
  // A slave handle of -1 means there is no slave, and a slave handle equal to the master's counts
  // as the master, so offset 8 is used only for a distinct second card.
  const bool onSlave = b.SlaveHandle != -1 && h == b.SlaveHandle && b.SlaveHandle != b.MasterHandle;
  return onSlave ? 8 : 0;
}

// Both outputs play at the scan rate, so a drive line and the analysis line of the same
// number lie at one frequency in every frequency range.
void FollowScanRate(BoardState& b, int32_t h) {
  // Replaces the DacFrequency that ConfigureAcquisition stored, so a later output set-up uses the
  // scan rate too.
  b.DacFrequency = b.SampleRate;
  DaqDacWaveSetFreqChecked(b, h, 0, 0, b.DacFrequency);
  DaqDacWaveSetFreqChecked(b, h, 0, 1, b.DacFrequency);
}

// Continuous acquisition of ScanCount-scan blocks at SampleRate into AdcBuffer.
void ProgramInput(BoardState& b, int32_t h) { StartInput(b, h, 2, 0, &b.AdcBuffer(0)); }

void CheckFitsBuffers(const AcquisitionSettings& s) {
  // The output needs at least two points, and the input block must fit AdcBuffer as a whole, scans
  // times channels.
  const bool fits = s.ChannelCount <= kMaxScanChannels && s.OutputLength >= 2 &&
                    s.OutputLength <= kOutputBufferUpper && BlockFitsAdcBuffer(s.ScanCount, s.ChannelCount);
  if (!fits) Raise(kErrSubscript);
}

}  // namespace

bool BlockFitsAdcBuffer(int32_t scans, int32_t channels) {
  // The buffer is indexed from 0 to kAdcBufferUpper, hence the + 1: 2048 scans of 8 channels need
  // 16384 elements, an upper index of at least 16383. The product is formed in long, so large
  // counts do not overflow 32 bits where long is wider.
  return scans >= 1 && channels >= 1 && static_cast<long>(scans) * channels <= kAdcBufferUpper + 1;
}

void ProgramScan(BoardState& b, int32_t h, int32_t mode, int32_t scans, int32_t channels, int32_t startSource,
                 int16_t* transferBuffer) {
  const int g = ScanGainOffset(b, h);
  DaqAdcSetAcqChecked(b, h, mode, 0, scans);
  // Only the gain codes shift for the slave card. The channel list and scan flags start at element
  // 0 for both cards.
  DaqAdcSetScanChecked(b, h, &b.ChannelList(0), &b.GainCodes(g), &b.ScanFlags(0), channels);
  DaqAdcSetClockSourceChecked(b, h, 0);
  DaqAdcTransferSetBufferChecked(b, h, transferBuffer, b.ScanCount, 27);
  DaqSetTriggerEventChecked(b, h, startSource, 0, b.ChannelList(0), b.GainCodes(g), b.ScanFlags(0), 0, 0.0f, 0.0f, 0);
  DaqSetTriggerEventChecked(b, h, 10, 0, b.ChannelList(0), b.GainCodes(g), b.ScanFlags(0), 0, 0.0f, 0.0f, 1);
}

void SetBoardOptions(BoardState& b, int32_t h) {
  DaqSetOptionChecked(b, h, 0, 0, 16385, b.BoardOption0);
  DaqSetOptionChecked(b, h, 1, 0, 16385, b.BoardOption1);
  DaqSetOptionChecked(b, h, 1, 1, 16387, 1.0f);
}

void ProgramOutputs(BoardState& b, int32_t h, int32_t outputMode, int32_t triggerSource, int16_t* buffer0,
                    int16_t* buffer1) {
  // Both channels are fully programmed before either transfer starts, and the single arm call
  // comes last.
  ProgramOutputChannel(b, h, 0, outputMode, triggerSource, buffer0, 1);
  ProgramOutputChannel(b, h, 1, outputMode, triggerSource, buffer1, 3);
  DaqDacTransferStartChecked(b, h, 0, 0);
  DaqDacTransferStartChecked(b, h, 0, 1);
  DaqDacWaveArmChecked(b, h, 0);
}

void ConfigureDigitalPorts(BoardState& b, int32_t card) {
  int32_t configuration = 0;
  // The port configuration is obtained from the driver and then written to the control port, not
  // composed here.
  DaqIOGet8255ConfChecked(b, card, 0, 0, 1, 1, configuration);
  DaqIOWriteChecked(b, card, 1, kPortControl, 0, 1, configuration);
}

void ProgramDigitalPorts(BoardContext& ctx, int32_t card, int16_t portB) {
  // The ports are configured before port B is written, because an 8255 clears its output latches
  // when its mode is set.
  ConfigureDigitalPorts(ctx.Board, card);
  WritePort(ctx, card, kPortB, portB);
}

void StartInput(BoardState& b, int32_t h, int32_t mode, int32_t startSource, int16_t* buffer) {
  // The scan and its rate are programmed before the transfer starts, and arming comes last, so the
  // card does not acquire with old settings.
  ProgramScan(b, h, mode, b.ScanCount, b.ChannelCount, startSource, buffer);
  DaqAdcSetFreqChecked(b, h, b.SampleRate);
  DaqAdcTransferStartChecked(b, h);
  DaqAdcArmChecked(b, h);
}

void ConfigureAcquisition(BoardContext& ctx, const AcquisitionSettings& settings) {
  // Checked before anything is written to the board state, as the sizes stored below index its
  // buffers.
  CheckFitsBuffers(settings);
  BoardState& b = ctx.Board;
  b.DacFrequency = settings.DacFrequency;
  b.OutputLength = settings.OutputLength;
  b.ChannelCount = settings.ChannelCount;
  b.ScanCount = settings.ScanCount;
  b.SampleRate = settings.SampleRate;
  b.BoardOption0 = settings.BoardOption0;
  b.BoardOption1 = settings.BoardOption1;
  b.DacWordA = 0;  // the next card set-up latches no drive
  b.DacWordB = 0;
  b.AdcBuffer.Fill(0);
  b.GainCodes.Fill(0);
  b.ChannelList.Fill(0);
  b.ScanFlags.Fill(0);
  b.ChannelScale.Fill(0.0f);
  b.OutputBuffer.Fill(32767);  // zero output (offset binary 32767 ~ 32768)
  // Runs up to ChannelCount inclusive: 8 channels fill elements 0 to 8.
  for (int i = 0; i <= b.ChannelCount; ++i) {
    b.GainCodes(i) = settings.InitialGainCode;
    b.ScanFlags(i) = 6;
    b.ChannelList(i) = i;
    b.ChannelScale(i) = 1000.0f;
  }
}

// Runs the programming steps and returns true when none failed. After a failure it disarms the
// outputs, zeroes the drive if this is the driving card, reports the first failure and returns
// false.
bool SetUpCard(BoardContext& ctx, int32_t card, const std::function<void()>& program) {
  BoardState& b = ctx.Board;
  SetDaqErrorMode(b, card, kErrBoard);
  const std::exception_ptr failure = BoardStepFailure(program);
  if (!failure) return true;
  // The box names the set-up's failure, not the disarm's.
  const int32_t failed = b.DaqErrno;
  // The result is dropped on purpose: a disarm that fails as well must not keep the drive from
  // being zeroed.
  BoardStepFailure([&] { DaqDacWaveDisarmChecked(b, card, 0); });
  // The set-up may have stopped before its drive write: the card that drives is set to 0.
  if (card == DrivingCard(b)) ZeroDrive(ctx);
  b.DaqErrno = failed;
  ReportBoardFailure(ctx, failure);
  return false;
}

bool InitBoard(BoardContext& ctx, int32_t card, float& serial16Word) {
  // Demo mode touches no card and counts as a successful set-up.
  if (ctx.DemoMode == 1.0f) return true;
  BoardState& b = ctx.Board;
  return SetUpCard(ctx, card, [&] {
    SetBoardOptions(b, card);
    ProgramOutputs(b, card, 2, 2, &b.OutputBuffer(0), &b.OutputBuffer(0));
    ProgramDigitalPorts(ctx, card, b.PortBValue);
    WriteSerial16(ctx, card, serial16Word);
    WriteSerial8(ctx, card, CurrentSourcesFor(ctx, card));
    // The drive words are written before the input starts; after ConfigureAcquisition both are 0.
    WriteDriveRegister(ctx, card, b.DacWordA, b.DacWordB);
    ProgramInput(b, card);
  });
}

bool InitBoard(BoardContext& ctx, int32_t card) {
  // For callers without a 16-bit serial word to keep: the word starts at 0 and is discarded
  // afterwards.
  float noOscillator = 0.0f;
  return InitBoard(ctx, card, noOscillator);
}

void InitCards(BoardContext& ctx, float& serial16Word) {
  BoardState& b = ctx.Board;
  bool setUp = true;
  // InitBoard stands to the left of && so that it runs for each card even after one has failed.
  // With the first card failing and the second succeeding, both are attempted and setUp ends
  // false.
  ForEachCardInUse(b, [&](int32_t card) { setUp = InitBoard(ctx, card, serial16Word) && setUp; });
  b.CardsSetUp = setUp;
  b.InputsArmed = setUp;
}

bool RearmAcquisition(BoardContext& ctx, int32_t card) {
  if (ctx.DemoMode == 1.0f) return true;
  BoardState& b = ctx.Board;
  SetDaqErrorMode(b, card, kErrBoard);
  return RunBoardStep(ctx, [&] {
    // The output rate is matched to SampleRate before the input restarts. The output buffers,
    // ports and drive register are not reprogrammed here.
    FollowScanRate(b, card);
    ProgramInput(b, card);
  });
}

}  // namespace qor8
