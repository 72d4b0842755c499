#pragma once
// What the sine engine reaches above itself: its main window `frmJov` and the display. The
// Qt window and the display layer implement these; tests use recorders.

#include <string>

#include "board/board_context.h"

namespace qor8 {

// The sine controller's main window: named controls (Forms, through BoardWindow) and the
// window procedures the engine calls.
class SineForms : public BoardWindow {
 public:
  // Unless demo mode is on, clears it and the "Demo Routine" mark (`mnuRunDemo`).
  virtual void SyncDemoMenu() = 0;
  // Every menu check mark from `Params`.
  virtual void ShowSettingsInMenus() = 0;
  // Shows the main window (modeless).
  virtual void ShowMainWindow() = 0;
};

// The sine screen display, called by the engine.
class SineDisplay {
 public:
  virtual ~SineDisplay() = default;
  virtual void DrawPlotGrid() = 0;
  virtual void DrawReferenceLines() = 0;
  virtual void UpdateStatusPanel() = 0;
  virtual void DrawResponsePlot() = 0;
  // The live plot's pens moved to the present frequency, the traces to the bottom edge.
  virtual void MovePensToFrequency() = 0;
  virtual void RefreshPlot() = 0;
  virtual void ZoomXaxis(bool in) = 0;
  virtual void ZoomYaxis(bool in) = 0;
  // The displayed channel of the status panel moves on by one.
  virtual void StepDisplayChannel() = 0;
  // Prints the test report.
  virtual void PrintReport() = 0;
  // Saves the plot's picture as a bitmap file; raises the run-time error of a failure.
  virtual void SavePlotPicture(const std::string& path) = 0;
};

// Stand-in until a display is attached: does nothing.
class NoSineDisplay : public SineDisplay {
 public:
  void DrawPlotGrid() override {}
  void DrawReferenceLines() override {}
  void UpdateStatusPanel() override {}
  void DrawResponsePlot() override {}
  void MovePensToFrequency() override {}
  void RefreshPlot() override {}
  void ZoomXaxis(bool) override {}
  void ZoomYaxis(bool) override {}
  void StepDisplayChannel() override {}
  void PrintReport() override {}
  void SavePlotPicture(const std::string&) override {}
};

}  // namespace qor8
