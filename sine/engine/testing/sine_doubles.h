#pragma once
// Doubles of the sine program's ports without a test framework (tests, benchmarks, Qt tests).

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "common/run_time_error.h"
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
  void MovePensToFrequency() override { calls.push_back("MovePensToFrequency"); }
  void RefreshPlot() override { calls.push_back("RefreshPlot"); }
  void ZoomXaxis(bool in) override { calls.push_back(in ? "ZoomXaxisIn" : "ZoomXaxisOut"); }
  void ZoomYaxis(bool in) override { calls.push_back(in ? "ZoomYaxisIn" : "ZoomYaxisOut"); }
  void StepDisplayChannel() override { calls.push_back("StepDisplayChannel"); }
  void PrintReport() override { calls.push_back("PrintReport"); }
  // Records the call; writes a small file unless `failSaves` is above 0 (then counts it down
  // and raises error 75).
  void SavePlotPicture(const std::string& path) override {
    calls.push_back("SavePlotPicture " + path);
    if (failSaves > 0) {
      --failSaves;
      Raise(kErrDeviceIO);
    }
    std::ofstream(path) << "BM";
  }
  int failSaves = 0;

  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

  std::vector<std::string> calls;
};

}  // namespace qor8::testing
