/*
 * Prints the texts of the live plot on two surfaces: legend rows and sub-titles on the plot, the
 * label strip on the main window. DrawPlotAnnotation draws the plot texts on each call, then
 * decides from the run flag and the remembered units whether the strip is drawn as well.
 * PlotDecades must already match the Y settings, because it sets the spacing of the labels.
 * AxisLabelTable is shared state: the strip takes its texts from there, and the unit and average
 * marker are stored back into it.
 */
#include "random/display/plot_annotation.h"

#include <cmath>

#include "random/display/live_curves.h"
#include "random/engine/random_settings.h"

namespace qor8 {

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr int kTextBlack = 0;
constexpr int kTextGreen = 2;
// Fractions of the window's width and height; kStripLeft is both the left edge of the fill and the
// x of the decade labels.
constexpr double kStripLeft = 0.05, kStripRight = 0.1, kStripTop = 0.03, kStripBottom = 0.8;
constexpr double kUnitLeft = 0.03;

// Rows are 0.04 apart, so channel n sits at 0.05 + 0.04 * (n - 1): channel 10 at 0.41. The four
// colours repeat after four channels, and the dash style switches there to keep them apart.
constexpr LegendEntry kLegend[16] = {
    {"Ch#1 ---", 0.05, 12},  {"Ch#2 ---", 0.09, 13},  {"Ch#3 ---", 0.13, 4},
    {"Ch#4 ---", 0.17, 9},   {"Ch#5 - -", 0.21, 12},  {"Ch#6 - -", 0.25, 13},
    {"Ch#7 - -", 0.29, 4},   {"Ch#8 - -", 0.33, 9},   {"Ch#9 ---", 0.37, 12},
    {"Ch#10 ---", 0.41, 13}, {"Ch#11 ---", 0.45, 4}, {"Ch#12 ---", 0.49, 9},
    {"Ch#13 - -", 0.53, 12}, {"Ch#14 - -", 0.57, 13}, {"Ch#15 - -", 0.61, 4},
    {"Ch#16 - -", 0.65, 9}};

const std::string& ResponseItem(int channel) {
  static const ItemNames kResponseItems("mnuViewResponse", 16);
  return kResponseItems[channel - 1];
}

// Legend rows of channels first to last: the position and colour are set for every channel,
// the text printed only for a channel whose curve is switched on.
void DrawLegend(RandomContext& ctx, Surface& plot, double w, double h, int first, int last) {
  for (int channel = first; channel <= last; ++channel) {
    const LegendEntry& e = LegendFor(channel);
    // Places the pen for Print before the row's colour is chosen, so this dot takes the fore
    // colour left by the step before.
    plot.Point(0.01 * w, e.yFraction * h, plot.ForeColor());
    plot.SetForeColor(PaletteColor(e.color));
    if (ctx.forms.Checked(ResponseItem(channel))) plot.Print(e.text);
  }
}

void PrintAt(Surface& s, double x, double y, const std::string& text) {
  s.MoveTo(x, y);
  s.Print(text);
}

// Black bold 12-point text on a freshly filled strip, then the decade labels.
void DrawStripLabels(RandomContext& ctx, Surface& form, double wm, double hm) {
  form.SetForeColor(PaletteColor(kTextBlack));
  form.SetFontSize(12);
  form.SetFontBold(true);
  form.Box(kStripLeft * wm, kStripTop * hm, kStripRight * wm, kStripBottom * hm, kButtonFace,
           true);
  const int decades = ctx.state.display.PlotDecades;
  const auto& table = ctx.state.display.AxisLabelTable;
  // Runs one past the decade count, since 4 decades have 5 edges, k = 0 to 4.
  for (int k = 0; k <= decades; ++k) {
    form.MoveTo(kStripLeft * wm, hm * DecadeLabelY(k, decades));
    const auto index = DecadeLabelIndex(k, ctx.Params(kParamYAxisBottom), ctx.Params(kParamUnits));
    if (index) form.Print(table(*index));
  }
}

}  // namespace

const LegendEntry& LegendFor(int channel) {
  if (channel < 1 || channel > 16) Raise(kErrSubscript);
  return kLegend[channel - 1];
}

std::optional<int> DecadeLabelIndex(int k, float bottomIndex, float units) {
  const double base = units == 1 ? 7.0 : 5.0;  // Metric densities are two decades higher
  const double index = base - static_cast<double>(bottomIndex) + k;
  // The negated test also turns away NaN, which fails both comparisons. English units with bottom
  // index 1.5 give 5 - 1.5 + 0 = 3.5, which is not whole, so that label is left out.
  if (!(index >= 0 && index <= 20) || index != std::floor(index)) return std::nullopt;
  return static_cast<int>(index);
}

// With 4 decades label 0 lies at 0.76 and label 4 at 0.76 - 0.717 = 0.043, nearer the top of the
// window.
double DecadeLabelY(int k, int decades) { return 0.76 - 0.717 * k / decades; }

void DrawPlotAnnotation(RandomContext& ctx, RandomDisplayState& view) {
  Surface& plot = ctx.forms.Plot();
  const double w = std::nearbyint(plot.ScaleWidth());
  const double h = std::nearbyint(plot.ScaleHeight());
  const float group = ctx.Params(kParamChannelsShown);
  if (group == 0 || group == 1) DrawLegend(ctx, plot, w, h, 1, 8);
  if (group == 0 || group == 2) DrawLegend(ctx, plot, w, h, 9, 16);
  plot.MoveTo(0.2 * w, 0.01 * h);
  plot.SetForeColor(kWhite);
  plot.Print(ctx.state.profile.SubTitle1);
  plot.MoveTo(0.2 * w, 0.05 * h);
  plot.SetForeColor(kWhite);
  plot.Print(ctx.state.profile.SubTitle2);
  Surface& form = ctx.forms.FormSurface();
  const bool metric = ctx.Params(kParamUnits) == 1;
  if (ctx.state.run.Running == 1) {
    // A running test leaves the strip as its start drew it, unless the units changed since: then
    // it is drawn again whole, on a cleared window, since the old unit text reaches left of the
    // strip's fill.
    if (!view.stripMetric || *view.stripMetric == metric) return;
    form.Clear();
  }
  // Compared on later calls during a test. It is true for units 1 alone, so going from 0 to 2 does
  // not count as a change.
  view.stripMetric = metric;
  const double wm = std::nearbyint(form.ScaleWidth());
  const double hm = std::nearbyint(form.ScaleHeight());
  DrawStripLabels(ctx, form, wm, hm);

  auto& table = ctx.state.display.AxisLabelTable;
  for (int i = 11; i <= 14; ++i) table(i) = "     ";
  table(16) = AverageMask(ctx.forms) != 0 ? " Ave.-- " : "     ";
  const int d = ctx.state.display.PlotDecades;
  // With 4 decades m is 2: entry 15 goes 2.67 label steps up, the unit 2.33 and the average marker
  // 1.5, which keeps them in the gaps between decade labels.
  const double m = std::floor(d / 2.0);
  form.SetForeColor(PaletteColor(kTextBlack));
  PrintAt(form, kStripLeft * wm, hm * (0.76 - (m + 0.67) * 0.717 / d), table(15));
  table(17) = metric ? "M^2/S^3" : "G^2/Hz.";
  form.SetForeColor(PaletteColor(kTextBlack));
  PrintAt(form, kUnitLeft * wm, hm * (0.76 - (m + 0.33) * 0.717 / d), table(17));
  form.SetForeColor(PaletteColor(kTextGreen));
  PrintAt(form, kStripLeft * wm, hm * (0.76 - (m - 0.5) * 0.717 / d), table(16));
}

void DrawYAxisLabels(RandomContext& ctx, RandomDisplayState&) {
  Surface& form = ctx.forms.FormSurface();
  DrawStripLabels(ctx, form, std::nearbyint(form.ScaleWidth()), std::nearbyint(form.ScaleHeight()));
}

}  // namespace qor8
