#pragma once
// A demo-like state for the report tests and the printed page: 200 lines at 10 Hz, a profile
// rising from 20 Hz, flat from 80 to 350 Hz and falling to 2000 Hz, two channels averaged 40
// times, the drive, a waveform and the status captions, on the 5 Hz to 2 kHz axes with four
// decades. Curves checked: responses of channels 1 and 2, the drive, the abort limits.

#include "common/testing/recording_forms.h"
#include "random/display/display_state.h"
#include "random/engine/random_context.h"

namespace qor8::testing {

// `linesSetting` is `Params`(68): 0 gives 200 lines (the default), 3 gives 1600.
void MakeDemoReportState(RandomContext& ctx, RandomDisplayState& view, RecordingForms& forms,
                         int linesSetting = 0);

}  // namespace qor8::testing
