/*
 * Prints the texts of the shock report page, each placed by fractions of the page size through one
 * shared PageTextWriter. PrintReportText starts the writer, copies the page size into the display
 * state and calls the ShockTexts methods in a fixed order inside RunStep. Captions come from the
 * forms, while profile strings, scales, units and the channel group come from the context. The
 * writer's colour carries over from one text to the next, so the order of the calls decides the
 * colour of texts that set none.
 */
#include "shock/report/report_text.h"

#include <array>

#include "common/forms.h"
#include "common/number_format.h"
#include "common/report_page.h"
#include "shock/display/plot_mapping.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/shock_ports.h"

namespace qor8 {
namespace {

// Status captions, column by column, top to bottom, after the accelerometer's two rows.
struct PlacedCaption {
  // Fractions of the page width and height: an x of 0.5 on a page 15840 wide is 7920.
  double x, y;
  const char* label;
};
// With the two accelerometer texts these fourteen captions fill the sixteen boxes of the table, so
// a moved cell has to stay inside its box.
constexpr PlacedCaption kStatusCells[] = {
    {0.075, 0.855, "lblTestLevel"}, {0.075, 0.905, "lblDuration"},
    {0.297, 0.755, "lblShockNo"},   {0.297, 0.805, "lblElapsedTime"},
    {0.2973, 0.855, "lblTime"},     {0.297, 0.905, "lblDate"},
    {0.518, 0.755, "lblDref"},      {0.518, 0.805, "lblVref"},
    {0.518, 0.855, "lblAref"},      {0.518, 0.905, "lblProfile"},
    {0.74, 0.755, "lblDisp"},       {0.74, 0.805, "lblVel"},
    {0.74, 0.855, "lblAccBottom"},  {0.74, 0.905, "lblComp"},
};

// The level numbers beside the plot, top to bottom; the time numbers under it follow the
// origin.
constexpr PlacedCaption kLevelNumbers[] = {
    {0.108, 0.09, "lblY0"}, {0.108, 0.15, "lblY1"}, {0.108, 0.21, "lblY2"},
    {0.108, 0.27, "lblY3"}, {0.108, 0.33, "lblY4"}, {0.11, 0.39, "lblY5"},
    {0.1, 0.45, "lblY6"},   {0.1, 0.51, "lblY7"},   {0.1, 0.57, "lblY8"},
};
// The 0.15 W spacing is twice that of the vertical grid lines, so these numbers go with every
// second line.
constexpr PlacedCaption kTimeNumbers[] = {
    {0.28, 0.71, "lblX1"}, {0.43, 0.71, "lblX2"}, {0.58, 0.71, "lblX3"},
    {0.73, 0.71, "lblX4"}, {0.88, 0.71, "lblX5"},
};

// The acceleration's title of a time view and the factors of the two lowest level numbers; the
// velocity's and displacement's titles are the curves' scales' (plot_mapping.h).
struct QuantityTitles {
  const char* acceleration;
  // Multiplied by `YScale` before printing: -80 and -100 at a `YScale` of 0.25 print as -20 and
  // -25.
  float lowest[2];
};
// In the order of the titles: acceleration, velocity, displacement.
constexpr int kTitleColors[3] = {4, 14, 5};
// The titles stand right of the channel legend (0.155 W to about 0.22 W), which shares their
// heights.
constexpr double kTitleX = 0.23;
constexpr QuantityTitles kEnglishTitles = {"ACCELERATION- G-Peak", {-80, -100}};
constexpr QuantityTitles kMetricTitles = {"ACCELERATION- M/Sec.^2", {-800, -1000}};
// Hybrid units: the level numbers of English units.
constexpr QuantityTitles kHybridTitles = {"ACCELERATION- G-Peak", {-80, -100}};

// Null for a units value other than 0, 1 or 2; the caller then prints neither quantity titles nor
// lowest numbers.
const QuantityTitles* TitlesFor(float units) {
  if (units == 0.0f) return &kEnglishTitles;
  if (units == 1.0f) return &kMetricTitles;
  if (units == 2.0f) return &kHybridTitles;
  return nullptr;
}

constexpr const char* kLegend[16] = {
    "Ch#1---",  "Ch#2---",  "Ch#3---",  "Ch#4---",  "Ch#5- -",  "Ch#6- -",
    "Ch#7- -",  "Ch#8- -",  "Ch#9---",  "Ch#10---", "Ch#11---", "Ch#12---",
    "Ch#13- -", "Ch#14- -", "Ch#15- -", "Ch#16- -"};
// Repeats every four channels: channel 11 takes index (11 - 1) % 4 = 2, colour 4.
constexpr int kChannelColors[4] = {12, 13, 4, 9};

class ShockTexts {
 public:
  ShockTexts(ShockContext& ctx, PageTextWriter& out) : ctx_(ctx), out_(out) {}

  // Sets no colour of its own, so it has to run before the methods that leave a curve colour
  // behind.
  void StatusGrid() {
    const ShockProfile& p = ctx_.state.profile;
    out_.Text(0.075, 0.755, [&] { return " ACC.MODEL# " + p.AccelModel; });
    out_.Text(0.075, 0.805, [&] { return " ACC.SERIAL# " + p.AccelSerial; });
    Captions(kStatusCells);
  }

  void AxisNumbers() {
    Captions(kLevelNumbers);
    out_.Text(0.13, 0.71, [] { return SignText(0); });
    Captions(kTimeNumbers);
  }

  // The spectrum view replaces the plot title and the three quantity titles with one title, then
  // returns early.
  void ViewTexts() {
    const float yScale = ctx_.state.profile.YScale;
    if (ctx_.forms.Checked(kMnuViewSRS)) {
      Black(0.5, 0.71, " HZ.");
      Colored(4, kTitleX, 0.12, " SHOCK RESPONSE SPECTRUM ");
      // The spectrum rises from the bottom edge, so its lowest number is 0 and the one above is 20
      // x `YScale`, such as 5 at 0.25.
      LowestNumbers(yScale, 20, 0);
      return;
    }
    Black(0.5, 0.71, "MSEC");
    out_.Color(Print(4));
    out_.Text(0.5, 0.12, [&] { return ctx_.state.plot.PlotTitle; });
    const QuantityTitles* titles = TitlesFor(ctx_.Params(kParamUnits));
    if (!titles) return;
    // Dereferenced only after the check above has limited the units to 0, 1 or 2.
    const UnitScales& scales = *ScalesOf(ctx_.Params(kParamUnits));
    const std::array<const char*, 3> texts = {titles->acceleration, scales.velocity.caption,
                                              scales.displacement.caption};
    // Heights 0.12, 0.18 and 0.24 H. The displacement title has to stay last, because the lowest
    // numbers print in the colour it leaves.
    for (int n = 0; n < 3; ++n) Colored(kTitleColors[n], kTitleX, 0.12 + 0.06 * n, texts[n]);
    LowestNumbers(yScale, titles->lowest[0], titles->lowest[1]);
  }

  void Legend() {
    const float group = ctx_.Params(kParamChannelGroup);
    auto rows = [&](int first, int last) {
      for (int k = first; k <= last; ++k) {
        out_.Color(Print(kChannelColors[(k - 1) % 4]));
        if (!ctx_.forms.Checked(ItemName(kMnuViewResponse, k - 1))) continue;
        // The height depends on the channel number, not on how many rows have printed: channel 9
        // stands at 0.12 + 0.03 x 8 = 0.36 H even when it is the only one.
        out_.Text(0.155, 0.12 + 0.03 * (k - 1), [&] { return std::string(kLegend[k - 1]); });
      }
    };
    // Group 0 takes both halves, 1 the lower and 2 the upper; any other value prints no legend.
    // PrintResponsePlot picks its channels by the same rule.
    if (group == 0.0f || group == 1.0f) rows(1, 8);
    if (group == 0.0f || group == 2.0f) rows(9, 16);
  }

  void SubTitles() {
    const ShockProfile& p = ctx_.state.profile;
    out_.Color(PaletteColor(0));
    out_.Text(0.5, 0.18, [&] { return p.SubTitle1; });
    out_.Color(PaletteColor(0));
    out_.Text(0.5, 0.24, [&] { return p.SubTitle2; });
  }


 private:
  // N is deduced from the table passed in, so a table can grow or shrink without a count to
  // update.
  template <std::size_t N>
  void Captions(const PlacedCaption (&cells)[N]) {
    for (const PlacedCaption& c : cells) {
      out_.Text(c.x, c.y, [&] { return ctx_.forms.Caption(c.label); });
    }
  }
  Rgb Print(int n) const { return PrintColor(ctx_.state.run.PrintColorMode, n); }
  void Black(double x, double y, const char* text) {
    out_.Color(PaletteColor(0));
    out_.Text(x, y, [&] { return std::string(text); });
  }
  void Colored(int color, double x, double y, const char* text) {
    out_.Color(Print(color));
    out_.Text(x, y, [&] { return std::string(text); });
  }
  // The two numbers below the level labels, in the colour the title before them left.
  void LowestNumbers(float yScale, float upper, float lower) {
    // Continues the 0.06 H spacing of the level captions, the last of which stands at 0.57 H.
    out_.Text(0.1, 0.63, [&] { return SignText(static_cast<float>(upper * yScale)); });
    out_.Text(0.1, 0.69, [&] { return SignText(static_cast<float>(lower * yScale)); });
  }

  ShockContext& ctx_;
  PageTextWriter& out_;
};

}  // namespace

std::string ShockReportHeader(int editionCode) {
  if (editionCode != 9 && editionCode != 10) return {};
  // Model and title (30), nine blanks, maker (15), ten blanks, town (15).
  auto padded = [](std::string text, std::size_t width) {
    // Pads a short text with blanks and cuts a longer one, so each field keeps its width: 30 + 9 +
    // 15 + 10 + 15 = 79 characters.
    text.resize(width, ' ');
    return text;
  };
  return padded("QOR-8 MOK SHOCK TEST SYSTEM", 30) + std::string(9, ' ') +
         padded("QOR-8 SYSTEMS", 15) + std::string(10, ' ') + padded("SPRINGFIELD", 15);
}

void PrintReportText(ShockContext& ctx, ShockDisplayState& view, Surface& page) {
  RunStep(
      ctx.dialogs,
      [&](Step& step) {
        PageTextWriter out(page, step);
        out.Start();
        view.PlotWidth = out.Size().W;
        view.PlotHeight = out.Size().H;
        ShockTexts texts(ctx, out);
        // The status texts, axis numbers, test title and header all come before ViewTexts, which
        // changes the colour; moved behind it, they could print in a title's colour.
        texts.StatusGrid();
        texts.AxisNumbers();
        out.Text(0.2, 0.07, [&] { return ctx.forms.Caption("lblTestTitle"); });
        const std::string header = ShockReportHeader(ctx.state.run.EditionCode);
        if (!header.empty()) out.Text(0.12, 0.039, [&] { return header; });
        texts.ViewTexts();
        texts.Legend();
        texts.SubTitles();
      },
      ReportBoxTitle());
}

}  // namespace qor8
