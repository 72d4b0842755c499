#pragma once
// The sine controller's screen display: the plot on the picture box `picPlot` (grid, legend,
// profile and abort lines, zoom and cursor read-out) and its labels on the main window. The
// engine reaches it through the SineDisplay port; the window calls the zoom commands from its
// menus and keys and ShowPlotCursor from the plot's mouse-down handler. The printed report
// reads State().

#include "common/surface.h"
#include "sine/display/display_state.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

class SineScreen : public SineDisplay {
 public:
  SineScreen(SineContext& ctx, Surface& plot) : ctx_(ctx), plot_(plot) {}
  SineScreen(const SineScreen&) = delete;
  SineScreen& operator=(const SineScreen&) = delete;

  void DrawPlotGrid() override;
  void DrawReferenceLines() override;
  void UpdateStatusPanel() override {}
  void DrawResponsePlot() override {}

  // Clears the picture and draws grid, legend and profile again.
  void RefreshPlot();
  void ZoomXaxisIn();
  void ZoomXaxisOut();
  void ZoomYaxisIn();
  void ZoomYaxisOut();
  // The pen move of an aborted test: `PenX` to the present frequency at the widest X scale
  // (whatever the zoom step), channels 1 to 4 and the average to the bottom edge.
  void ResetPensAtAbort();
  // After the mouse-down handler has stored `CursorX` and `CursorY` in State().
  void ShowPlotCursor();

  const SineDisplayState& State() const { return state_; }
  SineDisplayState& State() { return state_; }

 private:
  void DrawLegend(double w, double h);
  void DrawSubTitles(double w, double h);
  // One zoom setting moved by `step` and held within its bounds, then a full redraw.
  void StepZoom(int param, float step, float low, float high);

  SineContext& ctx_;
  Surface& plot_;
  SineDisplayState state_;
};

}  // namespace qor8
