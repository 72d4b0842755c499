// The controllers as they run, their own timers firing, on the simulated card: a stop from
// outside written behind the box of a start from outside is taken while the box stands, and the
// start does not go on; a record another program wrote is never overwritten before it is read.

#include <gtest/gtest.h>

#include <QAction>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

#include "common/file_command_dialogs.h"
#include "common/name_prompts.h"
#include "common/testing/case_names.h"
#include "random/engine/update_tick.h"
#include "tests/outside_commands_rig.h"

namespace qor8::testing {
namespace {

using qor8::testing::PrintTo;

// The start did not go on: not in force now nor a second later, when a start that went on
// would drive, and no drive word above 0 since the first `wordsBefore` words.
void ExpectNoStartSince(OutsideCommandsRig& rig, std::size_t wordsBefore) {
  EXPECT_FALSE(rig.StartInForce());
  RunFor(1000);
  EXPECT_FALSE(rig.StartInForce());
  const std::vector<int> words = rig.Drive();
  for (std::size_t i = wordsBefore; i < words.size(); ++i) EXPECT_EQ(words[i], 0) << "drive word " << i;
}

enum class Via { kMailbox, kInput };

struct StopBehindABox {
  const char* name;
  ControllerUnderTest controller;
  Via start;
  Via stop;
};

class RunningStopsTest : public ::testing::TestWithParam<StopBehindABox> {
 protected:
  void SetUp() override { rig = GetParam().controller.make(); }

  void GiveStart(Via via) const {
    if (via == Via::kMailbox) {
      rig->PostMailbox({"1", "\"\""});
    } else {
      SetSimulatedPortC(kStartInputHeld);
    }
  }
  void GiveStop(Via via) const {
    SetSimulatedPortC(via == Via::kInput ? kAbortInputHeld : kNoInputHeld);  // the start input let go
    if (via == Via::kMailbox) rig->PostMailbox({"2", "\"\""});
  }

  std::unique_ptr<OutsideCommandsRig> rig;
};

// The start's first box (the export file's name) stands until the stop was taken, the abort
// input let go before it is answered; no drive word above 0 comes after the stop.
TEST_P(RunningStopsTest, AStopBehindAStartsBoxIsTakenWhileItStandsAndWithdrawsTheStart) {
  const StopBehindABox& row = GetParam();
  rig->UseCard();
  rig->WriteDefaultProfile({});
  rig->Launch();
  StandingDialogs& dialogs = rig->Dialogs();
  const std::size_t boxesBefore = dialogs.seen.size();
  std::size_t wordsAtTheStop = 0;
  bool stopGiven = false;
  dialogs.onShown = [&](const std::string&) -> std::function<bool()> {
    if (stopGiven) return nullptr;
    stopGiven = true;
    GiveStop(row.stop);
    const std::uint32_t stops = rig->Outside().StopCount();
    return [&, stops] {
      if (rig->Outside().StopCount() == stops) return false;
      wordsAtTheStop = rig->Drive().size();
      SetSimulatedPortC(kNoInputHeld);
      return true;
    };
  };
  GiveStart(row.start);
  ASSERT_TRUE(RunUntil([&] { return stopGiven && !rig->Outside().AnyAsking(); }));
  EXPECT_GT(dialogs.seen.size(), boxesBefore);
  EXPECT_TRUE(dialogs.stoodTheirTime.empty()) << "the stop was not taken while the start's box stood";
  ExpectNoStartSince(*rig, wordsAtTheStop);
}

const StopBehindABox kStopsBehindABox[] = {
    {"RandomMailboxStartMailboxAbort", kRandomController, Via::kMailbox, Via::kMailbox},
    {"RandomInputStartInputAbort", kRandomController, Via::kInput, Via::kInput},
    {"ShockMailboxEqualizeMailboxAbort", kShockController, Via::kMailbox, Via::kMailbox},
    {"ShockMailboxEqualizeInputAbort", kShockController, Via::kMailbox, Via::kInput},
    {"ShockInputEqualizeInputAbort", kShockController, Via::kInput, Via::kInput},
    {"ShockInputEqualizeMailboxAbort", kShockController, Via::kInput, Via::kMailbox},
    {"SineMailboxServoOnMailboxAbort", kSineController, Via::kMailbox, Via::kMailbox},
    {"SineInputServoOnInputAbort", kSineController, Via::kInput, Via::kInput},
};

INSTANTIATE_TEST_SUITE_P(Controllers, RunningStopsTest, ::testing::ValuesIn(kStopsBehindABox), CaseName());

// A start from the mailbox whose name the operator declines is declined, in the three programs,
// at the report picture's question and at the export's: the dialog cancelled, or the proposed
// pattern taken and the question about it answered No, or backed out of as Escape and closing it
// do. It does not go on, nothing is driven, and the start that the same record's key asks for
// goes with it (Qor8Mok's E fires the equalization's pulses at once, with no question).
enum class NameAsked { kReport, kExport };
enum class Declined { kDialogCancelled, kNoToThePattern, kBackedOutOfThePattern };

struct DeclinedStart {
  std::string name;
  ControllerUnderTest controller;
  char letter;
  const char* key;
  NameAsked asked;
  Declined declined;
};

class RunningDeclinedStartTest : public ::testing::TestWithParam<DeclinedStart> {};

TEST_P(RunningDeclinedStartTest, GoesNoFurtherAndTakesItsRecordsKeyStartWithIt) {
  const DeclinedStart& row = GetParam();
  const std::unique_ptr<OutsideCommandsRig> rig = row.controller.make();
  rig->UseCard();
  const bool report = row.asked == NameAsked::kReport;
  rig->WriteDefaultProfile({.askExportName = !report, .settings = [&](ParamsArray& p) {
                              p(kAutoSaveSetting) = report ? 1.0f : 0.0f;
                            }});
  rig->Launch();
  StandingDialogs& dialogs = rig->Dialogs();
  const std::string pattern = report ? ReportPattern(row.letter) : AutoExportDataPrompt(row.letter).pattern;
  std::size_t boxesAsked = 1;  // unscripted, the dialog is cancelled
  if (row.declined != Declined::kDialogCancelled) {
    dialogs.QueueFileName(pattern);  // Return on the proposed name
    if (row.declined == Declined::kNoToThePattern) dialogs.QueueAnswer(Answer::No);
    boxesAsked = 2;
  }
  const std::size_t boxesBefore = dialogs.seen.size(), wordsBefore = rig->Drive().size();
  rig->PostMailbox({"1", std::string("\"") + row.key + "\""});
  ASSERT_TRUE(RunUntil([&] { return dialogs.seen.size() >= boxesBefore + boxesAsked && !rig->Outside().AnyAsking(); }));
  ASSERT_GE(dialogs.seen.size(), boxesBefore + 1);
  EXPECT_EQ(dialogs.seen[boxesBefore].text, report ? " Qor-8 Auto-Save Report" : " Qor-8 Auto-Export Data");
  EXPECT_EQ(rig->Outside().DeclineCount(), 1u);
  ExpectNoStartSince(*rig, wordsBefore);
  EXPECT_EQ(dialogs.seen.size(), boxesBefore + boxesAsked) << "asked again, or more than its name";
}

std::vector<DeclinedStart> DeclinedStarts() {
  struct Program {
    const char* name;
    ControllerUnderTest controller;
    char letter;
    const char* key;
  };
  const Program programs[] = {{"RandomStartAndS", kRandomController, 'R', "S"},
                              {"ShockEqualizeAndE", kShockController, 'C', "E"},
                              {"SineServoOnAndS", kSineController, 'S', "S"}};
  const std::pair<NameAsked, const char*> questions[] = {{NameAsked::kReport, "Report"},
                                                          {NameAsked::kExport, "Export"}};
  const std::pair<Declined, const char*> answers[] = {{Declined::kDialogCancelled, "Cancelled"},
                                                      {Declined::kNoToThePattern, "PatternNo"},
                                                      {Declined::kBackedOutOfThePattern, "PatternEscape"}};
  std::vector<DeclinedStart> rows;
  for (const Program& p : programs) {
    for (const auto& [asked, question] : questions) {
      for (const auto& [declined, answer] : answers) {
        rows.push_back({std::string(p.name) + question + answer, p.controller, p.letter, p.key, asked, declined});
      }
    }
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Controllers, RunningDeclinedStartTest, ::testing::ValuesIn(DeclinedStarts()), CaseName());

// Qor8Jov with its Sweep Run input held writes its run-state code on every pass: a mailbox abort
// written meanwhile is still taken, every time.
TEST(RunningSineMailboxTest, MailboxAbortsAreTakenWhileTheSweepRunInputIsHeld) {
  SineRig rig;
  rig.UseCard();
  rig.WriteDefaultProfile({.askExportName = false, .settings = {}});
  rig.Launch();
  QAction* servoOn = rig.Get().Window().findChild<QAction*>("mnuRunServoOn");
  const SineRun& run = rig.Get().Context().state.run;
  for (int abort = 1; abort <= 3; ++abort) {
    SCOPED_TRACE(abort);
    SetSimulatedPortC(kNoInputHeld);
    servoOn->trigger();
    ASSERT_TRUE(RunUntil([&] { return run.ServoRunning == 1.0f && !rig.Drive().empty() && rig.Drive().back() > 0; }));
    SetSimulatedPortC(kSweepRunInputHeld);
    ASSERT_TRUE(RunUntil([&] { return run.SweepRunning == 1.0f; }));
    rig.PostMailbox({"2"});
    ASSERT_TRUE(RunUntil([&] { return run.ServoRunning == 0.0f; })) << "the abort was written over";
  }
}

// Qor8Jov: a record another program writes while a mailbox Servo On asks for its names is taken
// after the answer, not written over by the servo's run-state code.
struct RecordBehindServoOn {
  const char* name;
  std::vector<std::string> record;
  float SineRun::*taken;  // 1 once the record was acted on
};

class RunningSineRecordTest : public ::testing::TestWithParam<RecordBehindServoOn> {};

TEST_P(RunningSineRecordTest, IsTakenAfterTheServoOnsQuestions) {
  SineRig rig;
  rig.UseCard();
  rig.WriteDefaultProfile({});
  rig.Launch();
  bool written = false;
  rig.Dialogs().onShown = [&](const std::string&) -> std::function<bool()> {
    if (!written) rig.PostMailbox(GetParam().record);
    written = true;
    return nullptr;
  };
  rig.Dialogs().QueueFileName("QorDataS.001");  // the export's name
  rig.PostMailbox({"1", "\"\""});
  const SineRun& run = rig.Get().Context().state.run;
  ASSERT_TRUE(RunUntil([&] { return run.ServoRunning == 1.0f; }));
  EXPECT_TRUE(written);
  EXPECT_TRUE(RunUntil([&] { return run.*GetParam().taken == 1.0f; })) << "the record was written over";
}

const RecordBehindServoOn kRecordsBehindServoOn[] = {
    {"SweepRun", {"3", "\"\""}, &SineRun::SweepRunning},
    {"Level", {"16", "\"\"", "2", "100"}, &SineRun::RemoteLevelFlag},
};

INSTANTIATE_TEST_SUITE_P(Records, RunningSineRecordTest, ::testing::ValuesIn(kRecordsBehindServoOn), CaseName());

// Qor8Mok, a repetitive sequence running: a mailbox level beyond the system's acceleration limit
// brings its warning; a mailbox abort written behind it is taken while it stands, the level is
// withdrawn and no pulse follows.
TEST(RunningShockLevelTest, AnAbortBehindAMailboxLevelsWarningIsTakenWhileItStands) {
  ShockRig rig;
  rig.UseCard();
  rig.WriteDefaultProfile({.askExportName = false, .settings = [](ParamsArray& p) {
                             p(5) = 2;     // Repetitive
                             p(6) = 0.3f;  // s between pulses
                             p(7) = 1000;  // pulses a sequence
                             p(21) = 50;   // Max. Acceleration, g
                           }});
  rig.Launch();
  const ShockRunState& run = rig.Get().Context().state.run;
  rig.PostMailbox({"1", "\"\""});  // equalize
  ASSERT_TRUE(RunUntil([&] { return run.EqualizedFlag == 1.0f; }));
  rig.PostMailbox({"3", "\"\""});  // the full-level sequence
  const std::size_t before = rig.Drive().size();
  ASSERT_TRUE(RunUntil([&] { return rig.Drive().size() > before && rig.Drive().back() > 0; }));
  std::size_t wordsAtTheStop = 0;
  bool stopGiven = false;
  rig.Dialogs().onShown = [&](const std::string&) -> std::function<bool()> {
    if (stopGiven) return nullptr;
    stopGiven = true;
    rig.PostMailbox({"2", "\"\""});
    const std::uint32_t stops = rig.Outside().StopCount();
    return [&, stops] {
      wordsAtTheStop = rig.Drive().size();
      return rig.Outside().StopCount() != stops;
    };
  };
  rig.PostMailbox({"16", "\"\"", "90"});
  ASSERT_TRUE(RunUntil([&] { return stopGiven && !rig.Outside().AnyAsking(); }));
  EXPECT_TRUE(rig.Dialogs().stoodTheirTime.empty()) << "the stop was not taken while the warning stood";
  RunFor(1000);  // a sequence that went on would pulse now
  EXPECT_FALSE(rig.StartInForce());
  EXPECT_EQ(run.RemoteLevelFlag, 0.0f);
  const std::vector<int> words = rig.Drive();
  for (std::size_t i = wordsAtTheStop; i < words.size(); ++i) EXPECT_EQ(words[i], 0) << "drive word " << i;
}

// Qor8Tam with the Update Rate at 0.11 in its profile ticks the longest pass apart: a stop from
// outside, the mailbox's or the abort input's, is taken before the next tick (by the stop poll,
// four times a second, which Qt fires before the later tick however busy the machine), the drive
// off at once.
class RunningSlowTicksTest : public ::testing::TestWithParam<StopBehindABox> {};

TEST_P(RunningSlowTicksTest, AStopFromOutsideIsTakenBetweenTheTicks) {
  RandomRig rig;
  rig.UseCard();
  rig.WriteDefaultProfile({.askExportName = false, .settings = [](ParamsArray& p) { p(66) = 0.11f; }});
  rig.Launch();
  QTimer& ticks = rig.Get().Window().UpdateTimer();
  ASSERT_TRUE(RunUntil([&] { return ticks.interval() == kLongestPassMs; })) << "the first tick did not set the slow interval";
  rig.Get().Window().findChild<QAction*>("mnuRunStart")->trigger();
  const RunState& run = rig.Get().Context().state.run;
  ASSERT_EQ(run.Running, 1.0f);
  const TestClock& testClock = rig.Get().Context().state.testClock;
  // Just after a tick: the next is the longest pass away.
  const std::int64_t passes = testClock.ControlPasses;
  ASSERT_TRUE(RunUntil([&] { return testClock.ControlPasses > passes; })) << "no tick ran";
  const std::int64_t passesAtTheStop = testClock.ControlPasses;
  if (GetParam().stop == Via::kMailbox) {
    rig.PostMailbox({"2", "\"\""});
  } else {
    SetSimulatedPortC(kAbortInputHeld);
  }
  ASSERT_TRUE(RunUntil([&] { return run.Running == 0.0f; }));
  EXPECT_EQ(testClock.ControlPasses, passesAtTheStop) << "taken by the tick, not between the ticks";
  EXPECT_EQ(rig.Get().Context().state.run.AbortCode, 0.0f);
  ASSERT_FALSE(rig.Drive().empty());
  EXPECT_EQ(rig.Drive().back(), 0);
  SetSimulatedPortC(kNoInputHeld);
}

const StopBehindABox kSlowTickStops[] = {
    {"Mailbox", kRandomController, Via::kMailbox, Via::kMailbox},
    {"AbortInput", kRandomController, Via::kMailbox, Via::kInput},
};

INSTANTIATE_TEST_SUITE_P(Stops, RunningSlowTicksTest, ::testing::ValuesIn(kSlowTickStops), CaseName());

}  // namespace
}  // namespace qor8::testing
