// The three built controllers launched with the mailbox polled, a start's record written to the
// mailbox about the launch: written before the launch, it is what a session that died left and
// is carried out never; written right after the launch (before any window shows) or while the
// start-up form is up, it is a command of this session's and is carried out once.

#include <QApplication>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/display_program.h"
#include "tests/outside_commands_rig.h"

namespace qor8::testing {
namespace {

// The program's own polls (port reads) watched after a start is seen, and after the launch when
// none is due: a record read twice, or once late, is carried out within them.
constexpr long kPollsWatched = 20;

enum class Written { kBeforeTheLaunch, kRightAfterTheLaunch, kWhileTheFormIsUp };

const char* NameOf(Written when) {
  switch (when) {
    case Written::kBeforeTheLaunch: return "written before the launch";
    case Written::kRightAfterTheLaunch: return "written right after the launch";
    case Written::kWhileTheFormIsUp: return "written while the start-up form is up";
  }
  return "";
}

class LaunchMailboxTest : public DisplayProgramTest {
 protected:
  LaunchMailboxTest() {
    if (QApplication::instance() == nullptr) {  // the program that saves the profile, offscreen
      static int argc = 3;
      static char name[] = "launch_mailbox_display_tests", platform[] = "-platform", offscreen[] = "offscreen";
      static char* argv[] = {name, platform, offscreen, nullptr};
      new QApplication(argc, argv);
    }
    // The mailbox polled, and port C (nothing held on it), whose reads count the program's polls.
    const auto polled = [](int inputsSetting, float on) {
      return [=](ParamsArray& p) {
        p(kMailboxSetting) = 1;
        p(inputsSetting) = on;
      };
    };
    const std::string program = GetParam().name;
    if (program == "Qor8Tam") SaveProfileOf<RandomProgram>("QorFileR.000", polled(20, 0));
    if (program == "Qor8Mok") SaveProfileOf<ShockProgram>("QorFileC.000", polled(23, 1));
    if (program == "Qor8Jov") SaveProfileOf<SineProgram>("QorFileS.000", polled(20, 2));
    setenv("QOR8_STARTUP_MS", "3000", 1);  // the form stands a while
  }

  // The start's record: Qor8Tam's test, Qor8Mok's equalization, Qor8Jov's Servo On. Written whole
  // at once, as another program replaces the file.
  void WriteStartRecord() const {
    const bool shock = std::string(GetParam().name) == "Qor8Mok";
    const std::string mailbox = Folder() + "/QorControl.dat";
    std::ofstream(mailbox + ".part", std::ios::binary) << (shock ? "1\r\n\"\"\r\n0\r\n" : "1\r\n\"\"\r\n");
    std::rename((mailbox + ".part").c_str(), mailbox.c_str());
  }

  bool FormShown() const {
    for (const std::string& id : Windows()) {
      if (Title(id).find("Start-up") != std::string::npos) return true;
    }
    return false;
  }

  // Counted in card 0's log from line `from` on: the arms of the input, the port reads, and the
  // times the drive went on.
  struct Counts {
    long arms = 0, polls = 0, drives = 0;
  };
  Counts CountFrom(std::size_t from) const {
    const std::vector<std::string> log = SimLog();
    Counts counts;
    bool on = false;
    for (std::size_t i = from; i < log.size(); ++i) {
      counts.arms += log[i].rfind("daqAdcArm ", 0) == 0;
      counts.polls += log[i].rfind("daqIORead ", 0) == 0;
      const auto f = Fields(log[i]);
      if (f.size() != 4 || f[0] != "REG24" || f[1] != "0") continue;
      const bool driven = std::stoi(f[GetParam().driveField]) > 0;
      counts.drives += driven && !on;
      on = driven;
    }
    return counts;
  }
  // The counts once the program has polled `polls` more times from now.
  Counts AfterPolls(std::size_t from, long polls) const {
    const long now = CountFrom(from).polls;
    WaitFor([&] { return CountFrom(from).polls >= now + polls; }, 120s);
    return CountFrom(from);
  }
};

// Qor8Tam's and Qor8Jov's start arms the input once, as their start-up does; Qor8Mok's
// equalization arms it for each pass and drives once, the drive off at its end.
TEST_P(LaunchMailboxTest, AStartRecordWrittenAfterTheLaunchIsCarriedOutOnceAndOneBeforeItNever) {
  ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
  const bool shock = std::string(GetParam().name) == "Qor8Mok";
  long startUpArms = -1;  // the arms of a launch that starts nothing
  for (const Written when : {Written::kBeforeTheLaunch, Written::kRightAfterTheLaunch, Written::kWhileTheFormIsUp}) {
    SCOPED_TRACE(NameOf(when));
    std::remove((Folder() + "/QorControl.dat").c_str());
    if (when == Written::kBeforeTheLaunch) {
      WriteStartRecord();
      std::this_thread::sleep_for(1s);  // dated well before the process starts
    }
    const std::size_t from = 0;  // each launch writes a card log of its own
    bool formSeen = true;
    ASSERT_TRUE(StartProgram([&] {
      if (when == Written::kWhileTheFormIsUp) formSeen = WaitFor([this] { return FormShown(); }, 120s);
      if (when != Written::kBeforeTheLaunch) WriteStartRecord();
    })) << "the main window never stood alone; windows shown: " << ShownTitles();
    EXPECT_TRUE(formSeen) << "the start-up form never showed";

    if (when == Written::kBeforeTheLaunch) {
      const Counts counts = AfterPolls(from, kPollsWatched);
      EXPECT_EQ(counts.drives, 0) << "the record left before the launch drove";
      startUpArms = counts.arms;
    } else {
      EXPECT_TRUE(WaitFor([&] { return CountFrom(from).drives > 0; }, 120s)) << "the record was not carried out";
      if (shock) {
        EXPECT_TRUE(WaitFor([&] { return LastDriveWord() == 0; }, 120s)) << "the equalization never ended";
      }
      const Counts counts = AfterPolls(from, kPollsWatched);
      EXPECT_EQ(counts.drives, 1) << "the drive went on more than once";
      if (!shock) {
        EXPECT_EQ(counts.arms, startUpArms + 1) << "started other than once";
      }
    }
    program_.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, LaunchMailboxTest, DisplayPrograms(), DisplayProgramName);

}  // namespace
}  // namespace qor8::testing
