/*
 * Checks the menu functions against a RecordingForms, which is asked afterwards what was checked,
 * enabled or captioned. The first test runs three flag pairs through one set of item names, then a
 * pair of flags outside 0 and 1. The second carries one form through the demo and caption calls,
 * so its later checks rely on what earlier calls left.
 */
#include "common/ui/menu_state.h"

#include <gtest/gtest.h>

#include "common/testing/recording_forms.h"

namespace qor8 {
namespace {

// mnuInputsSens is in both lists, so its items 4 to 7 follow one flag and 8 to 15 the other.
constexpr std::array<std::string_view, 2> kArrays5to8{"mnuInputsSens", "mnuViewResponse"};
constexpr std::array<std::string_view, 1> kArrays9to16{"mnuInputsSens"};
constexpr std::array<std::string_view, 1> kItems16{"mnuViewUpper"};
constexpr ChannelMenuItems kItems{"mnuChannels4", "mnuChannels8", "mnuChannels16",
                                  kArrays5to8,    kArrays9to16,   kItems16};

TEST(CommonMenuStateTest, ActiveChannelMenusFollowTheProgramsItems) {
  struct Case {
    std::int16_t eight, slave;
    const char* mark;  // the one count checked
    bool fiveToEight, nineToSixteen;
  };
  for (const Case& c : {Case{0, 0, "mnuChannels4", false, false},
                        Case{1, 0, "mnuChannels8", true, false},
                        Case{1, 1, "mnuChannels16", true, true}}) {
    SCOPED_TRACE(c.mark);
    // A new form for each case, so no mark or disabled item carries over from the one before.
    RecordingForms forms;
    BoardState board;
    board.EightChannelFlag = c.eight;
    board.SlaveBoardFlag = c.slave;
    ShowActiveChannelMenus(forms, board, kItems);
    for (const char* count : {"mnuChannels4", "mnuChannels8", "mnuChannels16"}) {
      // All three marks are compared, so a second mark left on fails as well as a missing one.
      EXPECT_EQ(forms.Checked(count), std::string_view(count) == c.mark) << count;
    }
    EXPECT_EQ(forms.Enabled("mnuViewResponse(7)"), c.fiveToEight);
    EXPECT_EQ(forms.Enabled("mnuInputsSens(4)"), c.fiveToEight);
    EXPECT_EQ(forms.Enabled("mnuInputsSens(15)"), c.nineToSixteen);
    EXPECT_EQ(forms.Enabled("mnuViewUpper"), c.nineToSixteen);
    EXPECT_TRUE(forms.Enabled("mnuViewResponse(8)"));  // not an array of the second card
  }
  RecordingForms untouched;
  BoardState other;
  other.EightChannelFlag = 2;
  other.SlaveBoardFlag = 2;
  // With 2 in both flags neither block is entered, so nothing may be checked or disabled.
  ShowActiveChannelMenus(untouched, other, kItems);
  EXPECT_TRUE(untouched.checks.empty());
  EXPECT_TRUE(untouched.disabled.empty());
}

TEST(CommonMenuStateTest, DemoItemAndEditionCaption) {
  RecordingForms forms;
  forms.SetChecked("mnuTestDemo", true);
  float demo = 1;
  SyncDemoMenu(forms, demo, "mnuTestDemo");
  EXPECT_TRUE(forms.Checked("mnuTestDemo"));
  // Only exactly 1 counts as on: 0.5 is reset to 0 and the mark goes.
  demo = 0.5f;
  SyncDemoMenu(forms, demo, "mnuTestDemo");
  EXPECT_EQ(demo, 0.0f);
  EXPECT_FALSE(forms.Checked("mnuTestDemo"));

  const std::array<std::string_view, 4> captions{"A", "B", "C", "D"};
  SetEditionCaption(forms, 4, "frmMain", captions);
  EXPECT_EQ(forms.Caption("frmMain"), "B");
  // Code 9 is out of range, so the "B" that code 4 chose (3 / 2 = 1) must remain.
  SetEditionCaption(forms, 9, "frmMain", captions);
  EXPECT_EQ(forms.Caption("frmMain"), "B");
}

}  // namespace
}  // namespace qor8
