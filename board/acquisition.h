#pragma once
// Acquisition settings and card set-up: the constants and buffers, the full programming of
// a card (outputs, ports, outboard registers, continuous input) and the re-arm of its input.

#include <cstdint>

#include "board/board_context.h"

namespace qor8 {

// Sets the acquisition constants, DacWordA := DacWordB := 0, Params(16) := 5, and refills
// the buffers in place:
// OutputBuffer(0..OutputLength) := 32767 (zero output), AdcBuffer cleared, and for
// i = 0..ChannelCount: GainCodes(i) := 0, ScanFlags(i) := 6, ChannelList(i) := i,
// ChannelScale(i) := 1000. Settings beyond the fixed buffers raise 9. Touches no card.
void ConfigureAcquisition(BoardContext& ctx, const AcquisitionSettings& settings = kRandomAcquisition);

// Programs and starts the card BoardHandle: raising on, driver options, both output
// channels playing OutputBuffer, the 8255 set-up, port B, the outboard registers (the
// 16-bit one from `serial16Word`, which keeps the unsent remainder; 0 in the random
// controller) and the continuous input. A failure ends it with the "Error!" box.
// Nothing in demo mode. Returns false when the set-up failed.
bool InitBoard(BoardContext& ctx, float& serial16Word);
bool InitBoard(BoardContext& ctx);

// Programs and starts the input of the card BoardHandle again (the caller stops and
// disarms it first). A failure shows the "Error!" box and returns false. Nothing in demo mode.
bool RearmAcquisition(BoardContext& ctx);

// The input set-up that every acquisition of the card `h` (BoardHandle) shares: acquisition
// `mode` of `scans` scans, the scan list of `channels` channels with the gains of that card,
// the internal clock, the transfer buffer AdcBuffer and the start and stop triggers. The
// caller then sets the scan rate and starts the transfer.
void ProgramScan(BoardState& b, std::int32_t h, std::int32_t mode, std::int32_t scans, std::int32_t channels);

// True when blocks of `scans` scans of `channels` samples fit AdcBuffer.
bool BlockFitsAdcBuffer(std::int32_t scans, std::int32_t channels);

}  // namespace qor8
