#pragma once
// The run commands of the random controller: start, stop, abort, pause, restart, pretest or
// full level, equalize or hold, clear the averages, and the end of a test. Each keeps the Test
// Run menu's check marks and the run buttons' colours (255 active, 0 inactive) in step.

#include "board/card_use.h"  // kCardNotSetUpText: the box that refuses a test on cards not set up
#include "random/engine/random_context.h"

namespace qor8 {

// The start of the box that refuses a profile that makes no sense; the item's name follows.
inline constexpr const char* kProfileUnfitText = "The test cannot start: the profile holds no usable value for the ";

// Refuses a test (one box) when the profile makes no sense or the card set-up has not
// succeeded; then asks the start's questions first (settling, report and export names; a
// Cancel or an abort meanwhile leaves the program at rest); aborts the start when an input
// cannot be armed.
void StartTest(RandomContext& ctx);
// Every stop passes here (pause, abort, the end of a test, the hold for a box): the test stops
// and the drive goes to 0 on the card that drives at once, through the drive-0 step.
void StopTest(RandomContext& ctx);
void AbortTest(RandomContext& ctx);
void PauseTest(RandomContext& ctx);
// Takes a stopped or paused test up again, after the settling notice while the accelerometers
// settle (as a start); refused as a start is on cards not set up, nothing while the card's
// input is not armed.
void RestartTest(RandomContext& ctx);
// Sets the pretest up with the Pretest Level as it stands now. Leaving the full level, the
// drive comes down by the pretest step and the averages are cleared.
void SelectPretest(RandomContext& ctx);
// The control RMS demanded at the level the test is on (pretest or full), from the pretest
// level it was set up with.
void SetLevelTarget(RandomContext& ctx);
// The pretest level that applies: the one the test under way was set up with, else the
// setting, which the next start takes.
float PretestDbInForce(const RandomContext& ctx);
// The full level; the drive steps up by a quarter of the pretest step only when this leaves
// the pretest and the control measured there keeps the raised drive below the full level.
void SelectFulltest(RandomContext& ctx);
void StartEqualizing(RandomContext& ctx);
void HoldEqualization(RandomContext& ctx);
void ClearAverages(RandomContext& ctx);
// Before a box: a running test is paused, and the drive goes to 0 on the card at once, since
// nothing supervises the shaker while the box is open. A failing send shows nothing here: the
// box that follows reports the failure.
void HoldDriveForBox(RandomContext& ctx);
// A test that a hold for a box paused and that is then stopped (a start, a re-initialisation)
// rather than taken up again loses the time that hold carried over: a later start or restart
// counts on only from the time an operator's pause carried.
void ReturnTimeHeldForBox(RandomContext& ctx);
// The test time at the time of day `now` on day `today`: the time since the last start, restart or
// full level, the time carried over pauses and the midnights passed since.
double TestSecondsAt(const TestClock& clock, double now, std::int32_t today);
// The test time at this moment while the test clock counts (the status panel's reading is the last
// tick's); the time it reached while it stands.
float TestSecondsNow(const RandomContext& ctx);
// What the panel and the page say of a test that ended by its time with its control never within
// 1 dB of its full level.
inline constexpr const char* kEndedBelowLevelText = " LEVEL NOT REACHED";
// Pauses, then prints, saves the report picture and exports as the Test Setup menu says; a
// failure of one of these is reported and the next still runs. An automatic test whose control
// never reached its full level ends saying so (EndedBelowLevel).
void FinishTest(RandomContext& ctx);

}  // namespace qor8
