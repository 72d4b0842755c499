// Qor8Mok's abort paths on the simulated card, in a repetitive full-level run started through
// the mailbox: the remote abort input, an over-test of the rig (its gain steps up part way
// through every pulse, so the response breaks the system's displacement limit) and a driver
// call failing during a pulse, which ends the run as an abort does. Whenever a box appears the
// drive on the card is already 0, and the next command works.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "tests/shock_program_fixture.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names
using testing::SimScenario;

struct AbortCase {
  const char* name;
  std::string fail;       // DAQX_SIM_FAIL
  std::string gainStep;   // DAQX_SIM_GAIN_STEP
  bool pressAbort;        // the remote abort input pressed after the second pulse
  const char* box;        // the start of the box's text; null: no box
  bool runEnds;
};

void PrintTo(const AbortCase& c, std::ostream* out) { *out << c.name; }

class ShockAbortPathsTest : public testing::ShockProgramTest, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(ShockAbortPathsTest, TheDriveIsOffAtEveryBoxAndTheNextCommandWorks) {
  const AbortCase& c = GetParam();
  UseSimCard(SimScenario{.cards = 1, .fail = c.fail}, c.gainStep);
  WriteDefaultProfile({.pulses = 50, .remoteInputs = true});
  Launch();
  const std::size_t boxes = shown.size();
  EqualizeThroughMailbox();
  PostAndPoll(3);
  ASSERT_TRUE(Window().Checked("mnuRunStart"));
  for (int n = 0; n < 4; ++n) {
    Repeat();
    Poll();
    if (n == 1 && c.pressAbort) {
      testing::SetSimulatedPortC(255 & ~2);
      Poll();
      testing::SetSimulatedPortC(255);
    }
  }
  const std::vector<Shown> boxesShown(shown.begin() + static_cast<std::ptrdiff_t>(boxes), shown.end());
  if (c.box == nullptr) {
    EXPECT_TRUE(boxesShown.empty()) << boxesShown.front().text;
  } else {
    ASSERT_FALSE(boxesShown.empty()) << "no box";
    EXPECT_EQ(boxesShown.front().text.rfind(c.box, 0), 0u) << boxesShown.front().text;
  }
  for (const Shown& box : boxesShown) EXPECT_EQ(box.driveWord, 0) << "driven behind: " << box.text;
  const auto words = DriveWords();
  EXPECT_GT(*std::max_element(words.begin(), words.end()), 0) << "the shaker was never driven";
  EXPECT_LE(*std::max_element(words.begin(), words.end()), testing::kFullDriveWord);
  if (c.runEnds) {
    EXPECT_FALSE(Window().Checked("mnuRunStart"));
    EXPECT_EQ(Ctx().state.run.ShockCount, 0);
    EXPECT_EQ(LastDriveWord(), 0);
    const std::size_t count = DriveWords().size();
    Repeat();  // the repetition timer may still fire: it finds no phase marked and fires nothing
    EXPECT_EQ(DriveWords().size(), count);
  }

  // The next command: an equalization through the mailbox drives the card and ends with it off.
  const std::size_t wordsBefore = words.size();
  EqualizeThroughMailbox();
  const auto after = DriveWords();
  ASSERT_GT(after.size(), wordsBefore);
  EXPECT_GT(*std::max_element(after.begin() + static_cast<std::ptrdiff_t>(wordsBefore), after.end()), 0);
  EXPECT_EQ(after.back(), 0);
}

// The failing calls land on the third full-level pulse: the start-up fires one pulse and the
// equalization twenty.
INSTANTIATE_TEST_SUITE_P(
    Paths, ShockAbortPathsTest,
    ::testing::Values(AbortCase{"RemoteAbortInput", "", "", true, nullptr, true},
                      AbortCase{"OverTest", "", "0.011:10", false, " Displacement > SYSTEM D LIMIT", true},
                      AbortCase{"ReadFails", "daqAdcTransferBufData:7:24", "", false, "DaqX Error : 7", true},
                      AbortCase{"TriggerFails", "daqDacWaveSoftTrig:7:24", "", false, "DaqX Error : 7", true},
                      AbortCase{"ArmFails", "daqAdcArm:7:24", "", false, "DaqX Error : 7", true}),
    testing::CaseName());

// A driver routine failing from the start (every call), at one call of the third full-level
// pulse, or for good from there on, in an operator's run through the mailbox: an equalization,
// then a repetitive full-level run with the remote inputs polled. On the card's log: the drive
// is 0 at every box (unless the port writes themselves fail for good, when no word can reach
// the card), no pulse fires behind a box while the timers fire, no pulse follows a failure's box
// until the next start command, and no driver fault gives a verdict box.
struct FailureCase {
  const char* name;
  const char* routine;
  int call;      // the first failing call; 0: every call from the start-up on
  bool forGood;  // every call from `call` on
};

class ShockDriverFailureTest : public testing::ShockProgramTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  // The failing calls for DAQX_SIM_FAIL.
  static std::string FailSetting(const FailureCase& c) {
    if (c.call == 0) return std::string(c.routine) + ":7";
    std::string fail;
    for (int call = c.call; call <= c.call + (c.forGood ? 1000 : 0); ++call) {
      fail += (fail.empty() ? "" : ",") + std::string(c.routine) + ":7:" + std::to_string(call);
    }
    return fail;
  }
};

TEST_P(ShockDriverFailureTest, NothingFiresBehindTheBoxOrAfterItUntilTheNextStart) {
  const FailureCase& c = GetParam();
  const bool writesFail = std::string(c.routine) == "daqIOWrite" && (c.call == 0 || c.forGood);
  UseSimCard(SimScenario{.cards = 1, .fail = FailSetting(c)});
  WriteDefaultProfile({.pulses = 50, .remoteInputs = true});
  Launch();
  dialogs.messages.clear();  // the start-up's own box, when the routine fails from the start
  const auto fireTimers = [&] {
    Repeat();
    clock.Advance(static_cast<std::uint32_t>(Window().Timer1().interval()));
    if (Window().Timer1().isActive()) Window().SettlingTick();
    Poll();
  };
  std::vector<std::string> wrong;
  int triggersAtBox = -1;  // at the last box of the present command
  static_cast<ScriptedDialogs&>(dialogs).onMessage = [&](const ShownMessageBox& box) {
    if (!writesFail && LastDriveWord() > 0) wrong.push_back("driven at the box " + box.text);
    const int triggers = Triggers();
    fireTimers();  // as they fire while the box is open
    if (Triggers() > triggers) wrong.push_back("fired behind the box " + box.text);
    triggersAtBox = Triggers();
  };
  // Each start command, then its ticks: after a box nothing fires until the next command.
  const auto command = [&](int mailbox, int ticks) {
    triggersAtBox = -1;
    dialogs.QueueFileName("QorTestC.001");
    dialogs.QueueFileName("QorDataC.001");
    PostAndPoll(mailbox);
    if (Running()) triggersAtBox = -1;  // the command acted after a box of its poll
    for (int n = 0; n < ticks; ++n) fireTimers();
    if (triggersAtBox >= 0 && Triggers() > triggersAtBox) wrong.push_back("fired after the box of command " + std::to_string(mailbox));
  };
  command(1, 2);  // equalize
  command(3, 8);  // the full-level run
  for (const std::string& w : wrong) ADD_FAILURE() << w;
  ASSERT_FALSE(dialogs.messages.empty()) << "no failure was met";
  EXPECT_LE(dialogs.messages.size(), 2u) << "more than one box a command";
  for (const ShownMessageBox& box : dialogs.messages) EXPECT_EQ(box.title, "Error!") << box.text;
  if (!writesFail && !Running()) {
    EXPECT_EQ(LastDriveWord(), 0);
  }
}

// The start-up fires one pulse and the equalization twenty: call 24 of a routine that runs
// once a pulse belongs to the third full-level pulse, and port write 3830 lies in the drive word
// that pulse sends (about 150 port writes a pulse).
INSTANTIATE_TEST_SUITE_P(
    Routines, ShockDriverFailureTest,
    ::testing::Values(FailureCase{"ReadFailsFromTheStart", "daqAdcTransferBufData", 0, false},
                      FailureCase{"ReadFailsForGood", "daqAdcTransferBufData", 24, true},
                      FailureCase{"StatusFailsAtAPulse", "daqAdcTransferGetStat", 24, false},
                      FailureCase{"StatusFailsForGood", "daqAdcTransferGetStat", 24, true},
                      FailureCase{"InputTriggerFailsForGood", "daqAdcSoftTrig", 24, true},
                      FailureCase{"OutputTriggerFailsAtAPulse", "daqDacWaveSoftTrig", 24, false},
                      FailureCase{"SetUpFailsAtAPulse", "daqAdcSetScan", 24, false},
                      FailureCase{"SetUpFailsFromTheStart", "daqAdcArm", 0, false},
                      FailureCase{"RemoteInputsFailFromTheStart", "daqIORead", 0, false},
                      FailureCase{"RemoteInputsFailForGood", "daqIORead", 5, true},
                      FailureCase{"PortWritesFailAtAPulse", "daqIOWrite", 3830, false},
                      FailureCase{"PortWritesFailForGood", "daqIOWrite", 3830, true}),
    testing::CaseName());

}  // namespace
}  // namespace qor8
