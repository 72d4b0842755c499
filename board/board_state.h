#pragma once
// The board-side variables of one program: driver error state, card handles, acquisition
// settings, the buffers the cards play and fill, scan lists, gains and scales, and the
// outboard register words. One instance per program context.

#include <cstdint>

#include "board/driver_binding.h"
#include "board/refused_end_trace.h"
#include "common/bounded_array.h"

namespace qor8 {

// The box that says a refused write of the drive register (one stands at a time): none, one
// saying the drive may still be on, or one saying the card took the zero when it was sent again.
enum class DriveZeroBox : std::uint8_t { kNone, kMayBeOn, kTakenLate };

// The per-program acquisition constants (and the two driver option values sent with them).
struct AcquisitionSettings {
  float DacFrequency;       // output update frequency, Hz
  std::int32_t OutputLength;  // words of OutputBuffer given to the card
  std::int32_t ChannelCount;  // channels per scan on each card
  std::int32_t ScanCount;     // scans per input block
  float SampleRate;         // input scan rate, Hz
  float BoardOption0;
  float BoardOption1;
  std::int32_t InitialGainCode;     // GainCodes of the scanned channels until gains are selected
};

// The random controller's settings.
inline constexpr AcquisitionSettings kRandomAcquisition{5120.0f, 32768, 8, 4096, 5120.0f, 199.0f, 3.0f, 0};

// Fixed buffer bounds: the cards keep the buffers' addresses, so they are allocated once at
// these sizes and refilled in place, never re-allocated.
inline constexpr int kOutputBufferUpper = 32768;  // OutputBuffer 0..32768
inline constexpr int kAdcBufferUpper = 32768;     // AdcBuffer 0..32768
inline constexpr int kMaxScanChannels = 8;        // ChannelList, ScanFlags 0..8

struct BoardState {
  BoardState() : OutputBuffer(0, kOutputBufferUpper), AdcBuffer(0, kAdcBufferUpper) {}
  BoardState(const BoardState&) = delete;
  BoardState& operator=(const BoardState&) = delete;

  // Driver call layer.
  DriverBinding Driver;
  std::int32_t DaqErrno = 0;      // result of the last driver call
  std::int32_t DaqErrorRaise = 0;  // error number a failing call raises; 0: record only

  // Cards.
  std::int32_t BoardHandle = -1;  // the first card once the cards are open; -1 before and after
  std::int32_t MasterHandle = -1;  // "DaqBoard1K0", channels 1-8
  std::int32_t SlaveHandle = -1;   // "DaqBoard1K1", channels 9-16
  std::int16_t EightChannelFlag = 0;
  std::int16_t SlaveBoardFlag = 0;
  bool CardsSetUp = false;  // the last card set-up of every card in use succeeded
  bool InputsArmed = false;  // the continuous input of every card in use is armed

  // Acquisition settings.
  float DacFrequency = 0.0f;
  std::int32_t OutputLength = 0;
  std::int32_t ChannelCount = 0;
  std::int32_t ScanCount = 0;
  float SampleRate = 0.0f;
  float BoardOption0 = 0.0f;
  float BoardOption1 = 0.0f;

  // Buffers and scan lists.
  VarArray<std::int16_t> OutputBuffer;  // frames of two offset-binary words, played by the card
  VarArray<std::int16_t> AdcBuffer;     // one block: channel c of scan j at j * ChannelCount + c - 1
  BoundedArray<std::int32_t, 0, kMaxScanChannels> ChannelList{};
  BoundedArray<std::int32_t, 0, kMaxScanChannels> ScanFlags{};
  BoundedArray<std::int32_t, 0, 16> GainCodes{};       // 0-15: channels 1-16
  BoundedArray<float, 0, 16> ChannelScale{};           // 1-16: counts per g
  BoundedArray<float, 0, 15> ChannelSensitivity{};     // 0-15: mV/g of channels 1-16
  float ExpectedPeakLevel = 0.0f;                      // g; the gains are chosen for it

  // Outboard registers and ports.
  std::int16_t DacWordA = 0;  // attenuator word (4 x DriveLevel)
  std::int16_t DacWordB = 0;  // sine-on-random share
  std::int16_t PortBValue = 5;  // port B of every card in use
  // The current-source bits each card's register holds; -1 when not known (not written yet, or
  // a write failed part way). A set-up writes each card what the settings give it.
  std::int16_t MasterCurrentSources = -1;
  std::int16_t SlaveCurrentSources = -1;
  // The drive register of the card that drives may hold another word than the program's: a write
  // of it failed, and the drive-0 step is sent again until the card takes it (drive_safety.h).
  bool DriveZeroOwed = false;
  // A failed write of that register not yet said in a box, and the driver's code of it.
  bool DriveZeroUnsaid = false;
  std::int32_t DriveZeroError = 0;
  // The box saying such a failure that stands now (ReportBoardMessage).
  DriveZeroBox DriveZeroBoxOpen = DriveZeroBox::kNone;
  // What the launch's rest of the cards came to (RestCardsAtLaunch).
  LaunchRest CardsRested = LaunchRest::kNotRested;

  // Transfer status.
  std::int32_t TransferActive = 0;
  std::int32_t TransferCount = 0;
  std::int32_t ReturnedCount = 0;
};

// Calls `visit` with each open card in use, the first card, then the second (with
// SlaveBoardFlag = 1): the one walk over the cards that every routine for all of them takes.
template <class Visit>
void ForEachCardInUse(const BoardState& b, Visit&& visit) {
  if (b.MasterHandle >= 0) visit(b.MasterHandle);
  if (b.SlaveBoardFlag == 1 && b.SlaveHandle >= 0 && b.SlaveHandle != b.MasterHandle) visit(b.SlaveHandle);
}

}  // namespace qor8
