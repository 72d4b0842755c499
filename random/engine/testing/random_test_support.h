#pragma once
// Test support for the random engine: a recording main window and a fixture with a whole
// context (scripted boxes, fixed clock and chance), run in a fresh working folder, optionally
// on the simulated card.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "random/engine/random_context.h"
#include "random/engine/testing/random_doubles.h"

namespace qor8::testing {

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
  void DrawYAxisLabels() override { calls.push_back("DrawYAxisLabels"); }
  void ShowPlotCursor() override { calls.push_back("ShowPlotCursor"); }
  void PrintReport() override { calls.push_back("PrintReport"); }
  void ExportTestData() override;

  int Count(const std::string& call) const;

  std::vector<std::string> calls;
  bool failExport = false;  // ExportTestData raises 75
};

// `count` uniform values of a fixed seed: white noise for the drive source on the simulated card,
// where the fixture's short cycle would repeat.
std::vector<float> WhiteNoise(std::size_t count);

// A random context in a fresh, empty working folder (the test's own), with its ports recorded.
// Without UseSim no driver library is found and the program takes its no-hardware path.
class RandomEngineTest : public ::testing::Test, public WorkFolder {
 protected:
  RandomEngineTest();

  ScriptedDialogs dialogs;
  RecordingRandomForms forms;
  FixedClock clock;
  ScriptedRandom random{{0.25f, 0.75f, 0.5f, 0.1f, 0.9f}};
  RandomContext ctx{RandomPorts{dialogs, forms, clock, random}};
  RecordingDisplayAndReport view;
};

}  // namespace qor8::testing
