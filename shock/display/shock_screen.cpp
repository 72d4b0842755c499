/*
 * Redraws the whole plot in a fixed order: grid, axis labels, views, then the status panel. Calls
 * that arrive during a redraw are folded into one further pass, and the plot size read for the
 * grid is kept in the display state.
 */
#include "shock/display/shock_screen.h"

#include "shock/display/plot_mapping.h"
#include "shock/engine/reference_levels.h"
#include "shock/engine/shock_settings.h"

namespace qor8 {

namespace {

constexpr int kGridColor = 3;

// Clears the flag of a refresh that ends, by return or by a raised error.
class RefreshGuard {
 public:
  explicit RefreshGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~RefreshGuard() { flag_ = false; }
  RefreshGuard(const RefreshGuard&) = delete;
  RefreshGuard& operator=(const RefreshGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void ShockScreen::RefreshPlot() {
  if (refreshing_) {
    refreshAgain_ = true;
    return;
  }
  RefreshGuard guard(refreshing_);
  do {
    // Cleared before drawing, so that a request raised during this pass survives to the loop's
    // test.
    refreshAgain_ = false;
    RedrawOnce();
  } while (refreshAgain_);
}

void ShockScreen::RedrawOnce() {
  plot_.Clear();
  ShockEngineState& s = ctx_.state;
  // Set before anything is drawn, so the whole pass works with the level now in force.
  s.pulse.TestLevel = TestLevelFromSettings(ctx_.Params, s.run.RemoteLevelFlag, s.run.RemoteLevel);
  Forms& f = ctx_.forms;
  if (f.Checked(kMnuViewTest)) {
    f.SetChecked(responseItems_[0], false);
    f.SetChecked(kMnuViewDrive, false);
    f.SetChecked(responseItems_[1], false);
    f.SetChecked(kMnuViewSRS, false);
  }
  DrawPlotGrid();
  // Must follow the grid and precede the views, so that the kept background holds no curves.
  plot_.KeepAsBackground();
  DrawTimeAxisLabels();
  DrawLevelAxisLabels();
  DrawPlotViews();
  UpdateStatusPanel();
}

void ShockScreen::ReadPlotSize() {
  state_.PlotWidth = RoundedSize(plot_.Width());
  state_.PlotHeight = RoundedSize(plot_.Height());
}

void ShockScreen::DrawPlotGrid() {
  ReadPlotSize();
  const double w = state_.PlotWidth, h = state_.PlotHeight;
  const Rgb c = PaletteColor(kGridColor);
  // Counted from the bottom, as y grows downward: at height 4455, n = 1 lies at 4009.5. The top
  // edge gets no line.
  for (int n = 0; n <= 9; ++n) plot_.Line(0, h - h * 0.1 * n, w, h - h * 0.1 * n, c);
  for (int n = 0; n <= 19; ++n) plot_.Line(0, h - h * 0.05 * n, 0.015 * w, h - h * 0.05 * n, c);
  for (int n = 1; n <= 10; ++n) plot_.Line(0.1 * w * n, 0, 0.1 * w * n, h, c);
  for (int n = 1; n <= 49; ++n) plot_.Line(0.02 * w * n, 0.965 * h, 0.02 * w * n, h, c);
}

void ShockScreen::PrintAt(double x, double y, Rgb color, std::string_view text) {
  plot_.Point(x, y, plot_.ForeColor());
  plot_.SetForeColor(color);
  printText_.assign(text);
  plot_.Print(printText_);
}

}  // namespace qor8
