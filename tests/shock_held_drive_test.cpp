// Qor8Mok on the simulated card with its drive held for many pulses by something else than the
// gain: Max. Drive Level below the word the test level needs (through a full-level sequence or
// through the equalization), a mailbox level the limit cannot reach, a manual word. Once the hold
// ends (the limit lifted, the level lowered, Automatic mode again), the next pulse fires near the
// word that reached the test level before: the gain followed what the held pulses measured. While
// the limit holds the drive, the status text says so, and that the pulses run under the test level
// when the gain asked for it (Automatic); a manual word is only said held.

#include <gtest/gtest.h>

#include <QAction>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "shock/engine/shock_settings.h"
#include "tests/shock_program_fixture.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

constexpr int kHeldPulses = 20;
constexpr const char* kFullLevelText = " FULL TEST LEVEL SHOCK PULSE ";

// What holds the drive back, and how the hold ends.
enum class Hold {
  kMaxDriveLevel,  // 1 V, then 10 V
  kMailboxLevel,   // 1.5 V and a 25 g mailbox level, then the mailbox level off (the 15 g test)
  kManualWord,     // Manual mode at its word 100, then Automatic
  kManualAboveLimit,  // Manual mode at its word 100 with 0.2 V (80), then Automatic and 10 V
  kEqualization,   // a new equalization at 0.05 V, then 10 V and a new start
};

struct HeldCase {
  const char* name;
  Hold hold;
  int heldWord;   // the word the held pulses fire at
  const char* heldText;  // the status text while the drive is held (a sequence's pulses)
};

constexpr const char* kHeldUnderLevelText = " FULL TEST LEVEL SHOCK PULSE - DRIVE HELD AT MAX. DRIVE LEVEL, UNDER TEST LEVEL ";

class ShockHeldDriveTest : public testing::ShockProgramTest, public ::testing::WithParamInterface<HeldCase> {
 protected:
  void SetMaxDriveLevel(const char* volts) {
    dialogs.QueueInput(volts);
    Window().findChild<QAction*>("mnuTestDrive")->trigger();
  }
  // A mailbox record with a level: bit 4 makes it the test level.
  void PostLevel(int command, double level) {
    std::ofstream(std::getenv("QOR8_MAILBOX"), std::ios::binary) << command << "\r\n\"\"\r\n" << level << "\r\n";
    Poll();
  }
  // Manual chosen: the one box that says the level it fires at, taken.
  void PickManual() {
    const std::size_t before = dialogs.messages.size();
    Pick("mnuTestControlManual");
    ASSERT_EQ(dialogs.messages.size(), before + 1);
    EXPECT_EQ(dialogs.messages.back().title, " Manual");
    dialogs.messages.pop_back();
  }
  void StartHold(Hold hold) {
    switch (hold) {
      case Hold::kMaxDriveLevel: return SetMaxDriveLevel("1");
      case Hold::kMailboxLevel:
        SetMaxDriveLevel("1.5");
        PostLevel(16, 25);
        while (Ctx().state.pulse.TestLevel != 25.0f && Running()) Pulse();  // the mailbox level in force
        return;
      case Hold::kManualWord: return PickManual();
      case Hold::kManualAboveLimit:
        SetMaxDriveLevel("0.2");
        return PickManual();
      case Hold::kEqualization:
        PostAndPoll(2);
        SetMaxDriveLevel("0.05");
        EqualizeThroughMailbox();
        return;
    }
  }
  void EndHold(Hold hold) {
    switch (hold) {
      case Hold::kMaxDriveLevel: return SetMaxDriveLevel("10");
      case Hold::kEqualization:
        SetMaxDriveLevel("10");
        return PostAndPoll(3);
      case Hold::kMailboxLevel:
        PostLevel(0, 25);
        while (Ctx().state.pulse.TestLevel != 15.0f && Running()) Pulse();  // the level in force again
        return;
      case Hold::kManualWord: return Pick("mnuTestControlAuto");
      case Hold::kManualAboveLimit:
        Pick("mnuTestControlAuto");
        return SetMaxDriveLevel("10");
    }
  }
};

TEST_P(ShockHeldDriveTest, TheFirstPulseAfterTheHoldFiresNearTheWordTheMeasuredGainGives) {
  const HeldCase& c = GetParam();
  UseSimCard();
  WriteDefaultProfile({.pulses = 200});
  Launch();
  ASSERT_EQ(Ctx().state.pulse.TestLevel, 15.0f);
  EqualizeThroughMailbox();
  PostAndPoll(3);
  Pulse();
  const int reached = Pulse();  // the word that gives the test level
  ASSERT_GT(reached, 100);
  const std::size_t boxes = dialogs.messages.size();

  StartHold(c.hold);
  if (c.hold == Hold::kEqualization) {
    const std::vector<int> words = DriveWords();  // its passes, then the drive off
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[words.size() - 2], c.heldWord);
  } else {
    for (int n = 0; n < kHeldPulses; ++n) EXPECT_EQ(Pulse(), c.heldWord);
    EXPECT_EQ(Window().Caption("lblStatus"), c.heldText);
  }

  EndHold(c.hold);
  ASSERT_TRUE(Running()) << Window().Caption("lblStatus");
  const int next = Pulse();
  EXPECT_NEAR(next, reached, 0.15 * reached);
  EXPECT_EQ(Window().Caption("lblStatus"), kFullLevelText);
  for (std::size_t i = boxes; i < dialogs.messages.size(); ++i) ADD_FAILURE() << dialogs.messages[i].text;
}

INSTANTIATE_TEST_SUITE_P(Holds, ShockHeldDriveTest,
                         ::testing::Values(HeldCase{"MaxDriveLevelLifted", Hold::kMaxDriveLevel, 400, kHeldUnderLevelText},
                                           HeldCase{"MailboxLevelLowered", Hold::kMailboxLevel, 600, kHeldUnderLevelText},
                                           HeldCase{"ManualWordThenAutomatic", Hold::kManualWord, 100, kFullLevelText},
                                           HeldCase{"ManualWordAboveTheLimit", Hold::kManualAboveLimit, 80,
                                                    " FULL TEST LEVEL SHOCK PULSE - DRIVE HELD AT MAX. DRIVE LEVEL "},
                                           HeldCase{"EqualizedUnderTheLimitThenLifted", Hold::kEqualization, 20, nullptr}),
                         testing::CaseName());

}  // namespace
}  // namespace qor8
