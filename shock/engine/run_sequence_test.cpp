#include "shock/engine/run_sequence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "shock/engine/remote_commands.h"
#include "shock/engine/run_abort.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "shock/engine/timer_ticks.h"
#include "common/testing/case_names.h"
#include "shock/engine/testing/shock_test_support.h"

namespace qor8 {
namespace {

using ::testing::ElementsAre;
using testing::PrintTo;  // cases print as their names

constexpr Rgb kRed{255, 0, 0}, kBlack{0, 0, 0};

// A demo-mode program after its start-up (no card: the built-in defaults, 15 g half-sine).
class ShockSequenceTest : public testing::ShockEngineTest {
 protected:
  ShockSequenceTest() {
    StartProgram(ctx);
    dialogs.messages.clear();
    forms.statusLog.clear();
  }
  // The Test Run item checked and the red button, "" when idle.
  std::string Phase() const {
    std::string phase;
    for (int k = 0; k < 3; ++k) {
      const bool red = forms.ForeColor(kRunButtons[k]) == kRed;
      if (forms.Checked(kRunItems[k]) != red) return "marks disagree";
      if (red) phase += std::string(kRunItems[k]);
    }
    return phase;
  }
  void Equalize() {
    EqualizeSystem(ctx);
    ASSERT_EQ(ctx.state.run.EqualizedFlag, 1.0f);
  }
  testing::ShockTimers timers{ctx, forms};
};

TEST_F(ShockSequenceTest, AutomaticStartUnequalizedEqualizesAfterTheSettlingDelayAndStopsThere) {
  StartFullLevelTest(ctx);
  EXPECT_EQ(Phase(), "mnuRunStart");
  EXPECT_EQ(forms.Caption("lblStatus"), " FULL TEST LEVEL SHOCK PULSE ");
  EXPECT_EQ(forms.TimerInterval("tmrTimer3"), 250);
  EXPECT_TRUE(forms.Visible("imgSine"));
  timers.Advance(199);
  EXPECT_EQ(Phase(), "mnuRunStart");
  timers.Advance(1);  // the first tick finds the system not equalized
  EXPECT_EQ(Phase(), "mnuRunEqual");
  EXPECT_EQ(forms.Caption("lblStatus"), "EQUALIZING SYSTEM- PLEASE WAIT ");
  timers.Advance(1999);
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 0.0f);
  timers.Advance(1);
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 1.0f);
  EXPECT_EQ(forms.statusLog.at(2), "EQUALIZING SYSTEM- PASS # 1");
  EXPECT_EQ(forms.statusLog.at(21), "EQUALIZING SYSTEM- PASS # 20");
  EXPECT_THAT(forms.Caption("lblStatus"), ::testing::StartsWith("EQUALIZATION COMPLETE ,SYSTEM GAIN = "));
  EXPECT_EQ(Phase(), "");
  EXPECT_FALSE(forms.Visible("imgSine"));
  EXPECT_EQ(ctx.state.run.ShockCount, 0.0f);
  timers.Advance(10000);  // the start is not resumed
  EXPECT_TRUE(timers.fired.size() == 1u);
  EXPECT_FALSE(forms.TimerEnabled("tmrTimer1"));
}

TEST_F(ShockSequenceTest, RepetitiveSequenceFiresItsCountEveryPeriodThenEnds) {
  Equalize();
  ctx.Params(kParamRepetitionMode) = 2;
  forms.SetChecked("mnuShockRepRep", true);
  ctx.Params(kParamPulseCount) = 3;
  ctx.Params(kParamRepetitionRate) = 1.5f;
  ctx.state.run.ShockCount = 7;
  StartFullLevelTest(ctx);
  EXPECT_EQ(ctx.state.run.ShockCount, 0.0f);
  timers.Advance(10000);
  EXPECT_THAT(timers.fired, ElementsAre("200:mnuRunStart", "1700:mnuRunStart", "3200:mnuRunStart"));
  EXPECT_EQ(ctx.state.run.ShockCount, 3.0f);
  EXPECT_EQ(Phase(), "");
  EXPECT_FALSE(forms.TimerEnabled("tmrTimer2"));
  EXPECT_EQ(forms.TimerInterval("tmrTimer2"), 1500);
}

TEST_F(ShockSequenceTest, SinglePulsesGoOnCountingFromStartToStart) {
  Equalize();
  for (int start = 1; start <= 3; ++start) {
    StartFullLevelTest(ctx);
    timers.Advance(500);
    EXPECT_EQ(ctx.state.run.ShockCount, static_cast<float>(start));
    EXPECT_EQ(Phase(), "");
  }
  EXPECT_EQ(timers.fired.size(), 3u);
}

TEST_F(ShockSequenceTest, NewStartMidSequenceRestartsTheCountAndTheFirstPulseDelay) {
  Equalize();
  ctx.Params(kParamRepetitionMode) = 2;
  forms.SetChecked("mnuShockRepRep", true);
  ctx.Params(kParamPulseCount) = 3;
  ctx.Params(kParamRepetitionRate) = 1;
  StartFullLevelTest(ctx);
  timers.Advance(1500);
  StartFullLevelTest(ctx);
  timers.Advance(5000);
  EXPECT_THAT(timers.fired, ElementsAre("200:mnuRunStart", "1200:mnuRunStart", "1700:mnuRunStart",
                                        "2700:mnuRunStart", "3700:mnuRunStart"));
}

TEST_F(ShockSequenceTest, PretestPulsesLieTheSetDecibelsBelowTheTestLevel) {
  StartPretest(ctx);
  EXPECT_EQ(Phase(), "mnuRunPretest");
  EXPECT_EQ(forms.Caption("lblStatus"), " PRE-TEST LEVEL SHOCK PULSE ");
  timers.Advance(8000);  // not equalized: the pretest turns into an equalization, not resumed
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 1.0f);
  EXPECT_EQ(Phase(), "");
  StartPretest(ctx);
  timers.Advance(300);
  EXPECT_FLOAT_EQ(ctx.state.run.PulseLevelFactor, static_cast<float>(1.0 / std::exp(0.115 * 6.0)));
  EXPECT_EQ(ctx.state.run.ShockCount, 1.0f);
  EXPECT_TRUE(forms.Checked("mnuViewResponse(0)"));
  EXPECT_FALSE(forms.Checked("mnuViewTest"));
  EXPECT_EQ(Phase(), "");
}

TEST_F(ShockSequenceTest, TransientCaptureFiresOneUncheckedPulseWithoutEqualizingThenShowsTriggered) {
  ctx.Params(kParamControlMode) = 2;
  ctx.Params(kParamRepetitionMode) = 2;
  ctx.Params(kParamPulseCount) = 9;
  ctx.state.run.ManualTriggerFlag = 1;
  ctx.state.pulse.DriveLevel = 4000;  // would fail the open-loop check
  StartFullLevelTest(ctx);
  EXPECT_EQ(forms.Caption("lblStatus"), " TRIGGER ARMED ");
  EXPECT_EQ(forms.TimerInterval("tmrTimer3"), 10);
  EXPECT_EQ(ctx.state.run.ManualTriggerFlag, 0.0f);
  timers.Advance(5000);
  EXPECT_EQ(timers.fired.size(), 1u);
  EXPECT_EQ(forms.Caption("lblStatus"), " TRIGGERED ");
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 0.0f);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ShockSequenceTest, AbortInTheSettlingDelayCancelsTheEqualization) {
  ctx.Params(kParamSettlingDelay) = 2;
  StartEqualization(ctx);
  EXPECT_EQ(forms.Caption("lblStatus"), "EQUALIZING SYSTEM- ACCELEROMETER SETTLING DELAY");
  EXPECT_EQ(forms.TimerInterval("tmrTimer1"), 5000);
  timers.Advance(3000);
  AbortTest(ctx);
  timers.Advance(10000);
  // No pass ran; the status line no longer says an equalization does.
  EXPECT_EQ(forms.statusLog, (std::vector<std::string>{"EQUALIZING SYSTEM- ACCELEROMETER SETTLING DELAY", ""}));
  EXPECT_EQ(ctx.state.run.ShockCount, 0.0f);
  EXPECT_EQ(Phase(), "");
}

// A name question cancelled declines the equalization: the program is left at rest, the names
// as they were and the status line as before, unless that told of a phase that no longer runs.
TEST_F(ShockSequenceTest, ACancelledNameQuestionLeavesTheProgramAtRest) {
  struct Case {
    const char* before;
    const char* after;
  };
  constexpr const char* kResult = "EQUALIZATION COMPLETE ,SYSTEM GAIN = 2.75 G/V-Drive";
  for (const Case c : {Case{kResult, kResult}, Case{" PRE-TEST LEVEL SHOCK PULSE ", ""}}) {
    SCOPED_TRACE(c.before);
    forms.SetCaption("lblStatus", c.before);
    forms.SetChecked("mnuTestAutoExport", true);
    ctx.state.run.ExportFileName = "before.dat";
    StartEqualization(ctx);  // the export's name dialog is cancelled
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
    EXPECT_EQ(forms.Caption("lblStatus"), c.after);
    EXPECT_EQ(Phase(), "");
    EXPECT_FALSE(forms.Visible("imgSine"));
    EXPECT_EQ(ctx.state.run.ExportFileName, "before.dat");
    timers.Advance(10000);
    EXPECT_EQ(ctx.state.run.ShockCount, 0.0f) << "the equalization went on";
    dialogs.fileDialogs.clear();
  }
}

class FinishTestTest : public ShockSequenceTest {
 protected:
  FinishTestTest() {
    ctx.Attach(report);
    for (const char* item : {"mnuTestAutoPrint", "mnuTestAutoSave", "mnuTestAutoExport"}) forms.SetChecked(item, true);
    ctx.state.run.ReportFileName = "shock.bmp";
    ctx.state.run.ExportFileName = "shock.dat";
    forms.SetTimerEnabled("tmrTimer2", true);
  }
  testing::RecordingShockReport report;
};

TEST_F(FinishTestTest, PrintsSavesAndExportsByTheNamesAskedAtTheStart) {
  FinishTest(ctx);
  EXPECT_EQ(report.prints, 1);
  EXPECT_EQ(forms.savedPictures, std::vector<std::string>{"shock.bmp"});
  EXPECT_EQ(report.exports, 1);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(forms.TimerEnabled("tmrTimer2"));
  EXPECT_EQ(Phase(), "");
}

TEST_F(FinishTestTest, UnusableNamesAreAskedNowAndSkippedWithOneBoxWhenStillUnusable) {
  ctx.state.run.ReportFileName = "";
  ctx.state.run.ExportFileName = "QorDataC.*";
  dialogs.QueueFileName("later.bmp");  // the report's name, asked now
  dialogs.QueueFileName("QorDataC.*"); // the export's: the pattern again
  dialogs.QueueAnswer(Answer::No);     // "... not chosen an extension ...": No
  FinishTest(ctx);
  EXPECT_EQ(forms.savedPictures, std::vector<std::string>{"later.bmp"});
  EXPECT_EQ(report.exports, 0);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, "The test data were not exported: no usable file name was chosen.");
  EXPECT_EQ(std::system("ls QorDataC* > /dev/null 2>&1") == 0, false);  // nothing created
}

TEST_F(FinishTestTest, AFailingPictureIsOfferedTheDialogAndTheExportIsStillReached) {
  forms.saveError = kErrPathFileAccess;
  FinishTest(ctx);  // the dialog offered again is cancelled
  EXPECT_EQ(forms.savedPictures.size(), 1u);
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0].title, " Qor-8 Auto-Save Report");
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].title, "Error # 75 Occured");
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
  EXPECT_EQ(dialogs.messages[1].text, "The report picture was not saved: no usable file name was chosen.");
  EXPECT_EQ(report.exports, 1);
}

// On the card, the words a pulse latched are taken off when no phase will end to do it: after
// a pulse fired by a key while idle, and before a new equalization asks its names.
class ShockSequenceOnCardTest : public testing::ShockEngineTest {
 protected:
  void SetUp() override {
    UseSim(scenario);
    StartProgram(ctx);
    dialogs.messages.clear();
    EqualizeSystem(ctx);
    ASSERT_EQ(ctx.state.run.EqualizedFlag, 1.0f);
    // A repetitive sequence of five: a pulse alone does not end it.
    forms.SetChecked("mnuShockRepRep", true);
    ctx.Params(kParamRepetitionMode) = 2;
    ctx.Params(kParamPulseCount) = 5;
  }
  // The drive words latched on card 0 since `from` words.
  std::vector<std::string> DriveWordsSince(std::size_t from) const {
    std::vector<std::string> words;
    for (const std::string& line : SimLog()) {
      if (line.rfind("REG24 0 ", 0) == 0) words.push_back(line.substr(8));
    }
    return {words.begin() + static_cast<std::ptrdiff_t>(std::min(from, words.size())), words.end()};
  }
  // Pulses fired on card 0: its output triggers.
  int Triggers() const {
    const auto log = SimLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& line) {
      return line.rfind("daqDacWaveSoftTrig 0 ", 0) == 0;
    }));
  }
  testing::SimScenario scenario{.cards = 1};
  testing::ShockTimers timers{ctx, forms};
};

TEST_F(ShockSequenceOnCardTest, PulseFromAKeyWhileIdleLeavesTheDriveOff) {
  const std::size_t before = DriveWordsSince(0).size();
  for (const char key : {'P', 'S'}) {
    const std::size_t from = DriveWordsSince(0).size();
    if (key == 'P') RunPretestPulse(ctx);
    if (key == 'S') RunTestPulse(ctx);
    const auto words = DriveWordsSince(from);
    ASSERT_GE(words.size(), 2u) << key;
    EXPECT_NE(words.front(), "0 0") << key;
    EXPECT_EQ(words.back(), "0 0") << key;
  }
  EXPECT_GT(DriveWordsSince(before).size(), 0u);
}

TEST_F(ShockSequenceOnCardTest, NewEqualizationMidRunAsksItsNamesWithTheDriveOff) {
  forms.SetChecked("mnuTestAutoSave", true);
  StartFullLevelTest(ctx);
  timers.Advance(200);
  ASSERT_EQ(ctx.state.run.ShockCount, 1.0f);
  ASSERT_NE(DriveWordsSince(0).back(), "0 0");
  dialogs.QueueFileName("QorTestC.002");
  StartEqualization(ctx);
  EXPECT_EQ(DriveWordsSince(0).back(), "0 0");
  EXPECT_EQ(ctx.state.run.ReportFileName, "QorTestC.002");
}

// While a box or dialog is open (the operator's Title prompt, say) the timers go on firing but
// no pulse fires: the repetition and the settling delay's end wait for the box to close.
TEST_F(ShockSequenceOnCardTest, NoPulseFiresWhileABoxIsOpenAndTheSequenceGoesOnAfterIt) {
  ctx.Params(kParamRepetitionRate) = 1;
  StartFullLevelTest(ctx);
  timers.Advance(200);
  ASSERT_EQ(ctx.state.run.ShockCount, 1.0f);
  int triggers = Triggers();
  dialogs.holdBoxOpen = true;
  timers.Advance(10000);
  RunTestPulse(ctx);
  RunPretestPulse(ctx);
  EqualizeSystem(ctx);
  EXPECT_EQ(Triggers(), triggers);
  EXPECT_EQ(ctx.state.run.ShockCount, 1.0f);
  EXPECT_TRUE(forms.Checked("mnuRunStart"));
  dialogs.holdBoxOpen = false;
  timers.Advance(10000);
  EXPECT_GT(Triggers(), triggers);
  EXPECT_EQ(ctx.state.run.ShockCount, 5.0f);

  StartEqualization(ctx);
  triggers = Triggers();
  dialogs.holdBoxOpen = true;
  timers.Advance(10000);
  EXPECT_EQ(Triggers(), triggers);
  EXPECT_TRUE(forms.TimerEnabled("tmrTimer1"));
  dialogs.holdBoxOpen = false;
  timers.Advance(5000);
  EXPECT_EQ(Triggers(), triggers + 20);
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 1.0f);
}

// What the operator or the equipment gives between two equalization passes (the events the window
// runs there), after the first pass: a stop ends the passes before the next pulse with the drive
// at 0; a start is ignored and the equalization goes on to its 20 passes.
struct BetweenPasses {
  const char* name;
  void (*give)(ShockContext& ctx);
  bool stops;
};

const BetweenPasses kBetweenPasses[] = {
    {"AbortKey", [](ShockContext& c) { HandleKeyCommand(c, 'A'); }, true},
    {"AbortInput", [](ShockContext&) { testing::SetSimulatedPortC(0xFD); }, true},
    {"SetUpChange", ApplyProfile, true},
    {"Starts",
     [](ShockContext& c) {
       StartEqualization(c);
       StartPretest(c);
       StartFullLevelTest(c);
       for (const char key : {'E', 'P', 'S'}) HandleKeyCommand(c, key);
     },
     false},
};

class EqualizationStopTest : public ShockSequenceOnCardTest,
                             public ::testing::WithParamInterface<BetweenPasses> {
 protected:
  void TearDown() override { testing::SetSimulatedPortC(0xFF); }
};

TEST_P(EqualizationStopTest, AStopActsBeforeTheNextPassAndAStartIsIgnored) {
  const BetweenPasses& c = GetParam();
  ctx.Params(kParamRemoteInputs) = 1;
  ctx.state.run.EqualizedFlag = 0;
  const int before = Triggers(), runsBefore = forms.Calls("TakePendingStops");
  int given = 0;
  forms.betweenPulses = [&] {
    if (given++ == 0) c.give(ctx);
  };
  StartEqualization(ctx);
  timers.Advance(5000);
  forms.betweenPulses = nullptr;
  if (c.stops) {
    EXPECT_EQ(Triggers(), before + 1) << "pulses fired after the stop";
    EXPECT_EQ(DriveWordsSince(0).back(), "0 0");
    EXPECT_EQ(ctx.state.run.EqualizedFlag, 0.0f);
  } else {
    EXPECT_EQ(Triggers(), before + 20);
    EXPECT_EQ(ctx.state.run.EqualizedFlag, 1.0f);
    EXPECT_EQ(ctx.state.run.ShockCount, 0.0f) << "a start fired a pulse";
    EXPECT_FALSE(forms.TimerEnabled("tmrTimer1")) << "a start's settling delay stands";
    EXPECT_FALSE(forms.TimerEnabled("tmrTimer2")) << "a start's sequence stands";
  }
  for (const std::string_view item : kRunItems) EXPECT_FALSE(forms.Checked(item)) << item;
  EXPECT_EQ(forms.Calls("TakePendingStops") - runsBefore, c.stops ? 1 : 19);
}

INSTANTIATE_TEST_SUITE_P(Given, EqualizationStopTest, ::testing::ValuesIn(kBetweenPasses), testing::CaseName());

// A stop given while a pulse's block is awaited on the card (the events the window runs there, or
// the abort input read there; a set-up change there stops as well, its word 0 as outside a
// pulse), in a pretest and at full level: it acts at once, with the drive's 0, the block is not
// read, no word and no second pulse follow, and no failure box is shown.
class PulseBlockStopTest : public ShockSequenceOnCardTest,
                           public ::testing::WithParamInterface<BetweenPasses> {
 protected:
  void TearDown() override {
    HoldBlocks(false);
    testing::SetSimulatedPortC(0xFF);
  }
};

TEST_P(PulseBlockStopTest, AStopWhileThePulseIsAwaitedActsBeforeTheReadAndNoWordFollows) {
  const BetweenPasses& c = GetParam();
  ctx.Params(kParamRemoteInputs) = 1;
  for (void (*start)(ShockContext&) : {StartPretest, StartFullLevelTest}) {
    testing::SetSimulatedPortC(0xFF);  // the abort input let go after the last stop
    ctx.state.run.EqualizedFlag = 1;   // as the set-up change left it: the next start fires its pulse
    const int before = Triggers();
    const std::size_t from = SimLog().size();
    const std::size_t boxes = dialogs.messages.size();
    HoldBlocks(true);
    int given = 0;
    forms.betweenPulses = [&] {
      if (given++ > 0) return;
      c.give(ctx);
      HoldBlocks(false);  // the block comes in after the stop
    };
    start(ctx);
    timers.Advance(2000);
    forms.betweenPulses = nullptr;
    ASSERT_EQ(given, 1) << "no events ran while the block was awaited";
    testing::ExpectStopBeforeTheBlock(SimLog(), from);
    EXPECT_EQ(Triggers(), before + 1) << "pulses fired after the stop";
    EXPECT_EQ(dialogs.messages.size(), boxes);
    for (const std::string_view item : kRunItems) EXPECT_FALSE(forms.Checked(item)) << item;
  }
}

INSTANTIATE_TEST_SUITE_P(Given, PulseBlockStopTest,
                         ::testing::Values(kBetweenPasses[0], kBetweenPasses[1], kBetweenPasses[2]),
                         testing::CaseName());

// A test level taken between two equalization passes (the Pulse Amplitude prompt answered there)
// is the next pretest's and full-level pulse's: the passes keep asking for the equalization level.
// The panel refreshed there counts no shock.
class LevelTakenInARunTest : public ShockSequenceOnCardTest {
 protected:
  // The amplitude prompt's effect: the level x `factor` taken and shown.
  void TakeLevelTimes(float factor) {
    ctx.Params(kParamAmplitude) *= factor;
    ShowTestLevel(ctx);
  }
};

TEST_F(LevelTakenInARunTest, TheEqualizationKeepsItsLevelAndCountsNoShock) {
  const std::size_t start = DriveWordsSince(0).size();
  StartEqualization(ctx);
  timers.Advance(5000);
  const std::vector<std::string> unchanged = DriveWordsSince(start);
  const float gain = ctx.Params(kParamSystemGain);
  const std::size_t from = DriveWordsSince(0).size();
  int given = 0;
  forms.betweenPulses = [&] {
    EXPECT_EQ(ctx.state.run.ShockCount, 0.0f) << "between passes " << given;
    if (given++ == 2) TakeLevelTimes(3);
  };
  StartEqualization(ctx);
  timers.Advance(5000);
  forms.betweenPulses = nullptr;
  ASSERT_GT(given, 2);
  // The rig's noise moves a word by a count or two; a pass at three times the level by 200%.
  const std::vector<std::string> changed = DriveWordsSince(from);
  ASSERT_EQ(changed.size(), unchanged.size());
  for (std::size_t i = 0; i < changed.size(); ++i) {
    EXPECT_NEAR(std::stod(changed[i]), std::stod(unchanged[i]), 3.0) << "word " << i;
  }
  EXPECT_NEAR(ctx.Params(kParamSystemGain) / gain, 1.0, 0.02);
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 1.0f);
}

// A start from outside (the remote start input, pressed and released between two passes) is kept
// while the passes run, as behind a box, and runs at the first poll after them; a stop given
// before that poll withdraws it.
TEST_F(ShockSequenceOnCardTest, AnOutsideStartBetweenPassesRunsAfterThemUnlessAStopCame) {
  ctx.Params(kParamRemoteInputs) = 1;
  for (const bool stop : {false, true}) {
    ctx.state.run.EqualizedFlag = 0;
    const int before = Triggers();
    int given = 0;
    forms.betweenPulses = [&] {
      if (given++ != 0) return;
      testing::SetSimulatedPortC(0xFB);  // the start input pressed
      PollRemoteInputs(ctx);
      testing::SetSimulatedPortC(0xFF);
      PollRemoteInputs(ctx);
    };
    StartEqualization(ctx);
    timers.Advance(5000);
    forms.betweenPulses = nullptr;
    EXPECT_EQ(Triggers(), before + 20) << stop;
    EXPECT_EQ(ctx.state.run.EqualizedFlag, 1.0f) << stop;
    EXPECT_FALSE(forms.Checked("mnuRunStart")) << stop;
    if (stop) HandleKeyCommand(ctx, 'A');
    PollRemoteInputs(ctx);
    EXPECT_EQ(forms.Checked("mnuRunStart"), !stop) << stop;
    HandleKeyCommand(ctx, 'A');
  }
}

// A stop given behind a box that stands while the passes wait (a help box opened between two
// passes): the window takes a stop behind a box only while a test runs, which its run lamp shows.
// Each way to stop ends the passes before the next pulse with the drive at 0, whether a key or the
// settling delay started them.
struct StopBehindBox {
  const char* name;
  void (*stop)(ShockContext& ctx);
  bool byKey;
};

const StopBehindBox kStopsBehindBox[] = {
    {"AbortKeyAfterKeyStart", [](ShockContext& c) { HandleKeyCommand(c, 'A'); }, true},
    {"StopSignAfterKeyStart", AbortTest, true},  // the stop sign's and Test Run > Abort's command
    {"AbortKeyAfterDelay", [](ShockContext& c) { HandleKeyCommand(c, 'A'); }, false},
    {"StopSignAfterDelay", AbortTest, false},
};

class EqualizationStopBehindBoxTest : public ShockSequenceOnCardTest,
                                      public ::testing::WithParamInterface<StopBehindBox> {};

TEST_P(EqualizationStopBehindBoxTest, AStopBehindABoxEndsThePasses) {
  const StopBehindBox& c = GetParam();
  ctx.state.run.EqualizedFlag = 0;
  forms.SetVisible("imgSine", false);  // at rest: no run lamp
  const int before = Triggers();
  int boxes = 0;
  dialogs.onMessage = [&](const ShownMessageBox&) {
    if (forms.Visible("imgSine")) c.stop(ctx);
  };
  forms.betweenPulses = [&] {
    if (boxes++ == 0) dialogs.MessageBox("About", "About", Buttons::Ok, Icon::None);
  };
  if (c.byKey) {
    HandleKeyCommand(ctx, 'E');
  } else {
    StartEqualization(ctx);
    timers.Advance(5000);
  }
  forms.betweenPulses = nullptr;
  dialogs.onMessage = nullptr;
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(Triggers(), before + 1) << "pulses fired after the stop";
  EXPECT_EQ(DriveWordsSince(0).back(), "0 0");
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 0.0f);
  EXPECT_FALSE(forms.Visible("imgSine"));
}

INSTANTIATE_TEST_SUITE_P(Given, EqualizationStopBehindBoxTest, ::testing::ValuesIn(kStopsBehindBox),
                         testing::CaseName());

// An equalization on a rig whose channel 1 reads nothing (its gain a millionth from the start), at
// the least, default and greatest values the prompts take for what sets the passes' drive: the
// equalization level, the Low Gain Trip Point and Max. Drive Level. Every one ends in the open-loop
// abort with the drive at 0 before its passes run out, never equalized: at a trip point above the
// word the passes can reach, once the drive can climb no further.
struct DeadChannelSetting {
  const char* name;
  float equalizationLevel, lowGainTrip, maxDriveVolts;
};

class DeadChannelEqualizationTest : public testing::ShockEngineTest,
                                    public ::testing::WithParamInterface<DeadChannelSetting> {
 protected:
  void SetUp() override {
    setenv("DAQX_SIM_GAIN_STEP", "0:0.000001", 1);
    UseSim({.cards = 1});
    unsetenv("DAQX_SIM_GAIN_STEP");
    StartProgram(ctx);
    dialogs.messages.clear();
  }
  int Triggers() const {
    const auto log = SimLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& line) {
      return line.rfind("daqDacWaveSoftTrig 0 ", 0) == 0;
    }));
  }
  testing::ShockTimers timers{ctx, forms};
};

TEST_P(DeadChannelEqualizationTest, TheOpenLoopAbortEndsThePassesWithTheDriveAtZero) {
  const DeadChannelSetting& c = GetParam();
  ctx.Params(kParamEqualizationLevel) = c.equalizationLevel;
  ctx.Params(kParamLowGainTrip) = c.lowGainTrip;
  ctx.Params(kParamMaxDriveVolts) = c.maxDriveVolts;
  const int before = Triggers();
  StartEqualization(ctx);
  timers.Advance(5000);
  ASSERT_FALSE(dialogs.messages.empty()) << "no abort";
  EXPECT_EQ(dialogs.messages.back().text, " OPEN LOOP");
  EXPECT_LT(Triggers() - before, 20) << "the passes ran out";
  std::string lastWord;
  for (const std::string& line : SimLog()) {
    if (line.rfind("REG24 0 ", 0) == 0) lastWord = line.substr(8);
  }
  EXPECT_EQ(lastWord, "0 0");
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, DeadChannelEqualizationTest,
    ::testing::Values(DeadChannelSetting{"Defaults", 3, 20, 4}, DeadChannelSetting{"LeastLevel", 0.5f, 20, 4},
                      DeadChannelSetting{"GreatestLevel", 10, 20, 4}, DeadChannelSetting{"LeastTrip", 3, 1.01f, 4},
                      DeadChannelSetting{"GreatestTrip", 3, 1.0e6f, 4},
                      DeadChannelSetting{"LeastLevelHighTrip", 0.5f, 30, 4},
                      DeadChannelSetting{"LeastMaxDrive", 3, 20, 0.05f},
                      DeadChannelSetting{"GreatestMaxDrive", 3, 20, 10},
                      DeadChannelSetting{"GreatestTripAndMaxDrive", 10, 1.0e6f, 10}),
    testing::CaseName());

// The remote inputs' read fails at the first poll of the sequence (the launch's read and the
// start's come before it).
class ShockFailureBoxTest : public ShockSequenceOnCardTest {
 protected:
  ShockFailureBoxTest() { scenario.fail = "daqIORead:7:3"; }
};

// A failure's box comes with the drive off and the sequence stopped: the repetition timer
// firing behind it fires nothing, and after it only the operator's start fires again.
TEST_F(ShockFailureBoxTest, TheBoxComesWithTheDriveOffAndTheSequenceStopped) {
  ctx.Params(kParamRemoteInputs) = 1;
  StartFullLevelTest(ctx);
  timers.Advance(200);
  ASSERT_EQ(ctx.state.run.ShockCount, 1.0f);
  ASSERT_NE(DriveWordsSince(0).back(), "0 0");
  std::string wordAtBox;
  int firedBehind = -1;
  dialogs.onMessage = [&](const ShownMessageBox&) {
    wordAtBox = DriveWordsSince(0).back();
    const int before = Triggers();
    timers.Advance(5000);
    firedBehind = Triggers() - before;
  };
  PollTick(ctx);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error!");
  EXPECT_EQ(wordAtBox, "0 0");
  EXPECT_EQ(firedBehind, 0);
  EXPECT_FALSE(forms.Checked("mnuRunStart"));
  EXPECT_FALSE(forms.TimerEnabled("tmrTimer2"));
  const int triggers = Triggers();
  timers.Advance(5000);
  PollTick(ctx);
  EXPECT_EQ(Triggers(), triggers);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  StartFullLevelTest(ctx);
  timers.Advance(200);
  EXPECT_EQ(Triggers(), triggers + 1);
}

// A driver routine failing at one call of a pulse, or from it on: that pulse measures nothing,
// so it gives no verdict and no servo step and ends its phase behind one box naming the
// failure, with the drive already off; nothing fires after it until the operator starts
// again. The start-up and the fixture's equalization made 21 pulses, and each routine below
// runs once a pulse, so its call 21 + n belongs to the phase's pulse n.
struct PulseFailureCase {
  const char* name;
  const char* routine;
  int pulse;     // the phase's pulse whose call fails first
  bool forGood;  // and every call after it
  char phase;    // 'S' full level, 'P' pretest, 'E' equalization
  int fired;     // pulses triggered in the phase, the failing one included
};

class ShockPulseFailureTest : public ShockSequenceOnCardTest,
                              public ::testing::WithParamInterface<PulseFailureCase> {
 protected:
  ShockPulseFailureTest() {
    const PulseFailureCase& c = GetParam();
    const int first = 21 + c.pulse;
    std::string fail;
    for (int call = first; call <= (c.forGood ? first + 40 : first); ++call) {
      fail += (fail.empty() ? "" : ",") + std::string(c.routine) + ":7:" + std::to_string(call);
    }
    scenario.fail = fail;
  }
};

TEST_P(ShockPulseFailureTest, TheFailedPulseEndsItsPhaseBehindOneBoxWithTheDriveOff) {
  const PulseFailureCase& c = GetParam();
  ctx.Params(kParamRepetitionRate) = 1;
  std::string wordAtBox;
  std::size_t wordsAtBox = 0;
  float gainAtBox = 0;
  dialogs.onMessage = [&](const ShownMessageBox&) {
    const auto words = DriveWordsSince(0);
    wordAtBox = words.back();
    wordsAtBox = words.size();
    gainAtBox = ctx.Params(kParamSystemGain);
  };
  const int triggers = Triggers();
  if (c.phase == 'S') StartFullLevelTest(ctx);
  if (c.phase == 'P') StartPretest(ctx);
  if (c.phase == 'E') StartEqualization(ctx);
  timers.Advance(30000);
  ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.messages.back().text;
  EXPECT_EQ(dialogs.messages[0].title, "Error!");
  EXPECT_EQ(dialogs.messages[0].text.rfind("DaqX Error : 7", 0), 0u) << dialogs.messages[0].text;
  EXPECT_EQ(wordAtBox, "0 0");
  for (const std::string& word : DriveWordsSince(wordsAtBox)) EXPECT_EQ(word, "0 0") << "driven after the box";
  EXPECT_EQ(Triggers() - triggers, c.fired);
  for (const auto item : kRunItems) EXPECT_FALSE(forms.Checked(item)) << item;
  EXPECT_FALSE(forms.TimerEnabled("tmrTimer2"));
  EXPECT_EQ(ctx.state.run.ShockCount, 0.0f);
  EXPECT_EQ(ctx.state.run.AbortCode, 0.0f) << ctx.state.run.AbortReason;  // no verdict on a driver fault
  EXPECT_EQ(ctx.Params(kParamSystemGain), gainAtBox);  // nothing moved it on the failed pulse
  if (c.phase != 'E') {
    EXPECT_EQ(ctx.state.run.EqualizedFlag, 1.0f);
    return;
  }
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 0.0f);
  // The pass that failed was shown; once stopped, the status line no longer says one runs.
  ASSERT_GE(forms.statusLog.size(), 2u);
  EXPECT_EQ(forms.statusLog[forms.statusLog.size() - 2], "EQUALIZING SYSTEM- PASS # " + std::to_string(c.pulse));
  EXPECT_EQ(forms.Caption("lblStatus"), "");
  if (c.pulse == 1) {
    EXPECT_EQ(gainAtBox, 1.0f);  // as every equalization starts
  }
}

INSTANTIATE_TEST_SUITE_P(
    Routines, ShockPulseFailureTest,
    ::testing::Values(PulseFailureCase{"ReadFailsForGood", "daqAdcTransferBufData", 3, true, 'S', 3},
                      PulseFailureCase{"StatusFailsForGood", "daqAdcTransferGetStat", 3, true, 'S', 3},
                      PulseFailureCase{"InputTriggerFailsForGood", "daqAdcSoftTrig", 3, true, 'S', 3},
                      PulseFailureCase{"SetUpFailsOnce", "daqAdcSetScan", 3, false, 'S', 2},
                      PulseFailureCase{"PretestReadFailsOnce", "daqAdcTransferBufData", 2, false, 'P', 2},
                      PulseFailureCase{"EqualizationReadsFailForGood", "daqAdcTransferBufData", 1, true, 'E', 1},
                      PulseFailureCase{"EqualizationStatusFailsOnce", "daqAdcTransferGetStat", 5, false, 'E', 5},
                      PulseFailureCase{"EqualizationArmFailsOnce", "daqAdcArm", 3, false, 'E', 2},
                      PulseFailureCase{"EqualizationDisarmFailsOnce", "daqAdcDisarm", 3, false, 'E', 3}),
    testing::CaseName());

TEST_F(ShockSequenceTest, TicksDoNothingWhileTheStartUpRuns) {
  Equalize();
  StartFullLevelTest(ctx);
  ctx.state.busy.Startup = true;
  RepetitionTick(ctx);
  SettlingTick(ctx);
  EXPECT_EQ(ctx.state.run.ShockCount, 0.0f);
  ctx.state.busy.Startup = false;
  RepetitionTick(ctx);
  EXPECT_EQ(ctx.state.run.ShockCount, 1.0f);
}

TEST_F(ShockSequenceTest, ManualModeFiresWithoutEqualizationAtItsOwnLevelUnchecked) {
  ctx.Params(kParamControlMode) = 1;
  ctx.state.run.ManualLevel = 5;
  StartFullLevelTest(ctx);
  timers.Advance(300);
  EXPECT_EQ(timers.fired.size(), 1u);
  EXPECT_EQ(ctx.state.run.ShockCount, 1.0f);
  EXPECT_EQ(ctx.state.pulse.DriveLevel, 500.0);
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 0.0f);
  EXPECT_TRUE(dialogs.messages.empty());
}

// A display that drew a channel view and left its peaks: 77 g.
class ChannelViewDisplay : public ShockDisplay {
 public:
  explicit ChannelViewDisplay(ShockContext& ctx) : ctx_(ctx), levels_(ctx) {}
  void RefreshPlot() override {
    levels_.RefreshPlot();
    ctx_.state.peaks.Response = PeakSet{77, 0, 0};
  }
  void UpdateStatusPanel() override {}
  bool DrewChannelView() const override { return true; }

 private:
  ShockContext& ctx_;
  PlotStandIn levels_;
};

TEST_F(ShockSequenceTest, ChecksReadTheDrawnPeaksOrChannelOnesWhenNoChannelWasDrawn) {
  Equalize();
  RunTestPulse(ctx);  // nothing drawn: channel 1's peaks, inside the band
  EXPECT_NEAR(ctx.state.peaks.Response.Accel, 15.0f, 1.5f);
  EXPECT_TRUE(dialogs.messages.empty());
  ChannelViewDisplay drawn(ctx);
  ctx.Attach(drawn);
  RunTestPulse(ctx);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, " OVER-TEST ");
}

// Manual pulses in the middle of an Automatic sequence, in demo mode: the gain follows what they
// measured (the rig answers the word, whatever set it), so the first Automatic pulse after them
// fires near the word that reached the test level before, and nothing aborts.
struct ManualStretchCase {
  const char* name;
  float manualLevel, maxVolts;
  double heldWord;  // the word of the Manual pulses
};

class ShockManualStretchTest : public ShockSequenceTest, public ::testing::WithParamInterface<ManualStretchCase> {};

TEST_P(ShockManualStretchTest, TheGainDoesNotWindUpInManual) {
  const ManualStretchCase& c = GetParam();
  Equalize();
  ctx.Params(kParamRepetitionMode) = 2;
  forms.SetChecked("mnuShockRepRep", true);
  ctx.Params(kParamPulseCount) = 200;
  StartFullLevelTest(ctx);
  RunTestPulse(ctx);
  RunTestPulse(ctx);
  const double reached = ctx.state.pulse.DriveLevel;
  ASSERT_GT(reached, 100);

  ctx.Params(kParamControlMode) = 1;
  ctx.state.run.ManualLevel = c.manualLevel;
  ctx.Params(kParamMaxDriveVolts) = c.maxVolts;
  for (int n = 0; n < 20; ++n) {
    RunTestPulse(ctx);
    EXPECT_EQ(ctx.state.pulse.DriveLevel, c.heldWord);
  }
  ctx.Params(kParamControlMode) = 0;
  ctx.Params(kParamMaxDriveVolts) = 4;
  RunTestPulse(ctx);
  EXPECT_NEAR(ctx.state.pulse.DriveLevel, reached, 0.15 * reached);
  for (const auto& m : dialogs.messages) ADD_FAILURE() << m.text;
}

INSTANTIATE_TEST_SUITE_P(Demo, ShockManualStretchTest,
                         ::testing::Values(ManualStretchCase{"BelowTheTestLevel", 1, 4, 100},
                                           ManualStretchCase{"AboveTheTestLevel", 3, 4, 300},
                                           // the demo rig answers 100, Max. Drive Level holds the word at 80
                                           ManualStretchCase{"AboveMaxDriveLevel", 1, 0.2f, 80}),
                         testing::CaseName());

TEST(RepetitionIntervalTest, PeriodIsHeldWithinATenthOfASecondAndNineHundredNinetyNineSeconds) {
  EXPECT_EQ(RepetitionIntervalMs(1.5f), 1500);
  EXPECT_EQ(RepetitionIntervalMs(0.0f), 100);
  EXPECT_EQ(RepetitionIntervalMs(-3.0f), 100);
  EXPECT_EQ(RepetitionIntervalMs(999.0f), 999000);
  EXPECT_EQ(RepetitionIntervalMs(1e9f), 999000);
  EXPECT_EQ(RepetitionIntervalMs(std::numeric_limits<float>::quiet_NaN()), 1000);
}

}  // namespace
}  // namespace qor8
