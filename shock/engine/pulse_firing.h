#pragma once
// One shock: the drive level for the pulse, the drive table played through the card while one
// block of scans is acquired (or the response simulated in demo mode), the shock counted and
// the peak acceleration of channel 1 measured.

#include "shock/engine/shock_context.h"

namespace qor8 {

// With the PCI card interface: the output buffers are rebuilt from the drive table (not in demo
// mode), the drive level is computed and sent, the card (or both cards) set up and fired and the
// blocks copied into `ScanData` and, 120 elements later, `ScanDataSlave`; in demo mode the
// channels 1-8 are simulated instead, from the reference at the word the pulse asks for (before
// Max. Drive Level holds it back: the demo has no amplifier), in proportion to it as a real rig
// answers (40 x ReferencePulse x word / 150 x ChannelScale(1) / 1048.64, plus +/-5 counts of
// noise, held within +/-32767). The whole pulse runs in a
// MeasuredPulseScope, the only place the drive reaches the card. Then, whatever the interface,
// the shock is counted and channel 1's peak measured: `MeasuredPeak` in g, at least 0.1 (0 with
// another interface), and `InputOverloaded` when one of its samples stood at the input's full
// scale. Returns false when the drive level, the set-up, the firing or the read failed (its box
// shown): the pulse is then neither measured nor counted, the buffers of the last pulse stay,
// and the caller takes nothing from it.
bool FireShockPulse(ShockContext& ctx);

// `DriveLevel` for the next pulse: Automatic mode (PCI card) PulseLevelFactor x 10 x TestLevel x
// SystemGain (4000 once PulseLevelFactor x TestLevel x SystemGain reaches 2000); Manual mode
// ManualLevel x 100; otherwise kept. Always held within 0..min(4000, P(27) x 400); NaN gives 0.
// `DriveHeld` says the word asked for stood above that limit; `DriveFromGain` that the pulse went
// out at the word SystemGain asked for, so the gain's servo may judge it by the demand. In demo
// mode nothing is held and the response follows the word asked for.
void ComputeDriveLevel(ShockContext& ctx);

// The words pulses would go out at on the card with the set-up in force, held as
// ComputeDriveLevel holds them, nothing changed: Manual mode's (ManualLevel x 100) and a
// full-level pulse's of Automatic mode at the system gain in force.
double ManualDriveWord(const ShockContext& ctx);
double FullLevelDriveWord(const ShockContext& ctx);

// The most the equalization raises the system gain to: no rig it equalizes answers a word with
// less than word / (10 x this) g.
inline constexpr double kHighestEqualizationGain = 150.0;

// The least peak, g, a sound rig gives to the word the last pulse went out at (the word the
// response answered): word / (10 x gain), the gain the equalized one, or with no equalized gain
// kHighestEqualizationGain.
double LeastPeakOfTheWord(const ShockContext& ctx);

// Within a measured pulse (FireShockPulse), `DriveLevel` into the outboard drive register
// (DacWordA; DacWordB := 0), nothing in demo mode. Elsewhere (a set-up change, a menu) the
// register gets 0 and so do the words: outside a pulse nothing stands on the attenuator, also
// when demo mode was chosen during a run with a word on an open card. Nothing with another
// interface than the PCI card. False when the write failed (its box shown).
bool SendDriveLevel(ShockContext& ctx);

}  // namespace qor8
