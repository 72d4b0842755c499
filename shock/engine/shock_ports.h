#pragma once
// What the shock engine reaches above itself: its main window `frmMok` and the display. The Qt
// window and the display layer implement these; tests use recorders.

#include <cstdint>
#include <string>
#include <string_view>

#include "board/board_context.h"

namespace qor8 {

// Controls of `frmMok` the engine reads or sets.
inline constexpr std::string_view kMnuViewTest = "mnuViewTest";      // "&Test Profile"
inline constexpr std::string_view kMnuViewDrive = "mnuViewDrive";    // "Drive &Waveform"
inline constexpr std::string_view kMnuViewSRS = "mnuViewSRS";        // "Shock Response Spectrum"
inline constexpr std::string_view kMnuViewResponse = "mnuViewResponse";  // (0 to 15) "Ch#1 Response" ...
inline constexpr std::string_view kSampleRateItems[4] = {"mnuShockSample128", "mnuShockSample256",
                                                         "mnuShockSample512", "mnuShockSample1024"};
inline constexpr std::string_view kRunItems[3] = {"mnuRunEqual", "mnuRunPretest", "mnuRunStart"};
inline constexpr std::string_view kRunButtons[3] = {"cmdEqual", "cmdPreTest", "cmdStart"};

// The shock controller's windows: named controls (Forms, through BoardWindow) and the window
// procedures the engine calls.
class ShockForms : public BoardWindow {
 public:
  // Caption of `frmMok` by `EditionCode`.
  virtual void SetEditionCaption() = 0;
  // Unless demo mode is on, clears it and the "Demo Routine" mark.
  virtual void SyncDemoMenu() = 0;
  // Every menu check mark from `Params`; the Test Run marks and run-button colours reset.
  virtual void ShowSettingsInMenus() = 0;
  // Shows the main window (end of the start-up).
  virtual void ShowMainWindow() = 0;
  // The printer's present orientation, kept to restore at exit.
  virtual std::int16_t PrinterOrientation() = 0;
  // Saves the image of `picPlot` as a BMP file; raises a RunTimeError on failure.
  virtual void SavePlotPicture(const std::string& path) = 0;
  // Inside a routine that waits (between two pulses that one command fires, while a pulse's
  // block is awaited): the events pending run now (keys, buttons, menus, the timers' polls of
  // port C and the mailbox, a signal's wake-up, the display lost), waiting up to `waitMs` for
  // them when none is pending, so a stop among them acts at once. A window without an event
  // loop has none to run.
  virtual void TakePendingStops(int waitMs) { (void)waitMs; }
};

// The shock screen display, called by the engine. `RefreshPlot` sets `TestLevel` and, drawing
// the test profile, `ExpectedPeakLevel` (see reference_levels.h).
class ShockDisplay {
 public:
  virtual ~ShockDisplay() = default;
  virtual void RefreshPlot() = 0;
  virtual void UpdateStatusPanel() = 0;
  // Whether the last refresh ran a channel view (and so left the response peaks).
  virtual bool DrewChannelView() const { return false; }
  // The poll timer's time-out of the cursor read-out; a display without it ignores it.
  virtual void CursorLabelTimeout() {}
  // The zoom keys; a display without zoom ignores them.
  virtual void ZoomXaxisIn() {}
  virtual void ZoomXaxisOut() {}
  virtual void ZoomYaxisIn() {}
  virtual void ZoomYaxisOut() {}
};

// The printed report and the export file at the end of a sequence. Both raise a RunTimeError
// when they fail; the caller reports it.
class ShockReport {
 public:
  virtual ~ShockReport() = default;
  virtual void PrintReport() = 0;
  virtual void ExportTestData() = 0;
};

// Until the report is attached: prints and exports nothing.
class NoShockReport : public ShockReport {
 public:
  void PrintReport() override {}
  void ExportTestData() override {}
};

}  // namespace qor8
