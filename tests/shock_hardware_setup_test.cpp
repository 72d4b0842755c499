// Qor8Mok on the simulated card (two cards answer): every command that sets the cards up again
// or applies the set-up, idle and in a repetitive full-level run. No pulse goes out outside a
// run phase with an attenuator word on its card (the priming pulse of a set-up plays at zero
// drive, and its block shows the shaker still), the drive register stands at 0 once the
// command is done and at every box it shows, and a command that stops the run leaves no phase.

#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "common/testing/profile_text.h"
#include "tests/shock_program_fixture.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names
using testing::SimScenario;

class ShockHardwareSetUpTest : public testing::ShockProgramTest {
 public:
  using testing::ShockProgramTest::dialogs;  // the commands of the table answer its boxes
  void Click(const char* item) { Window().findChild<QAction*>(item)->trigger(); }

 protected:

  // The pulses in the log from line `from` on that went out with a word on their card's
  // attenuator ("daqDacWaveSoftTrig card" after "REG24 card low high" with low or high not 0).
  std::vector<std::string> DrivenPulses(std::size_t from) const {
    const std::vector<std::string> log = SimLog();
    std::array<std::string, 2> words{"0 0", "0 0"};
    std::vector<std::string> driven;
    for (std::size_t i = 0; i < log.size(); ++i) {
      const auto f = testing::Fields(log[i]);
      if (f.size() == 4 && f[0] == "REG24") words.at(std::stoul(f[1])) = f[2] + " " + f[3];
      if (i < from || f.size() < 2 || f[0] != "daqDacWaveSoftTrig") continue;
      const std::string& on = words.at(std::stoul(f[1]));
      if (on != "0 0") driven.push_back("card " + f[1] + " fired at attenuator words " + on);
    }
    return driven;
  }
  // The largest channel-1 sample of the block the last pulse read.
  int LastBlockPeak() {
    int peak = 0;
    for (int i = 0; i < 8 * 1024; i += 8) peak = std::max(peak, std::abs(static_cast<int>(Ctx().board.AdcBuffer(i))));
    return peak;
  }
  // No pulse outside a run phase played drive from line `from` on, and the register is at 0.
  void ExpectNoDriveOutsideARun(std::size_t from, const std::string& what) {
    for (const std::string& pulse : DrivenPulses(from)) ADD_FAILURE() << what << ": " << pulse;
    if (Triggers() > triggersBefore_) {
      EXPECT_LT(LastBlockPeak(), 50) << what << ": the priming pulse moved the shaker";
    }
    EXPECT_EQ(LastDriveWord(), 0) << what << ": a word stands on the attenuator";
  }
  int triggersBefore_ = 0;
};

TEST_F(ShockHardwareSetUpTest, TheStartUpPrimesTheCardAtZeroDriveAndLeavesTheAttenuatorAtZero) {
  UseSimCard(SimScenario{.cards = 2});
  WriteDefaultProfile({.pulses = 50});
  Launch();
  ASSERT_GT(Triggers(), 0) << "no priming pulse";
  ExpectNoDriveOutsideARun(0, "start-up");
}

struct SetUpCase {
  std::string name;
  std::function<void(ShockHardwareSetUpTest&)> command;
  bool inARun;
  bool primes;       // the command sets the cards up again, which fires a priming pulse
  bool stopsTheRun;  // the command applies the set-up, which ends a running sequence
};

class ShockSetUpCommandTest : public ShockHardwareSetUpTest, public ::testing::WithParamInterface<SetUpCase> {
 public:
  // Each command, idle and in a full-level run.
  static std::vector<SetUpCase> Cases() {
    struct Command {
      const char* name;
      std::function<void(ShockHardwareSetUpTest&)> run;
      bool primes, stopsTheRun;
    };
    using Run = std::function<void(ShockHardwareSetUpTest&)>;
    const auto click = [](const char* item) -> Run { return [item](ShockHardwareSetUpTest& t) { t.Click(item); }; };
    // A file chosen in the item's dialog; the older layout is written from the default profile.
    const auto open = [](const char* item, const char* file, bool older) -> Run {
      return [=](ShockHardwareSetUpTest& t) {
        if (older) t.WriteFile(file, LegacyProfileText(t.ReadFile("QorFileC.000")));
        t.dialogs.QueueFileName(file);
        t.Click(item);
      };
    };
    const auto address = [](const char* item, const char* answer) -> Run {
      return [=](ShockHardwareSetUpTest& t) {
        t.dialogs.QueueInput(answer);
        t.Click(item);
      };
    };
    const Command commands[] = {
        {"OpenProfile", open("mnuFileOpenProfile", "QorFileC.000", false), true, true},
        {"OpenQor4Profile", open("mnuFileOpenLegacyProfile", "QorFileC.004", true), true, true},
        {"TriangleShape", click("mnuShockShapeTriangle"), true, true},
        {"MasterCardAddress", address("mnuSystemAddressMaster", "0"), true, true},
        {"SlaveCardAddress", address("mnuSystemAddressSlave", "1"), true, true},
        {"SixteenChannels", click("mnuSystemActiveChannels16"), true, true},  // cards changed: the run ends
        {"DemoOn", click("mnuTestDemo"), false, true},
        {"DemoOnThenOff",
         [](ShockHardwareSetUpTest& t) {
           t.Click("mnuTestDemo");
           t.Click("mnuTestDemo");
         },
         true, true},
        {"MetricUnits", click("mnuSystemUnitsMetric"), false, true},
        {"CurrentSource", click("mnuInputsCurrent(0)"), false, true},
    };
    std::vector<SetUpCase> cases;
    for (const Command& c : commands) {
      cases.push_back({std::string(c.name) + "Idle", c.run, false, c.primes, c.stopsTheRun});
      cases.push_back({std::string(c.name) + "InAFullLevelRun", c.run, true, c.primes, c.stopsTheRun});
    }
    return cases;
  }
};

TEST_P(ShockSetUpCommandTest, NoPulseOrWordDrivesOutsideARun) {
  const SetUpCase& c = GetParam();
  UseSimCard(SimScenario{.cards = 2});
  WriteDefaultProfile({.pulses = 50});
  Launch();
  if (c.inARun) {
    EqualizeThroughMailbox();
    PostAndPoll(3);
    Repeat();
    Repeat();
    ASSERT_TRUE(Window().Checked("mnuRunStart"));
    ASSERT_GT(LastDriveWord(), 0) << "the run drove nothing";
  }
  const std::size_t from = SimLog().size();
  const std::size_t boxes = shown.size();
  triggersBefore_ = Triggers();
  c.command(*this);
  EXPECT_EQ(Triggers() > triggersBefore_, c.primes) << "the cards were set up again, or not, unlike the command";
  ExpectNoDriveOutsideARun(from, c.name);
  // A command that applies the set-up ends the run; the others leave it to its next pulse.
  EXPECT_EQ(Window().Checked("mnuRunStart"), c.inARun && !c.stopsTheRun);
  for (auto box = shown.begin() + static_cast<std::ptrdiff_t>(boxes); box != shown.end(); ++box) {
    EXPECT_EQ(box->driveWord, 0) << "driven behind: " << box->text;
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, ShockSetUpCommandTest, ::testing::ValuesIn(ShockSetUpCommandTest::Cases()),
                         testing::CaseName());

}  // namespace
}  // namespace qor8
