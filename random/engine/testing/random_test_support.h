#pragma once
// Test support for the random engine: a recording main window and a fixture with a whole
// context (scripted boxes, fixed clock and chance), run in a fresh working folder, optionally
// on the simulated card.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/recording_forms.h"
#include "common/testing/recording_surface.h"
#include "common/testing/scripted_dialogs.h"
#include "random/engine/random_context.h"

namespace qor8::testing {

class RecordingRandomForms : public RandomForms, public RecordingForms {
 public:
  void ShowActiveChannelMenus() override { ++calls["ShowActiveChannelMenus"]; }
  void SetEditionCaption() override { ++calls["SetEditionCaption"]; }
  void SyncDemoMenu() override { ++calls["SyncDemoMenu"]; }
  void ShowSettingsInMenus() override { ++calls["ShowSettingsInMenus"]; }
  void StepDisplayChannel() override { ++calls["StepDisplayChannel"]; }
  void ShowMainWindow() override { ++calls["ShowMainWindow"]; }
  Surface& Plot() override { return plot; }
  Surface& FormSurface() override { return formSurface; }
  // Writes a small stand-in file, so tests can see it was saved; `failSave` raises 75.
  void SavePlotPicture(const std::string& path) override;

  int Calls(const std::string& procedure) const {
    const auto found = calls.find(procedure);
    return found == calls.end() ? 0 : found->second;
  }

  std::map<std::string, int> calls;
  std::vector<std::string> savedPictures;
  bool failSave = false;
  RecordingSurface plot{9000, 5000};
  RecordingSurface formSurface{9480, 6210};
};

// Records the display and report calls in one list, in order.
class RecordingDisplayAndReport : public RandomDisplay, public RandomReport {
 public:
  void RefreshPlot() override { calls.push_back("RefreshPlot"); }
  void DrawPlotGrid() override { calls.push_back("DrawPlotGrid"); }
  void DrawReferenceLines() override { calls.push_back("DrawReferenceLines"); }
  void DrawPlotAnnotation() override { calls.push_back("DrawPlotAnnotation"); }
  void DrawResponsePlot() override { calls.push_back("DrawResponsePlot"); }
  void UpdateStatusPanel() override { calls.push_back("UpdateStatusPanel"); }
  void ZoomXaxisIn() override { calls.push_back("ZoomXaxisIn"); }
  void ZoomXaxisOut() override { calls.push_back("ZoomXaxisOut"); }
  void PrintReport() override { calls.push_back("PrintReport"); }
  void ExportTestData() override;

  int Count(const std::string& call) const;

  std::vector<std::string> calls;
  bool failExport = false;  // ExportTestData raises 75
};

// A random context in a fresh, empty working folder (the test's own), with its ports recorded.
class RandomEngineTest : public ::testing::Test {
 protected:
  RandomEngineTest();
  ~RandomEngineTest() override;

  // Drives the simulated card (see SimScenario); without it, no driver library is found and
  // the program takes its no-hardware path.
  void UseSim(const SimScenario& scenario = {});
  void UseNoLibrary();
  std::vector<std::string> SimLog() const { return ReadLines(logPath_); }

  // Writes a text file into the working folder.
  void WriteFile(const std::string& name, const std::string& text) const;
  std::string ReadFile(const std::string& name) const;
  const std::string& Folder() const { return folder_; }

  ScriptedDialogs dialogs;
  RecordingRandomForms forms;
  FixedClock clock;
  ScriptedRandom random{{0.25f, 0.75f, 0.5f, 0.1f, 0.9f}};
  RandomContext ctx{RandomPorts{dialogs, forms, clock, random}};
  RecordingDisplayAndReport view;

 private:
  std::string folder_;
  std::string previousFolder_;
  std::string logPath_;
};

}  // namespace qor8::testing
