#include "board/outboard_ports.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "board/board_error.h"
#include "board/daq_calls.h"
#include "board/drive_safety.h"
#include "common/checked.h"

namespace qor8 {
namespace {

constexpr std::int16_t kClock = 1, kData = 2, kClock8 = 8, kIdle = 16, kStrobe16 = 32;

// Bits of `value` in a register of `width` bits, decided from the highest weight down; each
// sent bit's weight is taken off `value`, which keeps the remainder. A value at or above full
// scale sends all ones, a negative one all zeros.
template <class Real>
std::uint32_t RegisterBits(Real& value, int width) {
  std::uint32_t bits = 0;
  for (int i = width - 1; i >= 0; --i) {
    const Real weight = std::ldexp(Real{1}, i);
    if (weight <= value) {
      bits |= 1u << i;
      value -= weight;
    }
  }
  return bits;
}

std::int16_t DataBit(std::uint32_t bits, int i) { return ((bits >> i) & 1u) ? kData : 0; }

constexpr std::array<int, 8> kMasterSources{11, 12, 41, 42, 75, 76, 77, 78};
constexpr std::array<int, 8> kSlaveSources{111, 112, 113, 114, 115, 116, 117, 118};

std::int16_t CurrentSourceByteOf(const BoardContext& ctx, const std::array<int, 8>& settings) {
  double sum = 0.0;
  for (int k = 0; k < 8; ++k) sum += (std::max(ctx.Params(settings[k]), 1.0f) - 1.0) * (1 << k);
  return CInt(sum);
}

// The record of what the current-source register of `card` holds; null for a handle that is
// neither card's.
std::int16_t* CurrentSourcesOnCard(BoardState& b, std::int32_t card) {
  if (card < 0) return nullptr;
  if (card == b.MasterHandle) return &b.MasterCurrentSources;
  if (card == b.SlaveHandle) return &b.SlaveCurrentSources;
  return nullptr;
}

// The bits the 8-bit register latches of `value`.
std::int16_t RegisterByte(std::int16_t value) {
  double rest = value;
  return static_cast<std::int16_t>(RegisterBits(rest, 8));
}

}  // namespace

int CurrentSourceIndex(int channel) {
  if (channel < 1 || channel > 16) Raise(kErrSubscript);
  const auto k = static_cast<std::size_t>((channel - 1) % 8);
  return channel <= 8 ? kMasterSources[k] : kSlaveSources[k];
}

void WritePort(BoardContext& ctx, std::int32_t card, std::int16_t port, std::int16_t value) {
  DaqIOWriteChecked(ctx.Board, card, 1, port, 0, 1, value);
}

std::int16_t ReadPort(BoardContext& ctx, std::int32_t card, std::int16_t port) {
  int32_t value = 0;
  if (DaqIOReadChecked(ctx.Board, card, 1, port, 0, 1, value) != 0) value = 0;
  return CInt(value);
}

void WriteSerial24(BoardContext& ctx, std::int32_t card, std::int16_t first, std::int16_t second) {
  double low = first, high = second;
  const std::uint32_t bits = (RegisterBits(high, 12) << 12) | RegisterBits(low, 12);
  WritePort(ctx, card, kPortA, 0);
  for (int i = 23; i >= 0; --i) {
    const std::int16_t d = DataBit(bits, i);
    WritePort(ctx, card, kPortA, d);
    WritePort(ctx, card, kPortA, d + kClock);
    WritePort(ctx, card, kPortA, 0);
  }
  WritePort(ctx, card, kPortA, kIdle);
}

void WriteSerial8(BoardContext& ctx, std::int32_t card, std::int16_t value) {
  const std::int16_t bits = RegisterByte(value);
  std::int16_t* onCard = CurrentSourcesOnCard(ctx.Board, card);
  if (onCard != nullptr) *onCard = -1;  // a write that fails part way leaves it unknown
  WritePort(ctx, card, kPortA, kIdle);
  for (int i = 7; i >= 0; --i) {
    const std::int16_t d = DataBit(static_cast<std::uint32_t>(bits), i);
    WritePort(ctx, card, kPortA, kIdle + d);
    WritePort(ctx, card, kPortA, kIdle + kClock8 + d);
    WritePort(ctx, card, kPortA, kIdle);
  }
  if (onCard != nullptr) *onCard = bits;
}

void WriteSerial16(BoardContext& ctx, std::int32_t card, float& word) {
  const std::uint32_t bits = RegisterBits(word, 16);
  for (int i = 0; i <= 15; ++i) {
    const std::int16_t d = DataBit(bits, i);
    WritePort(ctx, card, kPortA, kIdle + d);
    WritePort(ctx, card, kPortA, kIdle + kClock + d);
    WritePort(ctx, card, kPortA, kIdle);
  }
  WritePort(ctx, card, kPortA, kIdle + kStrobe16);
  WritePort(ctx, card, kPortA, kIdle);
}

void SendDriveLevel(BoardContext& ctx, std::int16_t DriveLevel, float SorDriveRatio) {
  if (ctx.DemoMode == 1.0f || ctx.Params(65) != 1.0f) return;
  BoardState& b = ctx.Board;
  // The attenuator half is 12 bits wide: four times the level saturates at 4095 (a negative
  // level at 0) instead of overflowing, so a send never fails and leaves the old word latched.
  b.DacWordA = static_cast<std::int16_t>(std::clamp(DriveLevel * 4, 0, 4095));
  b.DacWordB = 0;
  if (ctx.window.Checked(kMnuTestControlSOR)) {
    // The register half is 12 bits wide: the share saturates at 4095 instead of
    // overflowing the 16-bit word.
    double share = static_cast<double>(b.DacWordA) * SorDriveRatio;
    if (share > 4095.0) share = 4095.0;
    if (share < 0.0) share = 0.0;
    b.DacWordB = CInt(share);
  }
  SendDriveWords(ctx, b.DacWordA, b.DacWordB);
}

std::int16_t CurrentSourcesFor(const BoardContext& ctx, std::int32_t card) {
  const BoardState& b = ctx.Board;
  const bool second = card == b.SlaveHandle && card != b.MasterHandle;
  return CurrentSourceByteOf(ctx, second ? kSlaveSources : kMasterSources);
}

bool HoldsCurrentSources(BoardContext& ctx, std::int32_t card) {
  const std::int16_t* held = CurrentSourcesOnCard(ctx.Board, card);
  return held != nullptr && *held == RegisterByte(CurrentSourcesFor(ctx, card));
}

void HoldCurrentSources(BoardContext& ctx, std::int32_t card) {
  if (!HoldsCurrentSources(ctx, card)) WriteSerial8(ctx, card, CurrentSourcesFor(ctx, card));
}

void SetCurrentSources(BoardContext& ctx) {
  if (ctx.DemoMode == 1.0f) return;
  for (const auto* group : {&kMasterSources, &kSlaveSources}) {
    for (int index : *group) {
      if (ctx.Params(index) < 1.0f) ctx.Params(index) = 1.0f;
    }
  }
  if (ctx.Params(65) != 1.0f) return;
  // The cards open and in use only: with 16 channels chosen on one card there is no second
  // card to write.
  BoardState& b = ctx.Board;
  // Any input whose source switches, controlling or not, reads nothing it can trust until its
  // accelerometer has settled: the program stops a running test first. A rewrite of what the
  // cards already hold switches nothing and stops nothing.
  bool switches = false;
  ForEachCardInUse(b, [&](std::int32_t card) { switches = switches || !HoldsCurrentSources(ctx, card); });
  if (switches && ctx.errorGuard != nullptr) ctx.errorGuard->BeforeCurrentSourceSwitch();
  ForEachCardInUse(b, [&](std::int32_t card) { WriteSerial8(ctx, card, CurrentSourcesFor(ctx, card)); });
}

void SetFilterRange(BoardContext& ctx) {
  if (ctx.DemoMode == 1.0f || ctx.Params(65) != 1.0f) return;
  BoardState& b = ctx.Board;
  const float range = ctx.Params(6);
  if (range == 4.0f) b.PortBValue = 4;
  if (range == 3.0f) b.PortBValue = 5;
  if (range == 2.0f) b.PortBValue = 6;
  if (range == 1.0f || range == 0.0f) b.PortBValue = 7;
  ForEachCardInUse(b, [&](std::int32_t card) { WritePort(ctx, card, kPortB, b.PortBValue); });
}

}  // namespace qor8
