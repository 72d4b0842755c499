#pragma once
// The shock test's phases: the equalization (a settling delay, then 20 pulses at the
// equalization level that measure the system gain), the pretest and full-level sequences fired
// by the repetition timer, the system-gain servo after every full-level pulse and the end of a
// sequence (drive off, print, report picture, export). The pulse routines below return at once
// while another of them runs or while a box or dialog is open.

#include <string_view>

#include "shock/engine/shock_context.h"

namespace qor8 {

// Refuses a run command while the equalization's passes run (a start given between two of them
// is ignored: one run at a time), and with one box naming the reason while the interface is not
// the PCI card, `TestLevel` is 0 or less (or not a number) or the reference pulse is 0
// everywhere (a Custom shape whose waveshape was not read since the start). Returns true when refused. The pulse
// routines below stop on the same reasons, before they fire anything.
bool RunRefused(ShockContext& ctx);

// A status text that says a phase is under way (the equalization's delay or passes, a pretest or
// full-level sequence, an armed trigger): a stop before the phase's end takes it off the line.
bool StatusSaysAPhaseRuns(std::string_view status);

// Once a profile is in force (start-up, File > Open Profile): one warning box when its reference
// pulse is 0 everywhere, naming the waveshape to load; the runs are refused until it is.
void WarnOfAnEmptyReference(ShockContext& ctx);

// The Equalizing phase shown, the report and export names asked when their items are checked
// (the drive off first), then the settling delay (`tmrTimer1`: 2000 ms with P(14) = 1, else
// 5000 ms) started while the phase is still marked.
void StartEqualization(ShockContext& ctx);

// The settling delay's end (or the E key): always 20 passes at P(17) g, each moving P(31)
// half-way towards the gain that met the demand (ratio capped at 2, gain at 150; a pass held at
// Max. Drive Level moves it towards the gain it measured, as the servo does); an open loop
// aborts: a pass under 0.5 g whose word passed the Low Gain Trip Point (25 words a unit), or
// whose word could climb no further (held at Max. Drive Level or full drive, or the gain at its
// cap), so that no trip point or drive limit lets the passes drive on a channel that reads
// nothing. Then the drive off, the result text, `EqualizedFlag`, the count 0 and the phase ended.
// A pass whose pulse failed ends the equalization there, not equalized, with the gain the last
// measured pass left and no result text: the phase stops as the failure's box stopped it.
// Between two passes the events pending run and the stops from outside are read: a stop among
// them (an abort, a set-up change, the program's end) ends the passes before the next pulse.
void EqualizeSystem(ShockContext& ctx);

// The Pretest phase shown and `tmrTimer2` started at 200 ms; Repetitive resets the count.
void StartPretest(ShockContext& ctx);

// The Full-level phase (Automatic, Manual) or an armed transient capture (Transient Capture):
// `tmrTimer2` at 200 ms, `tmrTimer3` at 250 ms or 10 ms; Repetitive resets the count.
void StartFullLevelTest(ShockContext& ctx);

// One pretest pulse P(16) dB below the test level, plotted (a drive held at Max. Drive Level said
// in the status text, as for a full-level pulse); ends the sequence in Single Pulse
// mode or when the count reaches P(7); fired outside a phase (a key), it leaves the drive off.
// Not equalized: an equalization starts instead. A pulse that failed (its box shown) stops the
// sequence with the drive off, as a failure's box does, and is neither plotted nor counted.
void RunPretestPulse(ShockContext& ctx);

// One full-level pulse, plotted, checked (Automatic) and followed by the servo step; a drive held
// at Max. Drive Level, so under the test level, is said in the status text while it lasts; ends the
// sequence in Single Pulse mode, at the count, or after a transient capture; fired outside a
// phase, it leaves the drive off. Automatic mode and not equalized: an equalization starts
// instead. A pulse that failed is neither plotted, checked nor followed by a servo step: it
// stops the sequence as a pretest pulse's failure does.
void RunTestPulse(ShockContext& ctx);

// P(31) x (1 + 0.33 x demand / MeasuredPeak) / 1.33 after a pulse fired at the word the gain
// asked for; after a word held at Max. Drive Level (or a manual or kept word) the demand's ratio
// gives way to the measured gain's, word / (10 x MeasuredPeak x P(31)), so the gain never winds
// up behind the limit. A pulse whose input overloaded (its peak the input range) never raises
// P(31); an equalization pass follows the same rule. A result that is not finite keeps P(31).
void ServoSystemGain(ShockContext& ctx);

// The phase ended (`tmrTimer2` off), the drive off (unless in demo), then the checked print,
// report picture and export, each guarded; a transient capture shows " TRIGGERED ".
void FinishTest(ShockContext& ctx);

}  // namespace qor8
