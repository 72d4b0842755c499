#pragma once
// What the random engine reaches above itself: its main window (`frmTam` and the forms it
// reads), the display and the report. The Qt window, the display and the report layers
// implement these; tests use recorders. Shared by several developers: add methods, never
// rename or remove one.

#include <string>
#include <string_view>

#include "board/board_context.h"
#include "common/surface.h"

namespace qor8 {

// Control Mode items the engine reads (kMnuTestControlSOR comes with the board's names).
inline constexpr std::string_view kMnuTestControlManual = "mnuTestControlManual";  // "Manual"
inline constexpr std::string_view kMnuTestControlROR = "mnuTestControlROR";        // "Random-On-Random"
inline constexpr std::string_view kMnuTestControlFDR = "mnuTestControlFDR";        // "Field Data Replication"

// The random controller's windows: named controls (Forms, through BoardWindow) and the window
// procedures the engine calls.
class RandomForms : public BoardWindow {
 public:
  // Caption of `frmTam` by `EditionCode` (codes 1 to 8 only).
  virtual void SetEditionCaption() = 0;
  // Unless demo mode is on, clears it and the "Demo Routine" mark.
  virtual void SyncDemoMenu() = 0;
  // Every menu check mark from `Params`, then the demo marks.
  virtual void ShowSettingsInMenus() = 0;
  // Key T: the next display channel and its label.
  virtual void StepDisplayChannel() = 0;
  // Shows the main window (end of the start-up).
  virtual void ShowMainWindow() = 0;
  // The plot picture box `picPlot` and the main window's own drawing surface.
  virtual Surface& Plot() = 0;
  virtual Surface& FormSurface() = 0;
  // Saves the plot's persistent image as a bitmap file; raises a RunTimeError on failure.
  virtual void SavePlotPicture(const std::string& path) = 0;
};

// The random screen display, called by the engine.
class RandomDisplay {
 public:
  virtual ~RandomDisplay() = default;
  virtual void RefreshPlot() = 0;
  virtual void DrawPlotGrid() = 0;
  virtual void DrawReferenceLines() = 0;
  virtual void DrawPlotAnnotation() = 0;
  virtual void DrawResponsePlot() = 0;
  virtual void UpdateStatusPanel() = 0;
  virtual void ZoomXaxisIn() = 0;
  virtual void ZoomXaxisOut() = 0;
  // Keys Y, y, Z, z: the top and the bottom decade of the Y axis one step up or down, then a
  // redraw. The engine only passes the keys on; a display without them ignores them.
  virtual void StepYmaxUp() {}
  virtual void StepYmaxDown() {}
  virtual void StepYminUp() {}
  virtual void StepYminDown() {}
  // The View menu's Y-axis limits redraw the label strip; the plot's mouse-down shows the
  // cursor read-out at `CursorX`, `CursorY`. A display without them ignores them.
  virtual void DrawYAxisLabels() {}
  virtual void ShowPlotCursor() {}
};

// The random report and export, called at the end of a test.
class RandomReport {
 public:
  virtual ~RandomReport() = default;
  virtual void PrintReport() = 0;
  // Raises a RunTimeError when the file cannot be written; the caller reports it.
  virtual void ExportTestData() = 0;
};

// Stand-ins until a display or report is attached: they do nothing.
class NoDisplay : public RandomDisplay {
 public:
  void RefreshPlot() override {}
  void DrawPlotGrid() override {}
  void DrawReferenceLines() override {}
  void DrawPlotAnnotation() override {}
  void DrawResponsePlot() override {}
  void UpdateStatusPanel() override {}
  void ZoomXaxisIn() override {}
  void ZoomXaxisOut() override {}
};

class NoReport : public RandomReport {
 public:
  void PrintReport() override {}
  void ExportTestData() override {}
};

}  // namespace qor8
