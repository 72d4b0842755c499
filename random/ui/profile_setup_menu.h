#pragma once
// The Profile Setup menu: frequency range, lines of resolution, FFT window and clipping ratio.
// The editors it opens belong to their own forms.

#include <array>
#include <string_view>

#include "random/engine/random_context.h"

namespace qor8 {

// The menu items of the frequency ranges 0 to 4 and the scan rate of each range.
inline constexpr std::array<std::string_view, 5> kRangeItems{
    "mnuProfileFreq250", "mnuProfileFreq500", "mnuProfileFreq1000", "mnuProfileFreq2000",
    "mnuProfileFreq4000"};
inline constexpr std::array<float, 5> kRangeScanRates{1280, 1280, 2560, 5120, 10240};
// The menu items of the lines settings 0 to 3.
inline constexpr std::array<std::string_view, 4> kLinesItems{
    "mnuProfileLines200", "mnuProfileLines400", "mnuProfileLines800", "mnuProfileLines1600"};
// The menu items of the window codes 1 to 4.
inline constexpr std::array<std::string_view, 4> kFilterItems{
    "mnuProfileFilterHamm", "mnuProfileFilterHann", "mnuProfileFilterRect",
    "mnuProfileFilterBlack"};

// range 0 to 4: ".5-250 Hz." to "10-4000 Hz.".
void ProfileFreqClick(RandomContext& ctx, int range);
// lines 0 to 3: 200 to 1600 lines.
void ProfileLinesClick(RandomContext& ctx, int lines);
// window 1 Hamming, 2 Hanning, 3 rectangular, 4 Blackman.
void ProfileFilterClick(RandomContext& ctx, int window);
void ProfileClipClick(RandomContext& ctx);

}  // namespace qor8
