#pragma once
// Doubles of the sine program's ports without a test framework (tests, benchmarks, Qt tests).

#include <algorithm>
#include <string>
#include <vector>

#include "common/testing/recording_forms.h"
#include "sine/engine/sine_ports.h"

namespace qor8::testing {

// Records the window procedures and the display calls in one list, in order.
class RecordingSineView : public SineForms, public RecordingForms, public SineDisplay {
 public:
  void ShowActiveChannelMenus() override { calls.push_back("ShowActiveChannelMenus"); }
  void SyncDemoMenu() override { calls.push_back("SyncDemoMenu"); }
  void ShowSettingsInMenus() override { calls.push_back("ShowSettingsInMenus"); }
  void ShowMainWindow() override { calls.push_back("ShowMainWindow"); }
  void DrawPlotGrid() override { calls.push_back("DrawPlotGrid"); }
  void DrawReferenceLines() override { calls.push_back("DrawReferenceLines"); }
  void UpdateStatusPanel() override { calls.push_back("UpdateStatusPanel"); }
  void DrawResponsePlot() override { calls.push_back("DrawResponsePlot"); }

  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

  std::vector<std::string> calls;
};

}  // namespace qor8::testing
