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

}  // namespace
}  // namespace qor8
