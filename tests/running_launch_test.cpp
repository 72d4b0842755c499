// The three controllers launched, their own timers running, on the simulated card, over what a
// session that died can leave: a mailbox record (a one-line code as Qor8Jov writes its run state,
// a record with a start key) or a start input held on port C. Nothing of it starts anything or
// asks a start's question; a record written, or an input pressed, after the launch acts.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/case_names.h"
#include "tests/outside_commands_rig.h"

namespace qor8::testing {
namespace {

using qor8::testing::PrintTo;

// Port C with bits 0, 2 and 3 held low: every start input of the three programs (Qor8Tam's
// start and restart, Qor8Mok's equalize, start and pretest, Qor8Jov's Servo On and Sweep Run;
// bit 3 is a pause or hold in two of them), bit 1 (the abort) not.
constexpr int kEveryStartInputHeld = 0xF2;

struct LeftAtLaunch {
  const char* name;
  std::vector<std::string> mailbox;  // none: no mailbox record left
  int portC = kNoInputHeld;
};

const LeftAtLaunch kLeft[] = {
    {"Code0", {"0"}},
    {"Code1", {"1"}},
    {"Code2", {"2"}},
    {"Code3", {"3"}},
    {"Code4", {"4"}},
    {"KeyS", {"0", "\"S\""}},
    {"KeyE", {"0", "\"e\""}},
    {"KeyR", {"0", "\"R\""}},
    {"Code17KeySLevel", {"17", "\"S\"", "2.5", "100"}},
    {"StartInputsHeld", {}, kEveryStartInputHeld},
};

struct LaunchCase {
  const char* name;
  ControllerUnderTest controller;
  LeftAtLaunch left;
};

std::vector<LaunchCase> Cases() {
  std::vector<LaunchCase> cases;
  static std::vector<std::string> names;
  names.reserve(3 * std::size(kLeft));
  for (const ControllerUnderTest& controller : {kRandomController, kShockController, kSineController}) {
    for (const LeftAtLaunch& left : kLeft) {
      names.push_back(std::string(controller.name) + left.name);
      cases.push_back({names.back().c_str(), controller, left});
    }
  }
  return cases;
}

class RunningLaunchTest : public ::testing::TestWithParam<LaunchCase> {
 protected:
  void SetUp() override {
    rig = GetParam().controller.make();
    rig->UseCard();
    rig->WriteDefaultProfile({});
  }
  void TearDown() override { SetSimulatedPortC(kNoInputHeld); }

  // Reads of port C on the card so far: each tick (or pass) polls the inputs, then the mailbox.
  std::size_t PortReads() const {
    const std::vector<std::string> log = dynamic_cast<const WorkFolder&>(*rig).SimLog();
    return std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("daqIORead ", 0) == 0; });
  }

  // A start went on, or asked its question (a box after the start-up's own).
  bool Started() { return rig->StartInForce() || rig->Dialogs().seen.size() > startUpBoxes; }

  std::unique_ptr<OutsideCommandsRig> rig;
  std::size_t startUpBoxes = 0;  // the start-up's own (no calibration file)
};

TEST_P(RunningLaunchTest, WhatADeadSessionLeftStartsNothingAndWhatFollowsActs) {
  const LeftAtLaunch& left = GetParam().left;
  if (!left.mailbox.empty()) rig->PostMailbox(left.mailbox);
  SetSimulatedPortC(left.portC);
  const std::size_t wordsBefore = rig->Drive().size();
  rig->Launch();
  startUpBoxes = rig->Dialogs().seen.size();
  // Two ticks with both polls past, the input held all along.
  const std::size_t reads = PortReads();
  ASSERT_TRUE(RunUntil([&] { return PortReads() >= reads + 3; }));
  RunFor(500);
  EXPECT_FALSE(rig->StartInForce());
  const std::vector<StandingDialogs::Seen>& seen = rig->Dialogs().seen;
  for (std::size_t i = startUpBoxes; i < seen.size(); ++i) ADD_FAILURE() << "a box: " << seen[i].text;
  const std::vector<int> words = rig->Drive();
  for (std::size_t i = wordsBefore; i < words.size(); ++i) EXPECT_EQ(words[i], 0) << "drive word " << i;
  if (HasFailure()) return;

  // After the launch: a start input let go and pressed again, or a start written, acts.
  if (left.portC != kNoInputHeld) {
    SetSimulatedPortC(kNoInputHeld);
    const std::size_t released = PortReads();
    ASSERT_TRUE(RunUntil([&] { return PortReads() >= released + 2; }));
    SetSimulatedPortC(kStartInputHeld);
  } else {
    rig->PostMailbox({"1", "\"\""});
  }
  EXPECT_TRUE(RunUntil([&] { return Started(); })) << "the start after the launch was not taken";
}

INSTANTIATE_TEST_SUITE_P(Controllers, RunningLaunchTest, ::testing::ValuesIn(Cases()), CaseName{});

// A record written after the process started and before its start-up ran (a station that
// launches the controller and commands it at once; the start-up form, or a busy machine, holds
// the start-up back for seconds) is a command: the first poll takes it.
class FirstCommandTest : public ::testing::TestWithParam<ControllerUnderTest> {};

TEST_P(FirstCommandTest, ARecordWrittenBeforeTheStartUpActs) {
  const std::unique_ptr<OutsideCommandsRig> rig = GetParam().make();
  rig->UseCard();
  rig->WriteDefaultProfile({});
  rig->LaunchAfter([&] {
    // Past the file system's clock grain, so the record is dated after the start.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    rig->PostMailbox({"1", "\"\""});
  });
  const std::size_t startUpBoxes = rig->Dialogs().seen.size();
  EXPECT_TRUE(RunUntil([&] { return rig->StartInForce() || rig->Dialogs().seen.size() > startUpBoxes; }))
      << "the first command was dropped; the mailbox holds " << rig->Mailbox();
}

INSTANTIATE_TEST_SUITE_P(Controllers, FirstCommandTest,
                         ::testing::Values(kRandomController, kShockController, kSineController),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qor8::testing
