/*
 * Collects the texts of the report page as a list and then prints that list in order. ReportTexts
 * lets small helpers append to one TextList, with places given as fractions of the page width and
 * height; PrintReportText turns these into page positions. The order matters because the page
 * keeps its fore colour: a text without a colour prints in whatever was set last. Black is
 * therefore set first, and the texts without a colour come before the legend.
 */
#include "sine/report/report_text.h"

#include "board/channel_gains.h"
#include "common/number_format.h"
#include "common/report_page.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {
namespace {

struct CaptionAt {
  double fx, fy;
  const char* label;
};

constexpr CaptionAt kStatusCaptions[] = {
    {0.075, 0.755, "lblLL"},          {0.075, 0.805, "lblUL"},     {0.075, 0.855, "lblRate"},
    {0.075, 0.905, "lblSweepType"},   {0.297, 0.755, "lblSweepNumber"},
    {0.297, 0.805, "lblElapsedTime"}, {0.2973, 0.855, "lblTime"},  {0.297, 0.905, "lblDate"},
    {0.518, 0.755, "lblServoRate"},   {0.518, 0.805, "lblServoSpeed"},
};

// All eight are placed whatever the Y zoom step is; the captions held by the window decide what
// each place shows.
constexpr CaptionAt kLevelAxisCaptions[] = {
    {0.075, 0.144, "Label29"}, {0.075, 0.326, "Label30"}, {0.075, 0.508, "Label31"},
    {0.075, 0.69, "Label32"},  {0.05, 0.4, "Label33"},    {0.075, 0.1778, "Label34"},
    {0.075, 0.427, "Label35"}, {0.075, 0.2324, "Label36"},
};

struct FixedText {
  double fx;
  const char* text;
};
// Each label starts a little left of its grid line: at X step 3 and scale 0.1086 the 10 Hz line
// lies at 0.15 + 0.75 x 0.1086 x ln 10 = 0.3375, the label at 0.329.
constexpr FixedText kDecades3[] = {{0.329, "10 "}, {0.512, "100 "}, {0.691, "1000"}, {0.866, "10000 Hz."}};
constexpr FixedText kDecades2[] = {{0.388, "10 "}, {0.632, "100 "}, {0.872, "1000"}};
constexpr FixedText kDecades1[] = {{0.512, "10 "}, {0.878, "100 "}};

// The printed legend's own rows of channels 1 to 16 (not the screen's texts).
struct LegendRow {
  double fy;
  int color;
  const char* text;
};
// Row c - 1 belongs to channel c. The colours repeat every four channels and the broken dashes
// mark the dotted curves, both as in ChannelCurve, so change the two together.
constexpr LegendRow kChannelRows[] = {
    {0.12, 12, "Ch#1---"},  {0.15, 13, "Ch#2---"},  {0.18, 4, "Ch#3---"},  {0.21, 9, "Ch#4---"},
    {0.24, 12, "Ch#5- -"},  {0.27, 13, "Ch#6- -"},  {0.30, 4, "Ch#7- -"},  {0.33, 9, "Ch#8- -"},
    {0.36, 12, "Ch#9---"},  {0.39, 13, "Ch#10---"}, {0.42, 4, "Ch#11---"}, {0.45, 9, "Ch#12---"},
    {0.48, 12, "Ch#13- -"}, {0.51, 13, "Ch#14- -"}, {0.54, 4, "Ch#15- -"}, {0.57, 9, "Ch#16- -"},
};

class TextList {
 public:
  explicit TextList(const SineContext& ctx) : ctx_(ctx) {}

  void Add(double fx, double fy, std::string text) { texts_.push_back(PageText{fx, fy, std::move(text)}); }
  void Caption(const CaptionAt& c) { Add(c.fx, c.fy, ctx_.forms.Caption(c.label)); }
  // A legend row: its colour by the print colour rule, its text only when asked for.
  void LegendRow(double fy, int color, const char* text, bool printed) {
    const int n = ctx_.state.run.PrintColorMode == 2 ? color : 0;
    texts_.push_back(PageText{0.155, fy, text, n, printed});
  }
  // Moves the texts out, so it has to be the last call on the list.
  std::vector<PageText> Take() { return std::move(texts_); }

 private:
  const SineContext& ctx_;
  std::vector<PageText> texts_;
};

void StatusBlock(const SineContext& ctx, TextList& out) {
  // The bound is the length of kStatusCaptions: a row added there is not printed until it is
  // raised, and a row removed makes the loop read past the end.
  for (int i = 0; i < 10; ++i) out.Caption(kStatusCaptions[i]);
  out.Add(0.518, 0.855, " LIMITS = " + GeneralText(ctx.Params(kSineAbortDb)) + " DB.");
  out.Caption({0.518, 0.905, "Label17"});
  // The pattern keeps the point of a whole number: 10 gives "10." and 2.5 gives "2.5".
  out.Add(0.74, 0.755, " CH#1 = " + FormatNumber(ctx.Params(SensitivityIndex(1)), "###.#") + " MV/G");
  out.Add(0.74, 0.805, " CH#2 = " + FormatNumber(ctx.Params(SensitivityIndex(2)), "###.#") + " MV/G");
  out.Add(0.74, 0.855, " ACC. MODEL# " + ctx.state.profile.AccelModel);
  out.Add(0.74, 0.905, " ACC. SERIAL# " + ctx.state.profile.AccelSerial);
}

void FrequencyAxis(const SineContext& ctx, TextList& out) {
  out.Add(0.147, 0.71, "1 ");
  auto add = [&](const auto& labels) {
    for (const FixedText& t : labels) out.Add(t.fx, 0.71, t.text);
  };
  // Any step other than exactly 1, 2 or 3 leaves the axis with its "1 " alone.
  const float step = ctx.Params(kSineXZoomStep);
  if (step == 3) {
    add(kDecades3);
  } else if (step == 2) {
    add(kDecades2);
  } else if (step == 1) {
    add(kDecades1);
  }
}

void Legend(const SineContext& ctx, TextList& out) {
  const float group = ctx.Params(kSineChannelGroup);
  auto channels = [&](int first, int last) {
    for (int c = first; c <= last; ++c) {
      const LegendRow& row = kChannelRows[c - 1];
      out.LegendRow(row.fy, row.color, row.text, ctx.forms.Checked(ItemName("mnuViewResponse", c - 1)));
    }
  };
  const bool upperGroup = group == 0 || group == 2;
  if (group == 0 || group == 1) channels(1, 8);
  if (upperGroup) channels(9, 16);
  // The derived rows follow the last channel row the group can print, never over one.
  const double first = upperGroup ? 0.60 : 0.36;
  // With channels 9 to 16 the last row is at 0.57, so these start at 0.60; otherwise they start at
  // 0.36, below channel 8 at 0.33. The conditions are those of PrintResponsePlot, so that the
  // legend names the curves it draws.
  out.LegendRow(first, 10, "Ave.---", ctx.Params(kSineAverageMask) > 0);
  out.LegendRow(first + 0.03, 14, "Drive---", ctx.forms.Checked("mnuViewDrive"));
  out.LegendRow(first + 0.06, 10, "Trans---", ctx.Params(kSineTransferOutput) > 0);
}

}  // namespace

std::string ReportHeader(int editionCode) {
  if (editionCode != 9 && editionCode != 10) return {};
  const std::string blanks(8, ' ');
  return "Qor-8 SINE VIBRATION CONTROL" + blanks + "QOR-8 SYSTEMS" + blanks + "SPRINGFIELD";
}

std::vector<PageText> ReportTexts(const SineContext& ctx) {
  TextList out(ctx);
  StatusBlock(ctx, out);
  for (const CaptionAt& c : kLevelAxisCaptions) out.Caption(c);
  FrequencyAxis(ctx, out);
  out.Caption({0.2, 0.07, "lblTestTitle"});
  const std::string header = ReportHeader(ctx.state.run.EditionCode);
  if (!header.empty()) out.Add(0.12, 0.039, header);
  Legend(ctx, out);
  std::vector<PageText> texts = out.Take();
  // Colour 0 is given here because the legend before it may have left the page in another colour.
  texts.push_back(PageText{0.25, 0.09, ctx.state.profile.SubTitle1, 0});
  texts.push_back(PageText{0.25, 0.12, ctx.state.profile.SubTitle2, 0});
  return texts;
}

void PrintReportText(SineContext& ctx, Surface& page) {
  RunStep(
      ctx.dialogs,
      [&](Step& step) {
        step([&] { page.SetForeColor(PaletteColor(0)); });
        PageSize p;
        step([&] { p = ReadPageSize(page); });
        std::vector<PageText> texts;
        step([&] { texts = ReportTexts(ctx); });
        for (const PageText& t : texts) {
          step([&] { page.MoveTo(p.X(t.fx), p.Y(t.fy)); });
          if (t.color >= 0) step([&] { page.SetForeColor(PaletteColor(t.color)); });
          if (t.printed) step([&] { page.Print(t.text); });
        }
      },
      ReportBoxTitle());
}

}  // namespace qor8
