// The plot's axis labels beside it, and the quantity captions, channel legend and sub-titles
// printed into it.
#include <optional>

#include "common/number_format.h"
#include "shock/display/plot_mapping.h"
#include "shock/display/shock_screen.h"
#include "shock/display/view_items.h"
#include "shock/engine/shock_settings.h"

namespace qor8 {

namespace {

constexpr int kWhite = 15;

struct ChannelLegend {
  const char* text;
  int color;
};
// Indexed by channel number less one. The four colours repeat, so channels 1 and 5, both colour
// 12, are told apart by their dashes.
constexpr ChannelLegend kLegend[16] = {
    {"Ch#1---", 12},    {"Ch#2 ---", 13},  {"Ch#3 ---", 4},   {"Ch#4 ---", 9},
    {"Ch#5 - -", 12},   {"Ch#6 - -", 13},  {"Ch#7 - -", 4},   {"Ch#8 - -", 9},
    {"Ch#9---", 12},    {"Ch#10 --", 13},  {"Ch#11 --", 4},   {"Ch#12 --", 9},
    {"Ch#13 - -", 12},  {"Ch#14 - -", 13}, {"Ch#15 - -", 4},  {"Ch#16 - -", 9}};

struct QuantityCaption {
  const char* text;
  int color;
};
struct UnitCaptions {
  QuantityCaption accel, vel, disp;
};
// The velocity and displacement captions are the curves' scales' (plot_mapping.h), each in its
// curve's colour in every unit system (dark purple would not read on the black plot).
UnitCaptions CaptionsOf(float units) {
  // ScalesOf gives null for a code other than 0, 1 or 2, so the caller has to test KnownUnits
  // before coming here.
  const UnitScales& scales = *ScalesOf(units);
  return {{units == 1 ? "ACCELERATION- M/Sec.^2" : "ACCELERATION- G-Peak", 12},
          {scales.velocity.caption, 14},
          {scales.displacement.caption, 13}};
}
const UnitCaptions kBlankCaptions{
    {" ", 12}, {"                       ", 14}, {"                          ", 13}};

}  // namespace

void ShockScreen::DrawTimeAxisLabels() {
  Forms& f = ctx_.forms;
  const bool spectrum = f.Checked(kMnuViewSRS);
  // The spectrum axis has a fixed scale of 20, giving labels 0, 400, 800 and so on, and leaves the
  // profile's XScale untouched. In the time view an XScale of 0.5 gives 0, 10, 20.
  const float xScale = spectrum ? 20.0f : ctx_.state.profile.XScale;
  f.SetCaption("lblXaxis", spectrum ? " HZ. " : "M-SEC.");
  f.SetVisible("spnXaxis", !spectrum);
  for (int n = 0; n < kTimeAxisLabels; ++n) {
    f.SetCaption("lblX" + std::to_string(n), GeneralText(xScale * static_cast<float>(20 * n)));
  }
}

void ShockScreen::DrawLevelAxisLabels() {
  // Refreshes PlotWidth and PlotHeight, from which the positions of all the printed texts below
  // are worked out.
  ReadPlotSize();
  Forms& f = ctx_.forms;
  const float yScale = ctx_.state.profile.YScale;
  const float units = ctx_.Params(kParamUnits);
  const bool spectrum = f.Checked(kMnuViewSRS);
  // Stays empty for an unknown units code outside the spectrum view; the level labels then keep
  // their former texts and no quantity caption is printed.
  std::optional<UnitCaptions> captions;
  if (spectrum) {
    for (int n = 0; n < kLevelAxisLabels; ++n) {
      f.SetCaption("lblY" + std::to_string(n), GeneralText(yScale * static_cast<float>(200 - 20 * n)));
    }
    captions = kBlankCaptions;
  } else if (KnownUnits(units)) {
    const float top = units == 1 ? 1000.0f : 100.0f;
    for (int n = 0; n < kLevelAxisLabels; ++n) {
      const float level = top * static_cast<float>(5 - n) / 5.0f;
      f.SetCaption("lblY" + std::to_string(n), n == 5 ? "0" : GeneralText(yScale * level));
    }
    captions = CaptionsOf(units);
  }
  const double w = state_.PlotWidth, h = state_.PlotHeight;
  if (captions) {
    PrintAt(0.11 * w, 0.05 * h, PaletteColor(captions->accel.color), captions->accel.text);
    PrintAt(0.11 * w, 0.10 * h, PaletteColor(captions->vel.color), captions->vel.text);
    PrintAt(0.11 * w, 0.15 * h, PaletteColor(captions->disp.color), captions->disp.text);
  }
  const float group = ctx_.Params(kParamChannelGroup);
  for (int k = 1; k <= 16; ++k) {
    if (!ChannelGroupShown(group, k)) continue;
    // The row follows the channel number, not the count of channels shown, so channel 4 stays at
    // 0.17 of the height whichever others are hidden. Channel 9 at 0.37 continues the spacing from
    // channel 8 at 0.33.
    const double y = k <= 8 ? 0.05 + 0.04 * (k - 1) : 0.37 + 0.04 * (k - 9);
    // Point leaves the drawing position at the channel's row, which is where Print starts its
    // text.
    plot_.Point(0.01 * w, y * h, plot_.ForeColor());
    plot_.SetForeColor(PaletteColor(kLegend[k - 1].color));
    if (f.Checked(responseItems_[k - 1])) plot_.Print(kLegend[k - 1].text);
  }
  PrintAt(0.5 * w, 0.05 * h, PaletteColor(kWhite), ctx_.state.profile.SubTitle1);
  PrintAt(0.5 * w, 0.10 * h, PaletteColor(kWhite), ctx_.state.profile.SubTitle2);
}

}  // namespace qor8
