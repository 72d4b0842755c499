/*
 * Prints the report's texts in one guarded step, at positions given as fractions of page width and
 * height. PrintReportText creates the writer and hands it through the status grid, decade labels,
 * axis key, legend and frequency labels, then adds the title, an optional end notice and the
 * footer. Most wording comes from form captions and the axis label table, so the page follows the
 * current state. The writer's colour is shared by all groups: what AxisKey sets last stays in
 * force for everything printed after it.
 */
#include "random/report/report_text.h"

#include <functional>

#include "common/checked.h"
#include "random/display/plot_annotation.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"
#include "random/report/report_page.h"

namespace qor8 {
namespace {

struct PlacedText {
  double x, y;
  const char* text;
};

// Status captions, column by column, top to bottom; the first two carry the accelerometer.
struct StatusCell {
  double x, y;
  const char* label;  // control whose caption is printed
};
// Four columns of rows 0.05 apart, from 0.755 to 0.905. The upper two places of the first column
// are missing here because StatusGrid fills them from the profile.
constexpr StatusCell kStatusCells[] = {
    {0.075, 0.855, "lblFilter"},    {0.075, 0.905, "lblLoop"},
    {0.297, 0.755, "lblTest"},      {0.297, 0.805, "lblElapsedTime"},
    {0.2973, 0.855, "lblTime"},     {0.297, 0.905, "lblDate"},
    {0.518, 0.755, "lblDref"},      {0.518, 0.805, "lblVref"},
    {0.518, 0.855, "lblAref"},      {0.518, 0.905, "lblProfile"},
    {0.74, 0.755, "lblDisp"},       {0.74, 0.805, "lblVel"},
    {0.74, 0.855, "lblAccBottom"},  {0.74, 0.905, "lblComp"},
};

constexpr PlacedText kFrequencyLabels4[] = {
    {0.14, 0.71, "10"}, {0.421, 0.71, "100"}, {0.712, 0.71, "1000"}, {0.88, 0.71, "4KHZ."}};
// From 5 to 2000 Hz is log10(400) = 2.6 decades over 0.75 of the width, or 0.288 a decade: 100
// stands at 0.508 and 1000 at 0.796. Moving the plot box means moving these by hand.
constexpr PlacedText kFrequencyLabels3[] = {{0.15, 0.71, "5"},
                                            {0.227, 0.71, "10"},
                                            {0.508, 0.71, "100"},
                                            {0.796, 0.71, "1000"},
                                            {0.88, 0.71, "2KHZ."}};
constexpr PlacedText kFrequencyLabels2[] = {
    {0.15, 0.71, "2"}, {0.334, 0.71, "10"}, {0.615, 0.71, "100"}, {0.88, 0.71, "1000"}};
constexpr PlacedText kFrequencyLabels1[] = {
    {0.15, 0.71, "1"}, {0.42, 0.71, "10"}, {0.69, 0.71, "100"}, {0.88, 0.71, " 500"}};

void StatusGrid(RandomContext& ctx, PageTextWriter& out) {
  out.Text(0.075, 0.755, [&] { return " ACC.MODEL# " + ctx.state.profile.AccelModel; });
  out.Text(0.075, 0.805, [&] { return " ACC.SERIAL# " + ctx.state.profile.AccelSerial; });
  for (const StatusCell& cell : kStatusCells) {
    out.Text(cell.x, cell.y, [&] { return ctx.forms.Caption(cell.label); });
  }
}

// y of a height given in decades above the bottom edge: 0.69 - 0.6 h / D.
double DecadeY(const RandomContext& ctx, double decadesUp) {
  // With four decades, one decade up gives 0.69 - 0.6 / 4 = 0.54, and four give 0.09.
  return 0.69 - CheckedDivide(0.6 * decadesUp, ctx.state.display.PlotDecades);
}

// Decade labels from the lowest decade (just above the bottom edge) to the highest: the
// labels of the screen's strip, by the same rule (Metric densities two decades higher).
void DecadeLabels(RandomContext& ctx, PageTextWriter& out) {
  const int decades = ctx.state.display.PlotDecades;
  // The bound is inclusive because D decades have D + 1 edges: four decades take five labels.
  for (int i = 0; i <= decades; ++i) {
    const auto index = DecadeLabelIndex(i, ctx.Params(kParamYAxisBottom), ctx.Params(kParamUnits));
    // A decade without a table entry is skipped, and the others keep their heights.
    if (!index) continue;
    out.Text([&](double& x, double& y) {
      x = 0.11;
      y = DecadeY(ctx, i);
      return ctx.state.display.AxisLabelTable(*index);
    });
  }
}

// The amplitude unit stands far enough left that its longest text ("M^2/S^3") ends before the
// plot box (0.15 W).
constexpr double kUnitX = 0.08;

// The colour key of the channel curves, the axis title, the unit and the average marker.
void AxisKey(RandomContext& ctx, PageTextWriter& out) {
  const int d = ctx.state.display.PlotDecades;
  // Whole decades below the middle: 2 for four decades, 1 for three, 0 for one. With one decade
  // the average marker lands at -0.5, which is y = 0.69 + 0.3 = 0.99, near the foot of the page.
  const double half = Int(0.5 * d);
  struct KeyRow {
    int entry;
    double x;
    double decadesUp;
    int color;  // palette number by the print colour rule; -1 black always
    bool onlyAboveTwoDecades;
  };
  // Order matters: entry 16 comes last so that colour 2 is the one left on the page, which the
  // next report's first point picks up.
  const KeyRow rows[] = {
      {11, 0.1, d - 0.33, 12, true},       {12, 0.1, d - 0.67, 13, true},
      {13, 0.1, 1 - 0.33, 4, true},        {14, 0.1, 1 - 0.67, 9, true},
      {15, 0.11, half + 0.67, -1, false},  {17, kUnitX, half + 0.33, -1, false},
      {16, 0.09, half - 0.5, 2, false},
  };
  for (const KeyRow& row : rows) {
    out.Color(row.color < 0 ? PaletteColor(0) : PrintColor(ctx, row.color));
    // With two decades the upper key rows would stand at 1.67 and 1.33, exactly the heights of the
    // title and the unit. The colour is set before this test, so skipped rows still change it.
    if (row.onlyAboveTwoDecades && !(d > 2)) continue;
    out.Text([&](double& x, double& y) {
      x = row.x;
      y = DecadeY(ctx, row.decadesUp);
      return ctx.state.display.AxisLabelTable(row.entry);
    });
  }
}

void Legend(RandomContext& ctx, PageTextWriter& out) {
  // Group 0 lists all sixteen channels, 1 the first eight, 2 the last eight; any other value
  // prints no legend.
  const float group = ctx.Params(109);
  auto rows = [&](int first, int last) {
    for (int k = first; k <= last; ++k) {
      // Menu items count from 0 and channels from 1. An unchecked channel leaves its row blank
      // instead of closing the gap, so channel 10 stays at 0.12 + 0.03 x 9 = 0.39.
      if (!ctx.forms.Checked(ItemName("mnuViewResponse", k - 1))) continue;
      out.Text(0.155, 0.12 + 0.03 * (k - 1), [&] { return std::string(LegendFor(k).text); });
    }
  };
  if (group == 0.0f || group == 1.0f) rows(1, 8);
  if (group == 0.0f || group == 2.0f) rows(9, 16);
}

// N is deduced from the table, so tables of four and five labels share this loop without a
// separate count.
template <std::size_t N>
void PrintAll(PageTextWriter& out, const PlacedText (&texts)[N]) {
  for (const PlacedText& t : texts) out.Text(t.x, t.y, [&] { return std::string(t.text); });
}

void FrequencyLabels(RandomContext& ctx, PageTextWriter& out) {
  // The tables match exact values 1 to 4; any other range prints no frequency labels.
  const float range = ctx.Params(51);
  if (range == 4.0f) PrintAll(out, kFrequencyLabels4);
  if (range == 3.0f) PrintAll(out, kFrequencyLabels3);
  if (range == 2.0f) PrintAll(out, kFrequencyLabels2);
  if (range == 1.0f) PrintAll(out, kFrequencyLabels1);
}

}  // namespace

std::string ReportFooter(int editionCode) {
  if (editionCode != 9 && editionCode != 10) return {};
  // Built on the first call with a matching code and copied out afterwards; 37 + 9 + 13 + 9 + 11
  // characters make the 79.
  static const std::string kFooter = [] {
    const std::string blanks(9, ' ');
    return "QOR-8 TAM RANDOM VIBRATION CONTROLLER" + blanks + "QOR-8 SYSTEMS" + blanks +
           "SPRINGFIELD";
  }();
  return kFooter;
}

void PrintReportText(RandomContext& ctx, Surface& page) {
  RunStep(
      ctx.dialogs,
      [&](Step& step) {
        PageTextWriter out(page, step);
        out.Start();
        StatusGrid(ctx, out);
        DecadeLabels(ctx, out);
        AxisKey(ctx, out);
        Legend(ctx, out);
        FrequencyLabels(ctx, out);
        // From here on no colour is set, so title, notice and footer print in the colour AxisKey
        // left.
        out.Text(0.2, 0.07, [&] { return ctx.forms.Caption("lblTestTitle"); });
        if (ctx.state.run.EndedBelowLevel) {
          out.Text(0.075, 0.95, [&] { return std::string(" TEST ENDED;") + kEndedBelowLevelText; });
        }
        const std::string footer = ReportFooter(ctx.state.display.EditionCode);
        // Editions without a footer get no text call at all, not an empty one.
        if (!footer.empty()) out.Text(0.12, 0.039, [&] { return footer; });
      },
      ReportBoxTitle());
}

}  // namespace qor8
