#pragma once
// The random controller's screen display: the live plot on `picPlot`, its label strip on the
// main window and the status panel. The engine reaches it through the RandomDisplay port; the
// window calls ShowPlotCursor from the plot's mouse-down handler and the Y-axis steps from its
// keys. The printed report reads State().

#include "random/display/display_state.h"
#include "random/engine/random_context.h"

namespace qor8 {

class RandomScreen : public RandomDisplay {
 public:
  explicit RandomScreen(RandomContext& ctx) : ctx_(ctx) {}
  RandomScreen(const RandomScreen&) = delete;
  RandomScreen& operator=(const RandomScreen&) = delete;

  void RefreshPlot() override;
  void DrawPlotGrid() override;
  void DrawReferenceLines() override;
  void DrawPlotAnnotation() override;
  void DrawResponsePlot() override;
  void UpdateStatusPanel() override;
  void ZoomXaxisIn() override;
  void ZoomXaxisOut() override;
  void StepYmaxUp() override;
  void StepYmaxDown() override;
  void StepYminUp() override;
  void StepYminDown() override;
  void DrawYAxisLabels();

  // After the plot's mouse-down handler has stored `CursorX` and `CursorY`.
  void ShowPlotCursor();

  const RandomDisplayState& State() const { return state_; }
  RandomDisplayState& State() { return state_; }

 private:
  RandomContext& ctx_;
  RandomDisplayState state_;
};

}  // namespace qor8
