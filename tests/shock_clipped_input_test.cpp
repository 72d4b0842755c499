// Qor8Mok on the simulated card after Manual pulses whose response went beyond channel 1's input
// range: the panel shows each overload, and the next Automatic pulse fires at the word the
// Automatic pulses had reached and meets the test level. A clipped peak is the input's range,
// less than the response: no gain is learned from it that would drive harder.

#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>

#include "tests/shock_program_fixture.h"

namespace qor8 {
namespace {

constexpr int kManualPulses = 10;

class ShockClippedInputTest : public testing::ShockProgramTest {
 protected:
  // The spin button's up arrow, `times` times: each raises the manual level by 10 %.
  void StepManualLevelUp(int times) {
    QToolButton* up = Window().findChild<QWidget*>("SpnLevel")->findChildren<QToolButton*>().at(0);
    for (int n = 0; n < times; ++n) up->click();
  }
};

TEST_F(ShockClippedInputTest, TheAutomaticPulseAfterClippedManualPulsesMeetsTheLevelReachedBefore) {
  UseSimCard();
  WriteDefaultProfile({.pulses = 200});
  Launch();
  EqualizeThroughMailbox();
  PostAndPoll(3);
  for (int n = 0; n < 5; ++n) Pulse();
  const int reached = Pulse();  // the word that gives the test level
  ASSERT_FALSE(Ctx().state.peaks.LastPulse.Overload);

  Pick("mnuTestControlManual");
  ASSERT_FALSE(dialogs.messages.empty());
  dialogs.messages.pop_back();  // the box that says the manual level's drive
  const std::size_t boxes = dialogs.messages.size();
  StepManualLevelUp(25);  // 100 x 1.1^25: the word 1083, beyond the input range yet under the limits
  for (int n = 0; n < kManualPulses; ++n) {
    ASSERT_EQ(Pulse(), 1083);
    EXPECT_EQ(Window().Caption("LblAcc"), " OVER");
    EXPECT_EQ(Window().Caption("lblAccBottom").rfind(" ACC. > ", 0), 0u) << Window().Caption("lblAccBottom");
  }

  Pick("mnuTestControlAuto");
  const int next = Pulse();
  EXPECT_NEAR(next, reached, 0.02 * reached);
  const PulseMeasurement& pulse = Ctx().state.pulse;
  EXPECT_NEAR(pulse.MeasuredPeak, pulse.TestLevel, 0.02 * pulse.TestLevel);
  EXPECT_FALSE(Ctx().state.peaks.LastPulse.Overload);
  EXPECT_TRUE(Window().Checked("mnuRunStart"));
  for (std::size_t i = boxes; i < dialogs.messages.size(); ++i) ADD_FAILURE() << dialogs.messages[i].text;
}

}  // namespace
}  // namespace qor8
