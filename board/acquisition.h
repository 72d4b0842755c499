#pragma once
// Acquisition settings and card set-up: the constants and buffers, the full programming of
// a card (outputs, ports, outboard registers, continuous input) and the re-arm of its input.

#include <cstdint>
#include <functional>

#include "board/board_context.h"

namespace qor8 {

// Sets the acquisition constants, DacWordA := DacWordB := 0, and refills the buffers in place
// (no setting of the program changes):
// OutputBuffer(0..OutputLength) := 32767 (zero output), AdcBuffer cleared, and for
// i = 0..ChannelCount: GainCodes(i) := the initial gain code, ScanFlags(i) := 6, ChannelList(i) := i,
// ChannelScale(i) := 1000. Settings beyond the fixed buffers raise 9. Touches no card.
void ConfigureAcquisition(BoardContext& ctx, const AcquisitionSettings& settings = kRandomAcquisition);

// Programs and starts `card`: raising on, driver options, both output channels playing
// OutputBuffer, the 8255 set-up, port B, the outboard registers (the 16-bit one from
// `serial16Word`, which keeps the unsent remainder; 0 in the random controller; the
// current sources the settings give this card; the drive words) and the continuous input. A
// failure ends it with the "Error!" box. Nothing in demo mode. Returns false when the set-up
// failed.
bool InitBoard(BoardContext& ctx, std::int32_t card, float& serial16Word);
bool InitBoard(BoardContext& ctx, std::int32_t card);

// Runs `program`, the set-up of `card`, with raising on. A failure shows the board's error box,
// and the card's outputs, which the set-up may have armed, are disarmed first: a card half set
// up plays nothing. False when the set-up failed.
bool SetUpCard(BoardContext& ctx, std::int32_t card, const std::function<void()>& program);

// Every card in use set up in turn (ForEachCardInUse), each with InitBoard. A card whose set-up
// failed does not stop the next one's. CardsSetUp and InputsArmed then say whether every set-up
// succeeded.
void InitCards(BoardContext& ctx, float& serial16Word);

// Sets both outputs of `card` to play at SampleRate (DacFrequency follows it),
// then programs and starts its input again (the caller stops and disarms it first). The
// drive synthesis and the analysis thus share one line grid at every frequency range.
// A failure shows the "Error!" box and returns false. Nothing in demo mode.
bool RearmAcquisition(BoardContext& ctx, std::int32_t card);

// The input set-up that every acquisition of the card `h` shares: acquisition
// `mode` of `scans` scans, the scan list of `channels` channels with the gains of that card,
// (channels 9-16's on the second card), the internal clock, the transfer buffer
// `transferBuffer` (ScanCount scans), the start
// trigger from `startSource` (0 at once, 1 the software trigger) and the stop trigger. The
// caller then sets the scan rate and starts the transfer.
void ProgramScan(BoardState& b, std::int32_t h, std::int32_t mode, std::int32_t scans, std::int32_t channels,
                 std::int32_t startSource, std::int16_t* transferBuffer);

// The three driver options of a card set-up (BoardOption0, BoardOption1, then 16387 := 1).
void SetBoardOptions(BoardState& b, std::int32_t h);

// Both output channels of the card `h` in `outputMode` (2 continuous, 1 one pulse per
// software trigger) with the trigger `triggerSource`, playing OutputLength words of `buffer0`
// and `buffer1`; then their transfers started and the outputs armed.
void ProgramOutputs(BoardState& b, std::int32_t h, std::int32_t outputMode, std::int32_t triggerSource,
                    std::int16_t* buffer0, std::int16_t* buffer1);

// The 8255 of `card` with ports A and B as outputs and C as inputs.
void ConfigureDigitalPorts(BoardState& b, std::int32_t card);
// The same, then `portB` to port B.
void ProgramDigitalPorts(BoardContext& ctx, std::int32_t card, std::int16_t portB);

// The input of the card `h`: the scan (see ProgramScan) in acquisition `mode` with the start
// trigger `startSource` into `buffer`, the scan rate SampleRate, the transfer started and the
// input armed.
void StartInput(BoardState& b, std::int32_t h, std::int32_t mode, std::int32_t startSource, std::int16_t* buffer);

// True when blocks of `scans` scans of `channels` samples fit AdcBuffer.
bool BlockFitsAdcBuffer(std::int32_t scans, std::int32_t channels);

}  // namespace qor8
