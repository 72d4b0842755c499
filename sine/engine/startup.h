#pragma once
// The sine controller's start-up, up to the first pass of its loop.

#include "sine/engine/sine_context.h"

namespace qor8 {

// Start-up steps 1 to 13: defaults, default profile, hardware, demo menu, calibration file,
// start frequency, current sources, port-B code, AbortTest, menus, main window, plot grid
// and reference lines, `tmrUpdate` disabled. Returns; the pass scheduler then runs the loop.
// Each step reports its own failure and the start-up goes on.
void StartProgram(SineContext& ctx);

}  // namespace qor8
