#pragma once
// The main window's own commands that need no widgets: the level step of the spin button
// and the random controller's Exit and close sequences.

#include <functional>

#include "common/ui/program_exit.h"
#include "random/engine/random_context.h"

namespace qor8 {

// spnDirection: ManualLevel (Manual mode) or LevelFactor times or divided by 1 + P(29)
// (a P(29) of 0 first stored as 0.1), then the averaging restarts.
void StepLevel(RandomContext& ctx, bool up);

// The random controller's shutdown: "Exit Tam Program?", AbortTest, the printer restored,
// port B 11 on each card in use.
ProgramExit TamProgramExit(RandomContext& ctx, std::function<void()> restorePrinter);

// Exit command and closing the window: asks first; true when the program is to end.
bool TamExitCommand(RandomContext& ctx, const std::function<void()>& restorePrinter);

}  // namespace qor8
