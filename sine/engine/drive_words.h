#pragma once
// The outboard oscillator's frequency word and the attenuator's amplitude word, sent once a
// pass, and the resonance tracking that turns the sweep where the drive had to rise.

#include "sine/engine/sine_context.h"

namespace qor8 {

inline constexpr float kMinimumDriveLevel = 0.0001f;  // the drive's minimum, amplitude word 0

// FrequencyWord := Frequency x 8.192, clocked into the 16-bit register (what is not sent
// stays in FrequencyWord). A drive at its minimum while the card still holds more is sent first.
// Nothing in demo mode or with another interface than the PCI card.
void SetOscillatorFrequency(SineContext& ctx);

// The amplitude word (DriveLevel x 4000, rounded half to even; the minimum's while a command
// holds the loop) into the 24-bit register with the first word 0 (the board's DacWordA,
// DacWordB, set once the send is through), then `TrackResonance` when resonance search is on,
// except on the first send after a card set-up cleared the words. Nothing in demo mode or with
// another interface than the PCI card.
void SendDriveLevel(SineContext& ctx);

// Inside the search band, reverses SweepDirection (1 <-> 2) when the amplitude word rose by 2
// or more since the previous send.
void TrackResonance(SineContext& ctx);

}  // namespace qor8
