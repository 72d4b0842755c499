#pragma once
// The Profile Setup menu: frequency range, lines of resolution, FFT window and clipping ratio.
// The editors it opens belong to their own forms.

#include "random/engine/random_context.h"

namespace qor8 {

// range 0 to 4: ".5-250 Hz." to "10-4000 Hz.".
void ProfileFreqClick(RandomContext& ctx, int range);
// lines 0 to 3: 200 to 1600 lines.
void ProfileLinesClick(RandomContext& ctx, int lines);
// window 1 Hamming, 2 Hanning, 3 rectangular, 4 Blackman.
void ProfileFilterClick(RandomContext& ctx, int window);
void ProfileClipClick(RandomContext& ctx);

}  // namespace qor8
