#pragma once
// Doubles of the shock controller's ports that need no test framework, for tests, benchmarks and
// fuzz targets alike: a recording main window and a recording display.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/run_time_error.h"
#include "common/testing/recording_forms.h"
#include "shock/engine/shock_context.h"

namespace qor8::testing {

class RecordingShockForms : public ShockForms, public RecordingForms {
 public:
  void ShowActiveChannelMenus() override { ++calls["ShowActiveChannelMenus"]; }
  void SetEditionCaption() override { ++calls["SetEditionCaption"]; }
  void SyncDemoMenu() override { ++calls["SyncDemoMenu"]; }
  void ShowSettingsInMenus() override { ++calls["ShowSettingsInMenus"]; }
  void ShowMainWindow() override { ++calls["ShowMainWindow"]; }
  std::int16_t PrinterOrientation() override { return 1; }
  // Records the name; raises `saveError` when it is set.
  void SavePlotPicture(const std::string& path) override {
    savedPictures.push_back(path);
    if (saveError != 0) Raise(saveError);
  }

  // Every status text in order, beside the last one kept by the map.
  void SetCaption(std::string_view control, std::string_view caption) override {
    if (control == "lblStatus") statusLog.emplace_back(caption);
    RecordingForms::SetCaption(control, caption);
  }

  // Runs `betweenPulses`, as a window runs the events pending between two pulses.
  void TakePendingStops(int) override {
    ++calls["TakePendingStops"];
    if (betweenPulses) betweenPulses();
  }

  int Calls(const std::string& procedure) const {
    const auto found = calls.find(procedure);
    return found == calls.end() ? 0 : found->second;
  }

  std::map<std::string, int> calls;
  std::function<void()> betweenPulses;
  std::vector<std::string> savedPictures;
  std::vector<std::string> statusLog;
  int saveError = 0;
};

// Records the display calls in order and keeps the levels as the plot does (the stand-in's).
class RecordingShockDisplay : public ShockDisplay {
 public:
  explicit RecordingShockDisplay(ShockContext& ctx) : levels_(ctx) {}
  void RefreshPlot() override {
    calls.push_back("RefreshPlot");
    levels_.RefreshPlot();
  }
  void UpdateStatusPanel() override { calls.push_back("UpdateStatusPanel"); }
  void ZoomXaxisIn() override { calls.push_back("ZoomXaxisIn"); }
  void ZoomXaxisOut() override { calls.push_back("ZoomXaxisOut"); }
  void ZoomYaxisIn() override { calls.push_back("ZoomYaxisIn"); }
  void ZoomYaxisOut() override { calls.push_back("ZoomYaxisOut"); }

  std::vector<std::string> calls;

 private:
  PlotStandIn levels_;
};

// Counts the report's prints and exports; raises `error` from either when it is set.
class RecordingShockReport : public ShockReport {
 public:
  void PrintReport() override {
    ++prints;
    if (error != 0) Raise(error);
  }
  void ExportTestData() override {
    ++exports;
    if (error != 0) Raise(error);
  }
  int prints = 0, exports = 0, error = 0;
};

}  // namespace qor8::testing
