/*
 * Checks the menu functions by setting parameters or board flags, calling the function and reading
 * marks and enabled states back from the recording view. The view keeps its state between calls
 * within a test, so the order of the cases matters: several checks rely on what an earlier call
 * left behind.
 */
#include "sine/ui/menu_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

class SineMenuStateTest : public testing::SineEngineTest {
 protected:
  // A new fixture is built for each test, so every test starts from the default parameters
  // whatever the one before it changed.
  SineMenuStateTest() { SetDefaultParameters(ctx); }
};

TEST_F(SineMenuStateTest, SettingsToMarks) {
  struct Case {
    int index;
    float value;
    std::vector<std::string> checked, unchecked;
  };
  // An empty list asserts nothing for that side. The pairs for Params(20) and Params(55) first
  // check an item and then expect it cleared, which shows that these marks follow their value in
  // both directions.
  const Case cases[] = {
      {0, 1, {"mnuTestControlManual"}, {"mnuTestControlAverage", "mnuTestControlExtremal"}},
      {3, 3, {"mnuSweepTypeMIL167"}, {"mnuSweepTypeLog", "mnuSweepTypeLinear"}},
      {6, 2, {"mnuSweepServoRateMedium"}, {"mnuSweepServoRateSlow"}},
      {11, 2, {"mnuInputsCurrent(0)"}, {}},
      {111, 2, {"mnuInputsCurrent(8)"}, {}},
      {17, 2, {"mnuViewDisplayControl"}, {"mnuViewDisplayAcc"}},
      {20, 2, {"mnuInputsRemote"}, {}},
      {20, 1, {}, {"mnuInputsRemote"}},
      {22, 2, {"mnuSystemUnitsHybrid"}, {"mnuSystemUnitsEnglish", "mnuSystemUnitsMetric"}},
      {45, 2, {"mnuTestControlCh3"}, {}},
      {50, 2, {"mnuViewResponse(3)"}, {}},
      {81, 2, {"mnuViewResponse(5)"}, {}},
      {53, 1, {"mnuViewPlotColorWhite"}, {"mnuViewPlotColorBlack"}},
      {55, 5, {"mnuViewAveResponse(0)", "mnuViewAveResponse(2)"}, {"mnuViewAveResponse(1)", "mnuViewAveResponse(3)"}},
      {55, 0, {}, {"mnuViewAveResponse(0)", "mnuViewAveResponse(7)"}},
      {56, 0, {}, {"mnuViewTransferOut(0)", "mnuViewTransferOut(9)"}},
      {57, 9, {"mnuViewTransferIn(8)"}, {"mnuViewTransferIn(0)", "mnuViewTransferIn(9)"}},
      {62, 2, {}, {"mnuSystemSepsEnglish", "mnuSystemSepsReversed"}},
      {65, 1, {"mnuSystemInterfacePCI"}, {"mnuSystemInterfaceDIO", "mnuSystemInterfaceUSB"}},
      {90, 1, {"mnuSweepResonanceEnabled"}, {}},
      {60, 1, {"mnuTestAutoExport"}, {}},
  };
  for (const Case& c : cases) {
    // The old value is put back after each row, so that a row changes one parameter against the
    // defaults and not on top of earlier rows.
    const float before = ctx.Params(c.index);
    ctx.Params(c.index) = c.value;
    ShowSineSettingsInMenus(ctx);
    // The parameter index and item name are printed on failure, as all rows share these two lines.
    for (const std::string& item : c.checked) EXPECT_TRUE(view.Checked(item)) << c.index << " " << item;
    for (const std::string& item : c.unchecked) EXPECT_FALSE(view.Checked(item)) << c.index << " " << item;
    ctx.Params(c.index) = before;
  }
}

TEST_F(SineMenuStateTest, UnlistedValuesLeaveTheirGroup) {
  ctx.Params(0) = 3;
  // This first call places the Extremal mark that the second call, with an unlisted value, must
  // not remove.
  ShowSineSettingsInMenus(ctx);
  ctx.Params(0) = 0;  // as in a profile that never set it
  ShowSineSettingsInMenus(ctx);
  EXPECT_TRUE(view.Checked("mnuTestControlExtremal"));
}

TEST_F(SineMenuStateTest, DwellItemsEnabledUpToTheCount) {
  // Going from 3 to 2.5 shows that items are disabled again as well as enabled. 12 has to stay
  // last: it leaves all ten items enabled for the negative count below.
  const std::pair<float, int> cases[] = {{0, 0}, {3, 3}, {2.5f, 2}, {12, 10}};
  for (const auto& [count, enabled] : cases) {
    ctx.Params(110) = count;
    ShowSineSettingsInMenus(ctx);
    for (int k = 0; k < 10; ++k) {
      EXPECT_EQ(view.Enabled(ItemName("mnuSweepDwellFreq", k)), k < enabled) << count << " " << k;
      EXPECT_EQ(view.Enabled(ItemName("mnuSweepDwellTime", k)), k < enabled) << count << " " << k;
    }
  }
  ctx.Params(110) = -1;  // a negative count leaves them
  ShowSineSettingsInMenus(ctx);
  // Item 9 is still enabled from the count of 12. It would be disabled if -1 were handled like the
  // other counts.
  EXPECT_TRUE(view.Enabled("mnuSweepDwellFreq(9)"));
}

TEST_F(SineMenuStateTest, DemoModeChecksDemoAndTheFirstEightResponses) {
  ctx.state.run.DemoMode = 1;
  // A view parameter of 1 is not the 2 that checks a response item; it must still read 1 after
  // demo mode has forced the marks.
  ctx.Params(80) = 1;
  ctx.board.EightChannelFlag = 0;
  ShowSineSettingsInMenus(ctx);
  EXPECT_TRUE(view.Checked("mnuRunDemo"));
  EXPECT_TRUE(view.Checked("mnuViewResponse(4)"));
  // Item 8 is the first one past the eight that demo mode checks.
  EXPECT_FALSE(view.Checked("mnuViewResponse(8)"));
  EXPECT_EQ(ctx.board.EightChannelFlag, 1);
  EXPECT_EQ(ctx.Params(80), 1.0f);

  // A value that is neither 0 nor exactly 1 counts as demo mode off and is written back as 0.
  ctx.state.run.DemoMode = 0.5f;
  SyncSineDemoMenu(ctx);
  EXPECT_EQ(ctx.state.run.DemoMode, 0.0f);
  EXPECT_FALSE(view.Checked("mnuRunDemo"));
}

TEST_F(SineMenuStateTest, ChannelCountsToMarksAndEnabledItems) {
  struct Case {
    std::int16_t eight, slave;
    const char* checked;
    bool five, nine;
  };
  // The slave flag is set only together with the eight channel flag, and the two together give 16
  // channels.
  const Case cases[] = {{0, 0, "mnuSystemActiveChannels4", false, false},
                        {1, 0, "mnuSystemActiveChannels8", true, false},
                        {1, 1, "mnuSystemActiveChannels16", true, true}};
  for (const Case& c : cases) {
    ctx.board.EightChannelFlag = c.eight;
    ctx.board.SlaveBoardFlag = c.slave;
    ShowSineActiveChannelMenus(view, ctx.board);
    EXPECT_TRUE(view.Checked(c.checked));
    // Item 4 belongs to the fifth channel, the first that needs more than four active channels.
    for (const char* array : {"mnuSystemCalGain", "mnuInputsSens", "mnuViewTransferOut", "mnuViewAveResponse"}) {
      EXPECT_EQ(view.Enabled(ItemName(array, 4)), c.five) << array << c.checked;
    }
    // Item 15 is the last of the items for channels 9 to 16.
    EXPECT_EQ(view.Enabled("mnuViewResponse(15)"), c.nine) << c.checked;
    EXPECT_EQ(view.Enabled("mnuViewChannelsUpper"), c.nine) << c.checked;
  }
}

}  // namespace
}  // namespace qor8
