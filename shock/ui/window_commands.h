#pragma once
// The main window's own commands that need no widgets: the manual level step of `SpnLevel`
// and the shock controller's shutdown, shared by Exit and the closing of the window.

#include <functional>

#include "common/ui/program_exit.h"
#include "shock/engine/shock_context.h"

namespace qor8 {

// `ManualLevel` times (up) or divided by (down) 1 + P(29); a step of 0 or less, or not a
// number, is first stored as 0.1. Nothing is redrawn or sent.
void StepManualLevel(ShockContext& ctx, bool up);

// "Exit Mok Program?", `AbortTest`, the printer restored, port B 12 on the first card and 11 on
// the second.
ProgramExit MokProgramExit(ShockContext& ctx, std::function<void()> restorePrinter);

}  // namespace qor8
