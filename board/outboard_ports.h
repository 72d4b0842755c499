#pragma once
// The cards' 8255 ports and the outboard serial registers behind port A: the 24-bit
// attenuator register, the 8-bit current-source register and the 16-bit oscillator
// register; port B carries the filter code, port C the active-low remote inputs.
// Every port and register write names the card it is for; the drive register is written on the
// card that drives, whatever card a read or set-up was on before. None of these routines has an
// error handler: with raising on, the first failing write raises error 100 to the caller (see
// board_error.h for the guards).

#include <cstdint>

#include "board/board_context.h"

namespace qor8 {

inline constexpr std::int16_t kPortA = 0, kPortB = 1, kPortC = 2, kPortControl = 3;

// The card whose outputs reach the shaker: the first card. The second card only measures.
inline std::int32_t DrivingCard(const BoardState& b) { return b.MasterHandle; }

// daqIOWrite(card, 1, port, 0, 1, value).
void WritePort(BoardContext& ctx, std::int32_t card, std::int16_t port, std::int16_t value);
// daqIORead(card, 1, port, 0, 1); 0 after a failed read with raising off.
std::int16_t ReadPort(BoardContext& ctx, std::int32_t card, std::int16_t port);

// First value into register bits 0-11, second into bits 12-23; 74 port-A writes.
void WriteSerial24(BoardContext& ctx, std::int32_t card, std::int16_t first, std::int16_t second);
// Bits 7-0 of the value; 25 port-A writes. The card's record of what its register holds
// (BoardState) follows.
void WriteSerial8(BoardContext& ctx, std::int32_t card, std::int16_t value);
// Bits 15-0 of the word, sent bit 0 first, then the load strobe; 50 port-A writes. Each sent
// bit's weight is taken off `word`, which is left holding the unsent remainder.
void WriteSerial16(BoardContext& ctx, std::int32_t card, float& word);

// The attenuator words of the drive level (4 x DriveLevel) and, while "Sine-On-Random" is
// checked, the tones' share (DacWordA x SorDriveRatio, at most the register's 4095) to the
// card that drives (SendDriveWords: level 0 is the drive-0 step). Nothing in demo mode or with
// another interface than the PCI card.
void SendDriveLevel(BoardContext& ctx, std::int16_t DriveLevel, float SorDriveRatio);

// Current-source enables of channels 1-8 to the master card and, with the second card open
// and in use, of channels 9-16 to the slave card. Settings below 1 are first stored back as 1.
// When a card's register is to change, the program's guard stops a running test first.
void SetCurrentSources(BoardContext& ctx);

// The current-source setting (Params index) of channel 1-16: 2 on, 1 off.
int CurrentSourceIndex(int channel);

// The current-source byte the settings in force give `card` (channels 1-8 on the first card,
// 9-16 on the second; a setting below 1 counts as off): what a set-up of the card writes.
std::int16_t CurrentSourcesFor(const BoardContext& ctx, std::int32_t card);

// True when `card`'s register is known to hold the current sources the settings give it.
bool HoldsCurrentSources(BoardContext& ctx, std::int32_t card);

// Writes `card` the current sources the settings give it only when its register may hold others
// (the card was opened anew, or a write failed part way): a set-up repeated before every pulse
// then rewrites nothing.
void HoldCurrentSources(BoardContext& ctx, std::int32_t card);

// The port-B filter code of the frequency range to each card.
void SetFilterRange(BoardContext& ctx);

}  // namespace qor8
