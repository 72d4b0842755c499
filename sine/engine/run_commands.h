#pragma once
// The sine run commands: the servo and sweep switches, the abort that resets a test, the end
// of a test after its last sweep, the jumps to the sweep limits, the one-key commands, and the
// sweep clock they start, hold and zero.

#include <cstdint>

#include "sine/engine/sine_context.h"

namespace qor8 {

// Servo on: the name prompts first, unless the servo is on already (an abort or servo off while
// they are open leaves the servo off; a sweep hold does not), then drive 0.0005, gains and scales, the card re-armed, the
// readings and the under-test grace started anew, the history cleared when a fresh test starts at a sweep limit.
void ServoOn(SineContext& ctx);
// Servo off: the minimum drive is sent to the card at once. It is a stop for the starts kept
// behind a box and for open questions (OutsideCommands); SweepHold is none: it holds the sweep
// only and withdraws a Sweep Run kept or admitted.
void ServoOff(SineContext& ctx);
// The servo starts again from the minimum drive with nothing measured (a far frequency step):
// the readings, their average, the derived levels and the under-test grace start anew.
void RestartServoDrive(SineContext& ctx);
// Failed block reads in a row: the sweep held and the servo off with the minimum drive sent,
// then one box naming the driver's failure. The test stays in progress.
void StopForFailedMeasurements(SineContext& ctx);
// Starts a run segment of the sweep clock, unless the sweep already runs.
void SweepRun(SineContext& ctx);
// Folds the running segment into the accumulated time and holds the sweep.
void SweepHold(SineContext& ctx);
void ToggleSweepDirection(SineContext& ctx);
// Sweep held, servo off, no test in progress, clock zeroed; the mailbox holds code 2.
void AbortTest(SineContext& ctx);
void GoToLowerLimit(SineContext& ctx);
void GoToUpperLimit(SineContext& ctx);
// The end of the last sweep: abort, print, frequency back on the lower limit, picture and
// export (each with its Retry/Cancel box; a missing name is reported, the rest goes on).
void FinishTest(SineContext& ctx);
// The end of the last sweep of a test swept part of its way with the servo off: an abort with
// the frequency back on the lower limit and nothing printed or written; then, with the drive at
// its minimum, one box that says so.
void EndUndrivenTest(SineContext& ctx);
// One key of the main window or the mailbox.
void HandleKeyCommand(SineContext& ctx, std::int16_t keyCode);
// The keys whose command steps a value (the plot's zoom): held down, they step on at every
// repeat of the keyboard; every other key, Servo On and Sweep Run above all, acts once a press.
inline constexpr const char* kSineSteppingKeys = "XxYy";

// The elapsed sweep time in seconds from the clock (held while the sweep is held, 0 after an
// abort); also stored in ElapsedSeconds, DaySeconds and ElapsedTime (fraction of a day).
float SweepElapsedSeconds(SineContext& ctx);
// Seconds since the under-test grace began (Servo On or a sweep start).
double GraceSeconds(const SineContext& ctx);
// " E.T. = hh:mm:ss" of a time in seconds (wrapping at a day, as a time of day does).
std::string ElapsedTimeCaption(double seconds);

}  // namespace qor8
