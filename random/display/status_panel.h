#pragma once
// The status panel of the main window: settings row, clocks, reference and measured levels in
// the chosen units, the frequency labels under the plot, mode and abort texts, the large
// displays, the drive gauge, the cursor label's time-out and the window caption.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/status_texts.h"
#include "random/engine/random_context.h"

namespace qor8 {

// " Test = " text of a duration in seconds: whole days, ":" and hh:mm:ss.
std::string TestDurationText(double seconds);

// The test clock at a time of day `now` on day `today`, from the start values in `clock`:
// `DayCorrection`, `ElapsedSeconds`, `DayPrefix` and `ElapsedTimeValue`. Held in wide
// arithmetic, so a test of any length never overflows.
void AdvanceTestClock(TestClock& clock, double now, std::int32_t today);

// Frequency labels under the plot for an X range code: left edge as a fraction of the form's
// width, and whether the label is shown (none: the label's visibility is not touched).
struct FrequencyLabelPlace {
  const char* name;
  double left;
  std::optional<bool> visible;
};
using FrequencyLabelRow = std::array<FrequencyLabelPlace, 10>;
std::optional<FrequencyLabelRow> FrequencyLabelsFor(float rangeCode);

// The window caption row chosen by `EditionCode` (pairs 1-2 to 11-12); none for other codes.
std::optional<std::string> EditionCaption(int editionCode);

// Rewrites every status label from the settings and the engine state.
void UpdateStatusPanel(RandomContext& ctx);

}  // namespace qor8
