// The three controllers ended as an operator's computer ends them, not through File > Exit: a
// shutdown or a service manager (SIGTERM), a terminal closed (SIGHUP), Ctrl+C (SIGINT), the display
// lost. Each, with the test driving and with a box of the program standing over it, leaves the
// card's drive register at 0 and the program ended. A kill, which nothing catches, leaves the
// drive standing: the next launch puts it to 0 before its start-up reaches the cards.

#include "tests/display_program.h"

namespace qor8::testing {
namespace {

constexpr int kDisplayLost = 0;

class AbruptEndTest : public DisplayProgramTest {
 protected:
  // The program started, its test driving and, when `behindABox`, a box of its own over it.
  void DriveTheTest(bool behindABox) {
    if (GetParam().profileFile) WriteFile(GetParam().profileFile, GetParam().profile());
    ASSERT_TRUE(StartProgram()) << "the main window never stood alone; windows shown: " << ShownTitles();
    ASSERT_TRUE(StartTest()) << "the test did not start; windows shown: " << ShownTitles();
    if (behindABox) {
      ASSERT_TRUE(OpenBox("alt+h", "k", "Keyboard")) << "windows shown: " << ShownTitles();
    }
    ASSERT_GT(LastDriveWord(), 0) << "the drive went off before the end";
  }

  // The program ended by `signal` (kDisplayLost: its display's server ended).
  void End(int signal) {
    if (signal == kDisplayLost) {
      display_.Close();
    } else {
      kill(program_->Pid(), signal);
    }
  }

  // Each way of `signal`'s ending, the test driving, then behind a box: the drive at 0 and the
  // program gone.
  void EveryStateEndsWithTheDriveAtZero(int signal) {
    for (const bool behindABox : {false, true}) {
      SCOPED_TRACE(behindABox ? "behind a box" : "driving");
      if (display_.Name().empty()) display_.Open();
      ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
      DriveTheTest(behindABox);
      End(signal);
      EXPECT_TRUE(WaitFor([this] { return !program_->Running(); }, 60s)) << "the program did not end";
      EXPECT_EQ(LastDriveWord(), 0) << "the drive was left on the card";
    }
  }
};

TEST_P(AbruptEndTest, TerminatedTheDriveGoesToZero) { EveryStateEndsWithTheDriveAtZero(SIGTERM); }
TEST_P(AbruptEndTest, HungUpTheDriveGoesToZero) { EveryStateEndsWithTheDriveAtZero(SIGHUP); }
TEST_P(AbruptEndTest, InterruptedTheDriveGoesToZero) { EveryStateEndsWithTheDriveAtZero(SIGINT); }
TEST_P(AbruptEndTest, TheDisplayLostTheDriveGoesToZero) { EveryStateEndsWithTheDriveAtZero(kDisplayLost); }

// A kill leaves the drive on the card; the next launch's first word to the card is the 0, before
// its start-up opens the card for itself.
TEST_P(AbruptEndTest, KilledTheNextLaunchPutsTheDriveToZeroFirst) {
  ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
  DriveTheTest(false);
  kill(program_->Pid(), SIGKILL);
  ASSERT_TRUE(WaitFor([this] { return !program_->Running(); }, 60s));
  ASSERT_GT(LastDriveWord(), 0) << "a kill is not caught: the drive stands";

  ASSERT_TRUE(StartProgram()) << "windows shown: " << ShownTitles();
  const std::vector<std::string> log = SimLog();
  std::vector<std::size_t> opens;
  std::size_t firstDriveWord = log.size();
  for (std::size_t i = 0; i < log.size(); ++i) {
    const auto f = Fields(log[i]);
    if (!f.empty() && f[0] == "daqOpen" && log[i].find("DaqBoard1K0") != std::string::npos) opens.push_back(i);
    if (f.size() == 4 && f[0] == "REG24" && f[1] == "0" && firstDriveWord == log.size()) firstDriveWord = i;
  }
  ASSERT_LT(firstDriveWord, log.size()) << "the launch wrote no drive word";
  EXPECT_EQ(log[firstDriveWord], "REG24 0 0 0");
  ASSERT_GE(opens.size(), 2U) << "the card was opened only by the start-up";
  EXPECT_LT(firstDriveWord, opens[1]) << "the drive's 0 came only once the start-up had opened the card";
}

INSTANTIATE_TEST_SUITE_P(Programs, AbruptEndTest, DisplayPrograms(), DisplayProgramName);

}  // namespace
}  // namespace qor8::testing
