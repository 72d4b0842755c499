#pragma once
// Stopping the shock run: the drive word 0 to the card first, then the run menus and buttons.
// (The limit checks that call it come with the run sequence.)

#include "shock/engine/shock_context.h"

namespace qor8 {

// Outside demo mode the outboard drive register gets 0 (and the words kept for the next card
// set-up too), before anything is shown; then `imgSine` hidden, the three Test Run items
// unchecked, the run buttons' captions black, `ShockCount` 0 and, outside demo mode, the plot
// redrawn.
void AbortTest(ShockContext& ctx);

}  // namespace qor8
