#pragma once
// The run commands of the random controller: start, stop, abort, pause, restart, pretest or
// full level, equalize or hold, clear the averages, and the end of a test. Each keeps the Test
// Run menu's check marks and the run buttons' colours (255 active, 0 inactive) in step.

#include "random/engine/random_context.h"

namespace qor8 {

void StartTest(RandomContext& ctx);
void StopTest(RandomContext& ctx);
void AbortTest(RandomContext& ctx);
void PauseTest(RandomContext& ctx);
void RestartTest(RandomContext& ctx);
void SelectPretest(RandomContext& ctx);
void SelectFulltest(RandomContext& ctx);
void StartEqualizing(RandomContext& ctx);
void HoldEqualization(RandomContext& ctx);
void ClearAverages(RandomContext& ctx);
// Pauses, then prints, saves the report picture and exports as the Test Setup menu says; a
// failure of one of these is reported and the next still runs.
void FinishTest(RandomContext& ctx);

}  // namespace qor8
