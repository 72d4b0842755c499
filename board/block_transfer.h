#pragma once
// Input blocks for the control pass, and field-data recording streamed by the driver to disk.

#include <cstdint>
#include <string>

#include "board/board_context.h"
#include "board/daq_calls.h"

namespace qor8 {

// Copies one block of ScanCount scans from `card` into AdcBuffer (transfer status first). A
// failure shows the "Error!" box and returns false; AdcBuffer keeps what it holds, which is
// then no new block.
bool ReadScans(BoardContext& ctx, std::int32_t card);

// The same for a read made on every pass: only the first failure of a run of failing reads
// is shown (`failing` marks the run and lives with the caller). False when the read failed.
bool ReadScansOnce(BoardContext& ctx, std::int32_t card, bool& failing);

// How long a piece of a block's wait lasts at most, ms: a stop acts within about that.
inline constexpr int kBlockWaitPieceMs = 20;

// The time a block of `scans` scans takes at `rate` scans a second, ms (at the slowest rate
// `leastRate` when `rate` is below it).
double BlockTimeMs(std::int32_t scans, double rate, double leastRate);

// How much longer than its own time a block is awaited before it is read all the same, ms.
inline constexpr double kBlockWaitMarginMs = 100.0;

// True while the block of a continuous acquisition that the next ReadScans of `card` reads has
// not come in yet: the count word of its transfer status says fewer than ScanCount scans wait. A
// status read that fails is reported as a failed read is (the drive to 0, its box): false.
bool BlockAwaited(BoardContext& ctx, std::int32_t card);

// What a program lets in while a routine of it waits for a block (WaitForBlockInPieces), so that
// its stops act within a piece of the wait whatever the block's length.
class BlockWaitStops {
 public:
  virtual ~BlockWaitStops() = default;
  // Changes with every stop that acts (the program's OutsideCommands::StopCount).
  virtual std::uint32_t StopCount() const = 0;
  // The program's millisecond counter (its Clock).
  virtual std::uint32_t Milliseconds() const = 0;
  // The events pending run (keys, buttons, menus, the timers, the signal notifier's wake-up),
  // waiting up to `waitMs` for them, then the stops from outside are polled (the abort input, a
  // mailbox record's stops).
  virtual void LetStopsIn(int waitMs) = 0;
};

// How a wait for a block ended.
enum class BlockWait { kIn, kStopped, kTimedOut };

// A card call that waits for its block inside a routine (a shock pulse's block) waits in pieces:
// the transfer status of `card` is read (into TransferActive and TransferCount) until `blockIn`
// says the block is in, and between two reads `stops` come in, so a stop, its drive's 0 among it,
// acts while the block is still awaited. kStopped once a stop has acted meanwhile: the caller
// reads nothing and ends its routine, moving no drive. kTimedOut when the block is not in after
// `limitMs` on the program's clock. A driver failure raises as the error mode says.
template <class BlockIn>
BlockWait WaitForBlockInPieces(BoardState& b, std::int32_t card, double limitMs, const BlockIn& blockIn,
                               BlockWaitStops& stops);

// Starts a finite recording on the first card from the frmRecord boxes (rate x
// duration scans of TxtChannels channels at TxtRate), streamed by the driver to `fileName`
// as raw interleaved 16-bit samples; returns at once. The channel count must be 1 to 8
// ("Out Of Bounds" box otherwise); an empty name or one with * or ? is never streamed to
// (error 52). Texts that are not numbers, like driver failures, show the "Error!" box.
// Nothing in demo mode.
void RecordToDiskFile(BoardContext& ctx, const std::string& fileName);

// A text's numeric value (surrounding blanks allowed); raises 13 when it is not a number.
double NumberFromText(const std::string& text);

template <class BlockIn>
BlockWait WaitForBlockInPieces(BoardState& b, std::int32_t card, double limitMs, const BlockIn& blockIn,
                               BlockWaitStops& stops) {
  const std::uint32_t stopsBefore = stops.StopCount();
  const std::uint32_t start = stops.Milliseconds();
  for (;;) {
    DaqAdcTransferGetStatChecked(b, card, b.TransferActive, b.TransferCount);
    if (blockIn(b)) return BlockWait::kIn;
    if (stops.Milliseconds() - start > limitMs) return BlockWait::kTimedOut;
    stops.LetStopsIn(kBlockWaitPieceMs);
    if (stops.StopCount() != stopsBefore) return BlockWait::kStopped;
  }
}

}  // namespace qor8
