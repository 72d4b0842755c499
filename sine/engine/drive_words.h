#pragma once
// The outboard oscillator's frequency word and the attenuator's amplitude word, sent once a
// pass, and the resonance tracking that turns the sweep where the drive had to rise.

#include "sine/engine/amplitude_servo.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

inline constexpr float kMinimumDriveLevel = 0.0001f;  // the drive's minimum, amplitude word 0
// A Servo On's first drive, amplitude word 2: the largest drive the first pass of a Servo On sends
// (a far frequency step or a command's hold starts the servo again from the minimum).
inline constexpr float kServoOnDrive = 0.0005f;
// The largest drive a Servo On's second pass sends: the first raised by the servo's largest step,
// as when nothing answers it (0.001325, amplitude word 5). The first pass measures the rig's
// answer, so the drives after it follow what the rig gives.
inline constexpr float kServoOnOpeningDrive = kServoOnDrive * kLargestServoStep;
// The greatest open-loop or low-gain trip point a Servo On's opening passes let through on any
// rig: HighestTripPointDb(kServoOnOpeningDrive, 1), 57.5697 dB cut to hundredths. A shaker gives
// far less than 0.25 g at so small a drive, so a greater low-gain trip point aborts every Servo On
// too.
inline constexpr float kHighestServoOnTripDb = 57.56f;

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
