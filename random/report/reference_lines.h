#pragma once
// The reference spectrum on the report page and, while "&Abort Limits" is checked, its upper
// and lower abort-tolerance lines.

#include "common/surface.h"
#include "random/display/display_state.h"
#include "random/engine/random_context.h"

namespace qor8 {

// Shows the report's error box on a failure (a reference or first breakpoint frequency that
// is not positive); Cancel ends the lines and returns normally.
void PrintReferenceLines(RandomContext& ctx, const RandomDisplayState& view, Surface& page);

}  // namespace qor8
