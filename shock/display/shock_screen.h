#pragma once
// The shock controller's screen display: the live plot on `picPlot`, its labels on the main
// window and the status panel. The engine reaches it through the ShockDisplay port; the window
// calls ShowPlotCursor from the plot's mouse-down handler after storing the click.

#include <span>
#include <string>
#include <string_view>

#include "common/forms.h"
#include "common/status_texts.h"
#include "common/surface.h"
#include "shock/display/display_state.h"
#include "shock/display/plot_mapping.h"
#include "shock/engine/shock_context.h"

namespace qor8 {

class ShockScreen : public ShockDisplay {
 public:
  ShockScreen(ShockContext& ctx, Surface& plot) : ctx_(ctx), plot_(plot) {}
  ShockScreen(const ShockScreen&) = delete;
  ShockScreen& operator=(const ShockScreen&) = delete;

  // Clears and redraws the plot, sets `TestLevel` and the peaks, rewrites the panel. Asked for
  // while one runs (a poll tick inside a limit box), it runs once after that one ends.
  void RefreshPlot() override;
  void UpdateStatusPanel() override;
  bool DrewChannelView() const override { return state_.DrewChannelView; }
  void CursorLabelTimeout() override;
  void ZoomXaxisIn() override;
  void ZoomXaxisOut() override;
  void ZoomYaxisIn() override;
  void ZoomYaxisOut() override;

  void DrawPlotGrid();
  void DrawTimeAxisLabels();
  void DrawLevelAxisLabels();
  void DrawPlotViews();
  void DrawPlotTitle();
  // Forward transform of points 1 to n of re and im in place, through the display's work array.
  void ForwardFFT(std::span<float> re, std::span<float> im, int n);
  void ShowPlotCursor();

  const ShockDisplayState& State() const { return state_; }
  ShockDisplayState& State() { return state_; }

 private:
  void RedrawOnce();
  void ReadPlotSize();
  // The time-axis mapping of the views at the present size, zoom and rate.
  PlotMapping TimeMapping() const;
  // Places the text position by a point in the present colour, then prints in `color`.
  void PrintAt(double x, double y, Rgb color, std::string_view text);
  void DrawTestProfile();
  void DrawAbortBand();
  void DrawChannel(int k);
  void DrawDrive();
  void DrawSpectrum();

  ShockContext& ctx_;
  Surface& plot_;
  ShockDisplayState state_;
  bool refreshing_ = false, refreshAgain_ = false;
  // Kept from call to call, so a refresh builds no names or texts anew.
  ItemNames responseItems_{kMnuViewResponse, 16};
  std::string printText_;
  KeptEditionCaption windowCaption_;
};

}  // namespace qor8
