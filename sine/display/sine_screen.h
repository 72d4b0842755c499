#pragma once
// The sine controller's screen display: the plot on the picture box `picPlot` (grid, legend,
// profile and abort lines, zoom and cursor read-out, the live response curves and the redraw of
// their stored record) and the status panel's labels on the main window. The
// engine reaches it through the SineDisplay port; the window calls the zoom commands from its
// menus and keys and ShowPlotCursor from the plot's mouse-down handler. The printed report
// reads State(); the response history it draws is the engine's.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/forms.h"
#include "common/status_texts.h"
#include "common/surface.h"
#include "sine/display/display_state.h"
#include "sine/display/plot_geometry.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

class SineScreen : public SineDisplay {
 public:
  SineScreen(SineContext& ctx, Surface& plot) : ctx_(ctx), plot_(plot) {}
  SineScreen(const SineScreen&) = delete;
  SineScreen& operator=(const SineScreen&) = delete;

  void DrawPlotGrid() override;
  void DrawReferenceLines() override;
  // Rewrites every readout of the main window from the engine's state and runs the sweep
  // clock's day text; hides the cursor label 3 s after a click.
  void UpdateStatusPanel() override;
  // One new segment of every shown curve, from where each ended to the present point, and the
  // present point stored in the response history when the frequency has moved 1 % on in the
  // sweep direction. A frequency at or below 0 has no place on the plot: nothing happens.
  // Responses not measured again since a far frequency step are neither drawn nor stored; the
  // first measured point after them starts the curves afresh.
  void DrawResponsePlot() override;
  // The next channel of those active, after the last one the first again.
  void StepDisplayChannel() override;
  // Runs the report action the window gives; without one, nothing.
  void PrintReport() override;
  void SetReportAction(std::function<void()> action) { printReport_ = std::move(action); }
  // Saves through the saver the window gives (its picture box); without one, raises 75.
  void SavePlotPicture(const std::string& path) override;
  void SetPictureSaver(std::function<void(const std::string&)> saver) { savePicture_ = std::move(saver); }

  // Clears the picture and draws grid, legend and profile again, then the stored history.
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
  enum class Readout { Displacement, Velocity, Acceleration };
  // One point of every curve: the present values or a stored history point.
  struct CurvePoint {
    float frequency = 0;
    std::array<float, kSineChannels> response{};  // g, channels 1 to 16
    float drive = 0;
    float reference = 0;
  };

  void DrawLegend(double w, double h);
  void DrawSubTitles(double w, double h);
  // One zoom setting moved by `step` and held within its bounds, then a full redraw.
  void StepZoom(int param, float step, float low, float high);
  void SetUnitLabels();
  void ShowBigLevel(Readout shown, float units);

  // The stored points 1 to `StoredPointCount` - 1 drawn again as the live plot drew them.
  void RedrawResponseCurves();
  CurvePoint PresentPoint() const;
  CurvePoint StoredPoint(int point) const;
  // Moves the pens to `point`: the position, the heights (at a Y step that moves them), the
  // transfer ratio and the average. `live` gives the drive's transfer item the present
  // (floored) drive.
  void MovePens(CurvePoint point, bool live, const SineMapping& m);
  // Every shown curve along the pen positions of `track`, one segment between each two.
  void DrawCurves(std::span<const PenPositions> track, bool average);
  void UpdateTransferRatio(CurvePoint& point, bool live);
  // The average of the marked channels' heights into `PenAverageY` and their mask into
  // `Params`(55); returns how many are marked (0: the pen holds).
  int AverageChannelHeights();
  void StoreHistoryPoint();

  SineContext& ctx_;
  Surface& plot_;
  SineDisplayState state_;
  std::function<void(const std::string&)> savePicture_;
  std::function<void()> printReport_;
  bool averageDrawn_ = false;  // the last pen move formed an average
  bool pensLifted_ = false;    // the responses were no measurement at the last live call
  std::vector<PenPositions> track_ = std::vector<PenPositions>(kHistoryLastPoint + 1);  // the redraw's pens
  KeptEditionCaption windowCaption_;
  // Menu item names, made once: the live plot asks after them on every pass.
  ItemNames responseItems_{"mnuViewResponse", kSineChannels};
  ItemNames averageItems_{"mnuViewAveResponse", 8};
  ItemNames transferOutItems_{"mnuViewTransferOut", 10};
  ItemNames transferInItems_{"mnuViewTransferIn", 10};
};

}  // namespace qor8
