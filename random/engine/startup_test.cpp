/*
 * Runs the start-up and the re-initialisation against recorded ports in an empty working folder
 * and checks the state they leave. A test that needs a profile writes it before StartProgram,
 * which looks for it in that folder; the checks then read the parameters, the run flags and the
 * recorded form and view calls.
 */
#include "random/engine/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/profile_record.h"
#include "common/testing/profile_text.h"
#include "random/engine/random_settings.h"
#include "random/engine/update_tick.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

using StartupTest = testing::RandomEngineTest;

TEST_F(StartupTest, EmptyFolderRunsOnTheDefaults) {
  StartProgram(ctx);
  std::vector<std::string> titles;
  for (const auto& m : dialogs.messages) titles.push_back(m.title);
  // Both messages are required: a start-up that gave up at the first missing file would never
  // report the second.
  EXPECT_NE(std::find(titles.begin(), titles.end(),
                      "Error Loading Default Profile (QorFileR.000)\r\n Error # 53 Occured"),
            titles.end());
  EXPECT_NE(std::find(titles.begin(), titles.end(),
                      "Error Loading Calibration Factors File (Qor8Cal.Dat)\r\n Error # 53 Occured"),
            titles.end());
  EXPECT_EQ(ctx.state.profile.ProfileFileName, " DEFAULT PROFILE");
  EXPECT_EQ(ctx.Params(kParamTestDuration), 600.0f);
  EXPECT_EQ(ctx.state.profile.CalibrationFactors(17), 1.0f);
  EXPECT_EQ(ctx.state.run.DemoMode, 1.0f);  // no driver library
  EXPECT_EQ(ctx.state.run.Running, 0.0f);
  EXPECT_EQ(ctx.state.run.EqualizeFlag, 1.0f);
  EXPECT_EQ(ctx.state.run.FullTestFlag, 0.0f);
  EXPECT_EQ(ctx.state.spectra.AverageCounts(1), 0.0f);
  EXPECT_EQ(ctx.state.spectra.LineCount, 400);
  EXPECT_EQ(forms.Calls("ShowMainWindow"), 1);
  EXPECT_TRUE(forms.TimerEnabled("TimerStartup"));
  EXPECT_EQ(forms.TimerInterval("TimerStartup"), 7000);
  EXPECT_FALSE(ctx.state.run.StartingUp);
  const auto& calls = view.calls;
  const auto grid = std::find(calls.begin(), calls.end(), "DrawPlotGrid");
  // Ends the test when no grid was drawn, because std::next on end() is undefined; the conditional
  // below covers a grid that was the last call.
  ASSERT_NE(grid, calls.end());
  EXPECT_EQ(std::next(grid, 1) != calls.end() ? *std::next(grid, 1) : "", "DrawPlotAnnotation");
}

TEST_F(StartupTest, ReinitializationStopsARunningTestAndKeepsTheClock) {
  StartProgram(ctx);
  ctx.state.run.DemoMode = 1;
  // The three flags are set opposite to the values expected afterwards, so one that the
  // re-initialisation leaves alone fails its check.
  ctx.state.run.Running = 1;
  ctx.state.run.TimingFlag = 1;
  ctx.state.run.EqualizeFlag = 0;
  // Not zero, so that a clock reset would show.
  ctx.state.testClock.PausedSeconds = 123;
  ReinitializeControl(ctx);
  EXPECT_EQ(ctx.state.run.Running, 0.0f);
  EXPECT_EQ(ctx.state.run.TimingFlag, 0.0f);
  EXPECT_EQ(ctx.state.run.EqualizeFlag, 1.0f);
  EXPECT_EQ(ctx.state.testClock.PausedSeconds, 123.0f);
  EXPECT_EQ(ctx.state.spectra.AverageCounts(1), 0.0f);
}

TEST_F(StartupTest, ProfileWithoutDriveLimitGetsFive) {
  // Every row but the first is 0, the drive limit included, so the 5 can't come from the file.
  WriteFile("QorFileR.000", ProfileRows(kProfileRows, [](int row) { return row == 1 ? "600" : "0"; }));
  StartProgram(ctx);
  EXPECT_EQ(ctx.Params(kParamDriveLimit), 5.0f);
  // The full path shows that the file was loaded; the built-in defaults carry the name " DEFAULT
  // PROFILE" instead.
  EXPECT_EQ(ctx.state.profile.ProfileFileName, (std::filesystem::current_path() / "QorFileR.000").string());
}

// A 0 in the update divisor is the tick's own "take 10", not a value to hold at the menu's
// lowest: the first tick after start-up runs at 24000 / (2^3 x 10) ms.
TEST_F(StartupTest, ProfileWithZeroUpdateDivisorTicksAtTheDefaultRate) {
  // Row 6 supplies the exponent 3 of the tick interval, while the divisor's own row stays 0.
  WriteFile("QorFileR.000", ProfileRows(kProfileRows, [](int row) { return row == 1 ? "600" : row == 6 ? "3" : "0"; }));
  StartProgram(ctx);
  EXPECT_EQ(ctx.Params(kParamUpdateDivisor), 10.0f);
  OnUpdateTimer(ctx);
  EXPECT_EQ(forms.TimerInterval("tmrUpdate"), 300);
}

}  // namespace
}  // namespace qor8
