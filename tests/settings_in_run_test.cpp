// Settings changed while a test runs, on the simulated card: each takes effect whole, at a
// point the run defines, and never drives the shaker above the level the test demands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "random/display/status_panel.h"
#include "random/engine/level_servo.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"
#include "random/engine/startup.h"
#include "random/engine/testing/random_test_support.h"
#include "random/engine/update_tick.h"
#include "random/ui/test_setup_menu.h"
#include "random/ui/window_commands.h"
#include "tests/card_log.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

// Qor8Tam on one simulated card with the default profile, its drive source white noise.
class RandomSettingsInRunTest : public testing::RandomEngineTest {
 protected:
  void SetUp() override {
    UseSim({.cards = 1, .portC = 255, .fail = {}, .icp = false});
    random.SetValues(testing::WhiteNoise((1 << 18) + 7));
    StartProgram(ctx);
    ASSERT_EQ(ctx.state.run.DemoMode, 0.0f) << "the simulated card did not open";
  }

  // A Test Setup prompt answered with `answer`.
  void Answer(void (*item)(RandomContext&), const std::string& answer) {
    dialogs.QueueInput(answer);
    item(ctx);
  }

  // `count` ticks; false when the test stopped meanwhile.
  bool Ticks(int count) {
    for (int tick = 0; tick < count; ++tick) {
      ControlTick(ctx);
      if (ctx.state.run.Running != 1.0f) return false;
    }
    return true;
  }

  // Ticks until the full level, at most `limit`.
  bool TicksToFullLevel(int limit) {
    for (int tick = 0; tick < limit && ctx.state.run.FullTestFlag != 1.0f; ++tick) {
      if (!Ticks(1)) return false;
    }
    return ctx.state.run.FullTestFlag == 1.0f;
  }

  std::vector<int> DriveWordsSince(std::size_t from) const {
    const std::vector<std::string> log = SimLog();
    return testing::DriveWords({log.begin() + static_cast<std::ptrdiff_t>(std::min(from, log.size())), log.end()});
  }
};

// A Pretest Level typed while the pretest runs waits for the next pretest set-up, and the panel
// shows the one the test runs on: the switch to the full level steps the drive by a quarter of
// that pretest step, once; a Fulltest at the full level raises nothing.
struct PretestCase {
  const char* name;
  float transitionDb;           // Fulltest Transition: 0, FULL pressed; else the automatic switch
  const char* typedDb;          // the Pretest Level typed during the pretest
  int ticksBeforeTyping;        // ticks of the pretest before it is typed
  int fullPressesAtFullLevel;   // FULL pressed again once the full level settled, a tick after each
};

class PretestLevelInRunTest : public RandomSettingsInRunTest, public ::testing::WithParamInterface<PretestCase> {};

TEST_P(PretestLevelInRunTest, TheDriveStaysNearTheFullLevelsWord) {
  const PretestCase& c = GetParam();
  ctx.Params(kParamFullTestTransitionDb) = c.transitionDb;
  StartTest(ctx);
  ASSERT_EQ(ctx.state.run.Running, 1.0f);
  ASSERT_TRUE(Ticks(c.ticksBeforeTyping));
  UpdateStatusPanel(ctx);
  const std::string panel = forms.Caption("lblPreTest");
  Answer(TestPretestClick, c.typedDb);
  ASSERT_EQ(ctx.Params(kParamPretestDb), std::stof(c.typedDb));
  UpdateStatusPanel(ctx);
  EXPECT_EQ(forms.Caption("lblPreTest"), panel) << "the panel shows a pretest level the test does not run on";

  const std::size_t fromTyping = SimLog().size();
  if (c.transitionDb == 0) {
    ASSERT_TRUE(Ticks(40));
    SelectFulltest(ctx);
  }
  ASSERT_TRUE(TicksToFullLevel(200)) << "never reached the full level: " << ctx.state.run.AbortText;
  ASSERT_TRUE(Ticks(60)) << ctx.state.run.AbortText;
  const int fullWord = testing::LastDriveWord(SimLog());
  for (int press = 0; press < c.fullPressesAtFullLevel; ++press) {
    SelectFulltest(ctx);
    ASSERT_TRUE(Ticks(1)) << ctx.state.run.AbortText;
  }
  const std::vector<int> words = DriveWordsSince(fromTyping);
  ASSERT_FALSE(words.empty());
  EXPECT_LE(*std::max_element(words.begin(), words.end()), fullWord * 5 / 4)
      << "the full level's word is " << fullWord;

  // Once no test is under way, the panel shows the level the next start takes.
  AbortTest(ctx);
  UpdateStatusPanel(ctx);
  EXPECT_NE(forms.Caption("lblPreTest"), panel);
}

INSTANTIATE_TEST_SUITE_P(Switches, PretestLevelInRunTest,
                         ::testing::Values(PretestCase{"FullPressedAfterSixtyDbTyped", 0, "60", 30, 0},
                                           PretestCase{"AutomaticSwitchAfterFortyDbTyped", 2, "40", 3, 0},
                                           PretestCase{"FullPressedEightTimesAtTheFullLevel", 0, "6.5", 30, 8}),
                         testing::CaseName());

// PRE- at the full level takes the test down to its pretest: the switch back to the full
// level (automatic, or FULL pressed before the pretest was measured) never lifts the drive
// above the full level's word.
struct PretestAtFullCase {
  const char* name;
  const char* pretestDb;  // the Pretest Level set before START
  float transitionDb;     // Fulltest Transition: 0, FULL pressed; else the automatic switch
  int ticksBeforeFull;    // FULL pressed that many ticks after PRE-; -1, not pressed
  float correctionRate;   // 1 Slow, 2 Normal, 3 Fast
};

class PretestAtFullLevelTest : public RandomSettingsInRunTest,
                               public ::testing::WithParamInterface<PretestAtFullCase> {};

TEST_P(PretestAtFullLevelTest, TheDriveGoesDownToThePretestAndNeverAboveTheFullLevel) {
  const PretestAtFullCase& c = GetParam();
  Answer(TestPretestClick, c.pretestDb);
  ctx.Params(kParamFullTestTransitionDb) = c.transitionDb;
  ctx.Params(kParamCorrectionRate) = c.correctionRate;
  StartTest(ctx);
  ASSERT_TRUE(Ticks(30));
  if (c.transitionDb == 0) SelectFulltest(ctx);
  ASSERT_TRUE(TicksToFullLevel(200)) << "never reached the full level: " << ctx.state.run.AbortText;
  ASSERT_TRUE(Ticks(60)) << ctx.state.run.AbortText;
  const int fullWord = testing::LastDriveWord(SimLog());

  std::size_t from = SimLog().size();
  SelectPretest(ctx);
  if (c.ticksBeforeFull >= 0) {
    ASSERT_TRUE(Ticks(c.ticksBeforeFull));
    SelectFulltest(ctx);
  }
  // The words sent while the test stood at the pretest, then those after.
  std::vector<int> pretestWords;
  for (int tick = 0; tick < 60 && ctx.state.run.FullTestFlag == 0.0f; ++tick) {
    ASSERT_TRUE(Ticks(1)) << ctx.state.run.AbortText;
    const std::vector<int> words = DriveWordsSince(from);
    if (ctx.state.run.FullTestFlag == 0.0f) pretestWords.insert(pretestWords.end(), words.begin(), words.end());
    if (ctx.state.run.FullTestFlag == 0.0f) from = SimLog().size();
  }
  ASSERT_EQ(ctx.state.run.FullTestFlag, 1.0f) << "the test never went back to the full level";
  EXPECT_TRUE(Ticks(40)) << ctx.state.run.AbortText;
  const std::vector<int> words = DriveWordsSince(from);
  ASSERT_FALSE(words.empty());
  EXPECT_LE(*std::max_element(words.begin(), words.end()), fullWord * 5 / 4) << "the full level's word is " << fullWord;
  if (c.ticksBeforeFull < 0) {
    ASSERT_FALSE(pretestWords.empty()) << "the test never stood at the pretest";
    const double pretestWord = fullWord * std::pow(10.0, -std::stod(c.pretestDb) / 20.0);
    EXPECT_LE(*std::min_element(pretestWords.begin(), pretestWords.end()),
              std::max(pretestWord * 5 / 4, 4.0 * kLeastDriveLevel))
        << "the full level's word is " << fullWord;
  }
}

INSTANTIATE_TEST_SUITE_P(Switches, PretestAtFullLevelTest,
                         ::testing::Values(PretestAtFullCase{"AutomaticSwitchBackSixtyDb", "60", 2, -1, 2},
                                           PretestAtFullCase{"AutomaticSwitchBackSixDb", "6", 2, -1, 2},
                                           PretestAtFullCase{"AutomaticSwitchBackFortyDbSlow", "40", 2, -1, 1},
                                           PretestAtFullCase{"FullPressedAtOnceSixtyDb", "60", 0, 0, 2},
                                           PretestAtFullCase{"FullPressedATickLaterSixtyDb", "60", 0, 1, 2}),
                         testing::CaseName());

// FULL steps up only a drive measured at the pretest: one that Manual left high there is not
// lifted above the full level's word.
TEST_F(RandomSettingsInRunTest, FullRaisesNoDriveThatManualLeftHighAtThePretest) {
  Answer(TestPretestClick, "20");
  ctx.Params(kParamFullTestTransitionDb) = 0;
  StartTest(ctx);
  ASSERT_TRUE(Ticks(30));
  SelectFulltest(ctx);
  ASSERT_TRUE(Ticks(60)) << ctx.state.run.AbortText;
  const int fullWord = testing::LastDriveWord(SimLog());
  SelectPretest(ctx);
  ASSERT_TRUE(Ticks(30)) << ctx.state.run.AbortText;

  TestControlModeClick(ctx, ControlModeItem::kManual);
  for (int step = 0; step < 200 && testing::LastDriveWord(SimLog()) < fullWord * 9 / 10; ++step) {
    StepLevel(ctx, true);
    ASSERT_TRUE(Ticks(1)) << ctx.state.run.AbortText;
  }
  TestControlModeClick(ctx, ControlModeItem::kAverage);
  const std::size_t from = SimLog().size();
  SelectFulltest(ctx);
  EXPECT_TRUE(Ticks(40)) << ctx.state.run.AbortText;
  const std::vector<int> words = DriveWordsSince(from);
  ASSERT_FALSE(words.empty());
  EXPECT_LE(*std::max_element(words.begin(), words.end()), fullWord * 5 / 4) << "the full level's word is " << fullWord;
}

// In Manual the drive follows the manual level alone: a Correction Rate chosen while the test
// runs there leaves the word on the card as it was.
struct ManualSettingCase {
  const char* name;
  int rate;  // the Correction Rate chosen: 1 Slow, 3 Fast
};

class ManualDriveInRunTest : public RandomSettingsInRunTest,
                             public ::testing::WithParamInterface<ManualSettingCase> {};

TEST_P(ManualDriveInRunTest, TheDriveStaysWhereTheManualLevelPutIt) {
  ctx.Params(kParamFullTestTransitionDb) = 0;
  StartTest(ctx);
  ASSERT_TRUE(Ticks(30));
  SelectFulltest(ctx);
  ASSERT_TRUE(Ticks(60)) << ctx.state.run.AbortText;
  TestControlModeClick(ctx, ControlModeItem::kManual);
  ASSERT_TRUE(Ticks(1));
  for (int step = 0; step < 200 && testing::LastDriveWord(SimLog()) < 400; ++step) {
    StepLevel(ctx, true);
    ASSERT_TRUE(Ticks(1)) << ctx.state.run.AbortText;
  }
  const int manualWord = testing::LastDriveWord(SimLog());
  const std::size_t from = SimLog().size();
  TestRateClick(ctx, GetParam().rate);
  ASSERT_TRUE(Ticks(5)) << ctx.state.run.AbortText;
  for (const int word : DriveWordsSince(from)) EXPECT_EQ(word, manualWord);
}

INSTANTIATE_TEST_SUITE_P(Rates, ManualDriveInRunTest,
                         ::testing::Values(ManualSettingCase{"CorrectionRateSlow", 1},
                                           ManualSettingCase{"CorrectionRateFast", 3}),
                         testing::CaseName());

// Manual's target (0.1 g) is no level of the test: back in Average or Extremal, the servo takes
// up the level the test is on, at the drive it had there.
TEST_F(RandomSettingsInRunTest, LeavingManualTakesUpTheLevelTheTestIsOn) {
  for (const ControlModeItem back : {ControlModeItem::kAverage, ControlModeItem::kExtremal}) {
    ctx.Params(kParamFullTestTransitionDb) = 0;
    StartTest(ctx);
    ASSERT_TRUE(Ticks(30));
    SelectFulltest(ctx);
    ASSERT_TRUE(Ticks(60)) << ctx.state.run.AbortText;
    const float target = ctx.state.levels.TargetRms;
    const int fullWord = testing::LastDriveWord(SimLog());
    TestControlModeClick(ctx, ControlModeItem::kManual);
    ASSERT_TRUE(Ticks(3));
    TestControlModeClick(ctx, back);
    EXPECT_EQ(ctx.state.levels.TargetRms, target);
    ASSERT_TRUE(Ticks(40)) << ctx.state.run.AbortText;
    const int word = testing::LastDriveWord(SimLog());
    EXPECT_GT(word, fullWord * 4 / 5);
    EXPECT_LT(word, fullWord * 5 / 4);
    AbortTest(ctx);
  }
}

}  // namespace
}  // namespace qor8
