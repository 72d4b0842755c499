#pragma once
// The sine controller's screen display: the plot on the picture box `picPlot` (grid, legend,
// profile and abort lines, zoom and cursor read-out) and its labels on the main window. The
// engine reaches it through the SineDisplay port; the window calls the zoom commands from its
// menus and keys and ShowPlotCursor from the plot's mouse-down handler. The printed report
// reads State().

#include <functional>
#include <string>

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
  void StepDisplayChannel() override {}
  void PrintReport() override {}
  // Saves through the saver the window gives (its picture box); without one, raises 75.
  void SavePlotPicture(const std::string& path) override;
  void SetPictureSaver(std::function<void(const std::string&)> saver) { savePicture_ = std::move(saver); }

  // Clears the picture and draws grid, legend and profile again.
  void RefreshPlot() override;
  void ZoomXaxis(bool in) override { in ? ZoomXaxisIn() : ZoomXaxisOut(); }
  void ZoomYaxis(bool in) override { in ? ZoomYaxisIn() : ZoomYaxisOut(); }
  void ZoomXaxisIn();
  void ZoomXaxisOut();
  void ZoomYaxisIn();
  void ZoomYaxisOut();
  // The pen move of an aborted test: `PenX` to the present frequency at the widest X scale
  // (whatever the zoom step), channels 1 to 4 and the average to the bottom edge.
  void MovePensToFrequency() override;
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
  std::function<void(const std::string&)> savePicture_;
};

}  // namespace qor8
