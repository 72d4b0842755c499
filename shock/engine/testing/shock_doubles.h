#pragma once
// Doubles of the shock controller's ports that need no test framework, for tests, benchmarks and
// fuzz targets alike: a recording main window and a recording display.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

  int Calls(const std::string& procedure) const {
    const auto found = calls.find(procedure);
    return found == calls.end() ? 0 : found->second;
  }

  std::map<std::string, int> calls;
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

  std::vector<std::string> calls;

 private:
  PlotStandIn levels_;
};

}  // namespace qor8::testing
