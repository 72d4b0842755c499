#pragma once
// A demo-like state for the display's tests, the benchmark and the rendered look of the plot:
// the defaults, the default profile's reference with its tolerance, and channel sums that
// follow the reference with a fixed ripple.

#include "common/forms.h"
#include "random/engine/random_context.h"

namespace qor8::testing {

struct DemoPicture {
  int linesSetting = 1;     // `Params`(68): 0 to 3, 200 to 1600 lines
  int channels = 8;         // 4, 8 or 16 active channels
  int checkedResponses = 8; // "Ch#1 Response" onwards checked
  float averages = 8;       // blocks accumulated
  bool engineReference = false;  // the engine builds the reference from the profile
};

// Defaults, lines, reference, tolerance, sums, drive and waveforms; `SpectrumScale` comes to 1.
void FillDemoState(RandomContext& ctx, const DemoPicture& picture = {});

// Checks "Ch#1 Response" to "Ch#n Response" and clears the rest; checks "&Abort Limits".
void CheckResponses(Forms& forms, int count);

}  // namespace qor8::testing
