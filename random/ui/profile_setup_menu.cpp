/*
 * Applies the Profile menu's choices of frequency range, line count, window and clipping ratio.
 * The handlers move the check mark, store the setting and then refresh what depends on it. Range
 * and line changes reinitialise the control, while a window change only rebuilds the window table.
 */
#include "random/ui/profile_setup_menu.h"

#include "common/ui/menu_patterns.h"
#include "random/engine/random_settings.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/startup.h"

namespace qor8 {
namespace {

// Indexed by frequency range; ranges 0 and 1 share step 1, and range 4 gives 4.
constexpr std::array<float, 5> kAxisSteps{1, 1, 2, 3, 4};

template <std::size_t N>
void CheckItem(Forms& forms, const std::array<std::string_view, N>& items, std::size_t chosen) {
  // Visits the whole row, so the previous choice is cleared as the new one is set.
  for (std::size_t i = 0; i < N; ++i) forms.SetChecked(items[i], i == chosen);
}

}  // namespace

void ProfileFreqClick(RandomContext& ctx, int range) {
  const auto i = static_cast<std::size_t>(range);
  CheckItem(ctx.forms, kRangeItems, i);
  ctx.Params(kParamXAxisRange) = kAxisSteps.at(i);
  ctx.display().RefreshPlot();
  // Choosing the current range again restores the axis and plot but does not reinitialise the
  // control.
  if (ctx.Params(kParamFrequencyRange) == static_cast<float>(range)) return;
  ctx.Params(kParamFrequencyRange) = static_cast<float>(range);
  ctx.board.SampleRate = kRangeScanRates.at(i);
  ReinitializeControl(ctx);
}

void ProfileLinesClick(RandomContext& ctx, int lines) {
  CheckItem(ctx.forms, kLinesItems, static_cast<std::size_t>(lines));
  ctx.Params(kParamLines) = static_cast<float>(lines);
  ctx.display().RefreshPlot();
  ReinitializeControl(ctx);
}

void ProfileFilterClick(RandomContext& ctx, int window) {
  // Windows count from 1, items from 0.
  CheckItem(ctx.forms, kFilterItems, static_cast<std::size_t>(window - 1));
  if (ctx.Params(kParamWindow) == static_cast<float>(window)) return;
  ctx.Params(kParamWindow) = static_cast<float>(window);
  // The table is built from Params, so the new window must be stored first.
  BuildWindowTable(ctx.state.spectra, ctx.Params);
}

void ProfileClipClick(RandomContext& ctx) {
  const SettingPrompt prompt{"Enter the Clipping Ratio from 1 to 4", "Profile Setup Parameters",
                             NumberBounds::Between(1, 4),
                             RefusalBox{" The Number must be between 1 and 4.", " Out Of Bounds"}};
  PromptSetting(ctx.dialogs, prompt, ctx.Params(kParamClipRatio));
}

}  // namespace qor8
