#pragma once
// The run controls of the sine main window that are more than one call of a run command: the
// servo-off button, the spin buttons, the Test Run items that move the frequency or the
// direction, Demo Routine, and the two ways the program ends (Exit and closing the window).
// Plain C++ over the context, so they are tested without widgets.

#include <functional>

#include "common/ui/program_exit.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

// Control names the run controls set.
inline constexpr const char* kMnuRunDemo = "mnuRunDemo";
inline constexpr const char* kMnuRunDirUp = "mnuRunDirUp";
inline constexpr const char* kMnuRunDirDown = "mnuRunDirDown";

// The lowest frequency the down arrow of `spnFreq` reaches, Hz (the lowest sweep limit).
inline constexpr float kLowestManualFrequency = 1.0f;

// `cmdServoOff`: the sweep held first while it runs, then the servo off.
void ServoOffButton(SineContext& ctx);

// `spnFreq`: 0.1 Hz below 10 Hz, else 1 Hz, judged before the step. Down never goes below
// 1 Hz and rewrites the status panel at once; up leaves that to the next pass, which holds
// the frequency within the sweep limits.
void StepFrequency(SineContext& ctx, bool up);

// `spnLevel`: by Params(29) (0 becomes 0.1 first): the manual level in Manual mode (down
// stops at 0), else the level factor, multiplied or divided by 1 + step.
void StepLevel(SineContext& ctx, bool up);

// `spnDirection`: SweepDirection 2 (up) or 1 (down); the Direction marks stay.
void SpinDirection(SineContext& ctx, bool up);

// Test Run > Direction > Up / Down: the marks and SweepDirection.
void RunDirection(SineContext& ctx, bool up);

// Test Run > Lower Limit / Upper Limit: the present frequency on that limit, nothing else.
void RunToLimit(SineContext& ctx, bool upper);

// Test Run > Demo Routine. Checked: the test aborted and, on every open card, the drive words
// 0 and the current sources off; then demo mode and the menus from the settings. Unchecked:
// the hardware started (the cards opened and set up, current sources, port B); with no card
// answering the program is back in demo mode with the item checked.
void DemoRoutine(SineContext& ctx);

// The Demo Routine item checked while demo mode is in force (a card that did not answer a
// set-up brings it), cleared otherwise.
void ShowDemoModeInForce(SineContext& ctx);

// What the two ends of the program take from it.
ProgramExit JovProgramExit(SineContext& ctx, std::function<void()> restorePrinter);

// Exit, first half: the printer orientation back, then "Exit Jov Program?". True on Yes.
bool AskJovExit(SineContext& ctx, const std::function<void()>& restorePrinter);

// The end of the program, once its passes have stopped: the test aborted, the printer back,
// every card in use at rest (drive words 0, current sources off, port B 11), also in demo
// mode while a card is open; then, when `closeBoard` (Exit) and a card is open, CloseBoard of
// the first card, after which nothing touches a card. Every step is guarded.
void ShutDownJov(SineContext& ctx, const std::function<void()>& restorePrinter, bool closeBoard);

}  // namespace qor8
