/*
 * Draws the static part of the sine plot and carries out its zoom, cursor and pen commands. A full
 * redraw runs through RefreshPlot, which clears the surface, draws grid, legend, titles and
 * profile lines, keeps that picture as the background and then replays the stored curves. A zoom
 * command changes a setting in Params and goes through the same redraw. Pens and cursor data live
 * in state_, which the status panel update also reads.
 */
#include "sine/display/sine_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/forms.h"
#include "common/number_format.h"
#include "common/run_time_error.h"
#include "sine/display/plot_geometry.h"
#include "sine/display/reference_lines.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {

namespace {

constexpr int kGridColor = 3;
constexpr int kFrequencyDecades = 3;  // 1 Hz to 10 kHz
constexpr Rgb kWhite{255, 255, 255};
constexpr const char* kBlank = "     ";

struct LegendRow {
  double r;
  int color;
  const char* text;
};

constexpr LegendRow kLegend[kSineChannels] = {
    {0.05, 12, "Ch#1---"},    {0.09, 13, "Ch#2 ---"},   {0.13, 4, "Ch#3 ---"},   {0.17, 9, "Ch#4 ---"},
    {0.21, 12, "Ch#5 - -"},   {0.25, 13, "Ch#6 - -"},   {0.29, 4, "Ch#7 - -"},   {0.33, 9, "Ch#8 - -"},
    {0.37, 12, "Ch#9---"},    {0.41, 13, "Ch#10 --"},   {0.45, 4, "Ch#11 --"},   {0.49, 9, "Ch#12 --"},
    {0.53, 12, "Ch#13 - -"},  {0.57, 13, "Ch#14 - -"},  {0.61, 4, "Ch#15 - -"},  {0.65, 9, "Ch#16 - -"},
};

}  // namespace

void SineScreen::DrawPlotGrid() {
  auto& p = ctx_.Params;
  // Has to come before MappingFor, which builds the mapping from the state_ updated here.
  ApplyZoomSteps(p, state_);
  const SineMapping m = MappingFor(plot_, state_, p(kSineYZoom));

  auto& pens = state_.Pens;
  pens.PenX = static_cast<float>(m.X(ctx_.state.run.Frequency));
  for (int k = 1; k <= 4; ++k) pens.PenY(k) = static_cast<float>(m.height);
  pens.PenAverageY = pens.PenDriveY = static_cast<float>(m.height);

  const Rgb grid = PaletteColor(kGridColor);
  for (double y : LevelLinesY(m, state_.PlotDecades)) plot_.Line(0, y, m.width, y, grid);
  // Decades past the third lie right of the picture at every scale: a step read from a file
  // cannot make the loop long.
  const int decades = static_cast<int>(std::clamp(p(kSineXZoom), -1.0f, static_cast<float>(kFrequencyDecades)));
  for (double x : FrequencyLinesX(m, decades)) plot_.Line(x, 0, x, m.height, grid);
  DrawLegend(m.width, m.height);
  DrawSubTitles(m.width, m.height);
}

void SineScreen::DrawLegend(double w, double h) {
  auto& forms = ctx_.forms;
  for (int i = 41; i <= 44; ++i) forms.SetCaption("Label" + std::to_string(i), kBlank);
  const float group = ctx_.Params(kSineChannelGroup);
  for (int ch = 1; ch <= kSineChannels; ++ch) {
    if (!ChannelGroupShows(group, ch)) continue;
    const LegendRow& row = kLegend[ch - 1];
    plot_.Point(0.01 * w, row.r * h, plot_.ForeColor());
    plot_.SetForeColor(PaletteColor(row.color));
    // Menu items count from 0 and channels from 1, hence ch - 1.
    if (forms.Checked(ItemName("mnuViewResponse", ch - 1))) plot_.Print(row.text);
  }
  forms.SetCaption("Label45", ctx_.Params(kSineAverageMask) > 0 ? "Ave.-- " : kBlank);
  forms.SetCaption("Label46", forms.Checked("mnuViewDrive") ? "Drive-" : kBlank);
  forms.SetCaption("Label47", ctx_.Params(kSineTransferOutput) > 0 ? "Trans-" : kBlank);
}

void SineScreen::DrawSubTitles(double w, double h) {
  const auto& profile = ctx_.state.profile;
  plot_.MoveTo(0.2 * w, 0.01 * h);
  // The legend can leave a channel's color set, so white is chosen again before printing.
  plot_.SetForeColor(kWhite);
  plot_.Print(profile.SubTitle1);
  plot_.MoveTo(0.2 * w, 0.05 * h);
  plot_.SetForeColor(kWhite);
  plot_.Print(profile.SubTitle2);
}

void SineScreen::DrawReferenceLines() { DrawProfileLines(ctx_, plot_, state_); }

// The order matters: the background is kept before the curves are drawn, so it holds none of them.
// With a count of 1 there is no stored point to replay.
void SineScreen::RefreshPlot() {
  plot_.Clear();
  DrawPlotGrid();
  DrawReferenceLines();
  plot_.KeepAsBackground();
  if (ctx_.state.history.StoredPointCount > 1) RedrawResponseCurves();
}

// Zooming in lowers the step. At X step 1 a further step in gives 0, which is clamped back to 1,
// and the redraw still runs.
void SineScreen::StepZoom(int param, float step, float low, float high) {
  ctx_.Params(param) = std::clamp(ctx_.Params(param) + step, low, high);
  RefreshPlot();
}

void SineScreen::ZoomXaxisIn() { StepZoom(kSineXZoom, -1, 1, 3); }
void SineScreen::ZoomXaxisOut() { StepZoom(kSineXZoom, +1, 1, 3); }
void SineScreen::ZoomYaxisIn() { StepZoom(kSineYZoom, -1, 0, 3); }
void SineScreen::ZoomYaxisOut() { StepZoom(kSineYZoom, +1, 0, 3); }

void SineScreen::SavePlotPicture(const std::string& path) {
  // Calling an empty std::function would throw std::bad_function_call instead of the program's own
  // error.
  if (!savePicture_) Raise(kErrPathFileAccess);
  savePicture_(path);
}

void SineScreen::MovePensToFrequency() {
  const double w = std::nearbyint(plot_.Width());
  const double h = std::nearbyint(plot_.Height());
  auto& pens = state_.Pens;
  // Built by hand rather than by MappingFor, so that the widest X scale applies while the Y scale
  // stays the current one.
  pens.PenX = static_cast<float>(SineMapping{w, h, kWidestXScale, state_.PlotYScale}.X(ctx_.state.run.Frequency));
  for (int k = 1; k <= 4; ++k) pens.PenY(k) = static_cast<float>(h);
  pens.PenAverageY = static_cast<float>(h);
}

void SineScreen::ShowPlotCursor() {
  // UpdateStatusPanel compares this time with the clock to hide the label again.
  state_.CursorTime = static_cast<float>(ctx_.clock.SecondsSinceMidnight());
  const float units = ctx_.Params(kSineUnits);
  const float yStep = ctx_.Params(kSineYZoom);
  const SineMapping m = MappingFor(plot_, state_, yStep);
  // A picture of no size has no position to read.
  if ((units == 0 || units == 1 || units == 2) && m.width > 0 && m.height > 0) {
    // The exact inverse of the drawing over the outer width.
    const double f = m.FrequencyAt(state_.CursorX);
    const double level = m.LevelAt(state_.CursorY) * (units == 1 ? 9.62 : 1.0);
    const char* name = yStep == 0 ? ", G = " : ", Acc = ";
    ctx_.forms.SetCaption("lblCursor", "  Freq. = " + FormatNumber(f, "####.#") + " Hz. " + name +
                                           FormatNumber(level, "###.##"));
  }
  ctx_.forms.SetVisible("lblCursor", true);
}

}  // namespace qor8
