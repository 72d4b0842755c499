// Qor8Jov end to end: a short swept test with a dwell, started through the mailbox and the RUN
// button, run by the pass scheduler to its end; the report picture, the export (read by the
// independent record parser), the mailbox after each step and, on the simulated card, the
// oscillator's frequency words and the amplitude word. The same test held in mid-sweep and its
// profile updated runs on to the real end of its sweep.

#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "sine/engine/sine_settings.h"
#include "sine/ui/profile_editor.h"
#include "tests/sine_program_fixture.h"

namespace qor8 {
namespace {

constexpr float kLowerHz = 20, kUpperHz = 160;  // three octaves
constexpr float kOctavesPerMinute = 12;         // 15 s each way
constexpr float kDwellHz = 140, kDwellSeconds = 2;
constexpr int kMostPasses = 600;
constexpr std::size_t kExportLines = 1238;

struct Sweep {
  float lowerHz = kLowerHz, upperHz = kUpperHz, octavesPerMinute = kOctavesPerMinute;
  float dwellHz = kDwellHz;  // 0: none
};

class SineEndToEndTest : public testing::SineProgramTest {
 protected:
  // One sweep up and down, logarithmic, with the mailbox polled, Auto Save Report and Auto
  // Export Data on and one dwell point.
  void WriteSweptProfile(const Sweep& sweep = {}) {
    WriteDefaultProfile([&sweep](SineContext& ctx) {
      ctx.Params(kSineLowerLimit) = sweep.lowerHz;
      ctx.Params(kSineUpperLimit) = sweep.upperHz;
      ctx.Params(3) = 1;
      ctx.Params(4) = sweep.octavesPerMinute;
      ctx.Params(5) = 1;
      ctx.Params(kSineSoftwareRemote) = 1;
      ctx.Params(34) = 1;
      ctx.Params(60) = 1;
      ctx.state.profile.BreakpointFreq(101) = sweep.dwellHz;
      ctx.state.profile.BreakpointKind(101) = kDwellSeconds;
    });
  }

  // Servo On through the mailbox (naming the report picture and the export), Sweep Run by the
  // RUN button, then passes to the end. Returns the passes the sweep ran.
  int RunSweptTest() {
    Launch();
    SineContext& ctx = Ctx();
    EXPECT_EQ(ctx.Params(kSineUpperLimit), kUpperHz);
    EXPECT_EQ(ctx.state.run.Frequency, kLowerHz);
    EXPECT_TRUE(Frm().Checked("mnuTestAutoExport"));

    dialogs.QueueFileName("QorTestS.001");
    dialogs.QueueFileName("QorDataS.001");
    PostMailbox("1");
    Pass();
    EXPECT_EQ(ctx.state.run.ServoRunning, 1.0f);
    EXPECT_TRUE(Frm().Checked("mnuRunServoOn"));
    // The poll read back the servo's state code and left the cleared record.
    EXPECT_EQ(ctx.state.remote.RemoteCommandValue, 1.0f);
    const ParsedRecords cleared = Mailbox();
    EXPECT_EQ(cleared.records.size(), 6u);
    EXPECT_EQ(cleared.records.front().front(), "0");

    Frm().findChild<QPushButton*>("cmdRun")->click();
    EXPECT_EQ(ctx.state.run.SweepRunning, 1.0f);
    EXPECT_EQ(Mailbox().records, (std::vector<std::vector<std::string>>{{"3"}}));  // the run-state code
    int passes = 0;
    int dwellPasses = 0;
    while (ctx.state.run.TestInProgress == 1.0f && passes < kMostPasses) {
      Pass();
      ++passes;
      if (ctx.state.run.DwellActive == 1.0f) ++dwellPasses;
      EXPECT_GE(ctx.state.run.Frequency, kLowerHz);
      EXPECT_LE(ctx.state.run.Frequency, kUpperHz);
      if (passes == 1) {
        EXPECT_EQ(Mailbox().records.size(), 6u) << "the run-state code was read back";
      }
    }
    EXPECT_LT(passes, kMostPasses) << "the test never finished";
    // Up and down, two dwells: 34 s at 10 passes a second, a little more as the sweep starts
    // from the card's estimate of 20 passes a second until 2 s of sweeping are measured.
    EXPECT_GE(passes, 340);
    EXPECT_LE(passes, 365);
    EXPECT_NEAR(dwellPasses, 2 * kDwellSeconds * 10, 3);
    return passes;
  }

  // Servo On through the mailbox, naming the report picture and the export.
  void ServoOnNaming(const char* picture, const char* data) {
    dialogs.QueueFileName(picture);
    dialogs.QueueFileName(data);
    PostMailbox("1");
    Pass();
    ASSERT_EQ(Ctx().state.run.ServoRunning, 1.0f);
  }

  // Servo On through the mailbox (naming the picture and the export), then Sweep Run by the RUN
  // button.
  void ServoOnAndRun(const char* picture = "QorTestS.001", const char* data = "QorDataS.001") {
    ServoOnNaming(picture, data);
    Frm().findChild<QPushButton*>("cmdRun")->click();
  }

  // Passes until the sweep comes to `hz` (within `within`), on its way up or after the top.
  void SweepTo(float hz, float within, bool afterTheTop) {
    bool topReached = false;
    for (int pass = 0; pass < kMostPasses; ++pass) {
      Pass();
      topReached = topReached || Ctx().state.run.Frequency >= Ctx().Params(kSineUpperLimit);
      if (topReached == afterTheTop && std::fabs(Ctx().state.run.Frequency - hz) <= within) break;
    }
    ASSERT_NEAR(Ctx().state.run.Frequency, hz, within);
  }

  // What the passes of a test to its end saw.
  struct RunToEnd {
    int passes = 0;
    int turnsAtTheTop = 0;
    float highestHz = 0;
    float lastHz = 0;  // the frequency before the last pass
  };
  RunToEnd PassesToTheEnd(int most) {
    RunToEnd seen;
    SineRun& run = Ctx().state.run;
    float direction = run.SweepDirection;
    while (run.TestInProgress == 1.0f && seen.passes < most) {
      seen.lastHz = run.Frequency;
      Pass();
      ++seen.passes;
      if (direction == 2 && run.SweepDirection == 1) ++seen.turnsAtTheTop;
      direction = run.SweepDirection;
      seen.highestHz = std::max(seen.highestHz, run.Frequency);
    }
    EXPECT_EQ(run.TestInProgress, 0.0f) << "the test never ended";
    return seen;
  }

  void ExpectFinished() {
    SineContext& ctx = Ctx();
    EXPECT_EQ(ctx.state.run.ServoRunning, 0.0f);
    EXPECT_EQ(ctx.state.run.SweepRunning, 0.0f);
    EXPECT_EQ(ctx.state.run.Frequency, kLowerHz);
    EXPECT_TRUE(Frm().Checked("mnuRunServoOff"));
    EXPECT_TRUE(Frm().Checked("mnuRunHold"));
    // The abort's code 2 was read back by the same pass's poll, which cleared the mailbox.
    EXPECT_EQ(ctx.state.remote.RemoteCommandValue, 2.0f);
    EXPECT_EQ(Mailbox().records.size(), 6u);
    EXPECT_EQ(ReadFile("QorTestS.001").substr(0, 2), "BM");

    const ParsedRecords data = ParseRecords(ReadFile("QorDataS.001"));
    ASSERT_EQ(data.records.size(), kExportLines);
    EXPECT_FALSE(data.lastLineUnended || data.bareLineFeed || data.unbalancedQuote);
    // The response history: frequency (item 0) up to the upper limit and back, channel 1 live.
    float highest = 0;
    int points = 0, falls = 0;
    float previous = 0;
    for (std::size_t line = 0; line < 900; ++line) {
      const std::vector<std::string>& items = data.records[line];
      ASSERT_EQ(items.size(), 10u);
      const float hz = std::stof(items[0]);
      if (hz == 0) break;
      ++points;
      EXPECT_GE(hz, kLowerHz * 0.99f);
      EXPECT_LE(hz, kUpperHz * 1.01f);
      EXPECT_GT(std::stof(items[1]), 0) << "channel 1 at " << hz << " Hz";
      if (hz < previous) ++falls;
      highest = std::max(highest, hz);
      previous = hz;
    }
    EXPECT_GT(points, 20);
    EXPECT_GT(highest, kUpperHz * 0.9f);
    EXPECT_GT(falls, 0) << "the history never came down again";
  }
};

TEST_F(SineEndToEndTest, ASweptTestOnTheSimulatedCardRunsToItsEndAndSavesItsFiles) {
  UseSim();
  WriteSweptProfile();
  const int passes = RunSweptTest();
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  ExpectFinished();

  // The oscillator's words (Hz x 8.192) rise at the set rate: 12 octaves a minute is 0.2
  // octaves a second, from 4 s to 12 s of the sweep (before the dwell). The sweep divides by
  // the passes it counted a second, a few per cent high early in a sweep.
  const std::vector<int> words = RegisterWords("REG16 0 ");
  ASSERT_GE(words.size(), static_cast<std::size_t>(passes));
  const std::size_t sweepStart = words.size() - static_cast<std::size_t>(passes);
  const double early = words[sweepStart + 40], late = words[sweepStart + 120];
  EXPECT_NEAR(std::log2(late / early), 1.6, 0.08) << early << " to " << late;

  const std::vector<int> amplitude = AmplitudeWords();
  ASSERT_FALSE(amplitude.empty());
  EXPECT_GT(*std::max_element(amplitude.begin(), amplitude.end()), 0);
  EXPECT_LE(*std::max_element(amplitude.begin(), amplitude.end()), 4000);
  EXPECT_EQ(amplitude.back(), 0) << "the shaker was left driven after the end";
  for (int pass = 0; pass < 5; ++pass) Pass();
  EXPECT_EQ(LastAmplitudeWord(), 0);
}

// A fast sweep's export holds the band the sweep ran, as the live plot drew it: each point is
// stored at the frequency of the pass that drew it. 20 Hz up to 2000 Hz and back at 30 octaves a
// minute, the live plot drawn once a second, half an octave apart: the points rise to within that
// of 2000 Hz, come down from there with no stretch missing, and end within it of 20 Hz.
TEST_F(SineEndToEndTest, AFastSweepsExportCoversTheBandAndItsTurn) {
  UseSim();
  WriteSweptProfile({.lowerHz = 20, .upperHz = 2000, .octavesPerMinute = 30, .dwellHz = 0});
  Launch();
  ServoOnAndRun();
  PassesToTheEnd(kMostPasses);
  const ParsedRecords data = ParseRecords(ReadFile("QorDataS.001"));
  ASSERT_EQ(data.records.size(), kExportLines);
  std::vector<float> hz;
  for (std::size_t line = 0; line < 900 && std::stof(data.records[line][0]) > 0; ++line) {
    hz.push_back(std::stof(data.records[line][0]));
  }
  ASSERT_GT(hz.size(), 2u);
  const float aSecond = std::exp2(0.5f);  // the sweep's travel between two drawings
  const auto top = std::max_element(hz.begin(), hz.end());
  EXPECT_GE(*top, 2000 / aSecond);
  EXPECT_LE(hz.back(), 20 * aSecond);
  ASSERT_NE(top + 1, hz.end()) << "nothing stored on the way down";
  for (std::size_t k = 1; k < hz.size(); ++k) {
    const float step = std::max(hz[k] / hz[k - 1], hz[k - 1] / hz[k]);
    EXPECT_LE(step, aSecond * aSecond) << "a stretch missing between " << hz[k - 1] << " and " << hz[k] << " Hz";
  }
}

// After a finished test, Sweep Run alone (the servo off) sweeps undriven to the end: that run
// never drove, so it is no finished test: the first test's picture and export stay as they
// are, no box, and the sweep stands back on the lower limit for the next test.
TEST_F(SineEndToEndTest, AnUndrivenSweepRunWritesNothingAtItsEnd) {
  UseSim();
  WriteSweptProfile();
  RunSweptTest();
  ExpectFinished();
  WriteFile("QorTestS.001", "the first test's picture");
  WriteFile("QorDataS.001", "the first test's data");
  const std::size_t boxes = dialogs.messages.size();

  SineContext& ctx = Ctx();
  Frm().findChild<QPushButton*>("cmdRun")->click();
  int passes = 0;
  while (ctx.state.run.SweepRunning == 1.0f && passes < kMostPasses) {
    Pass();
    ++passes;
  }
  EXPECT_GE(passes, 300) << "the sweep did not run up and down";
  EXPECT_LT(passes, kMostPasses) << "the sweep never ended";
  EXPECT_TRUE(ReadFile("QorTestS.001") == "the first test's picture") << "the picture was rewritten";
  EXPECT_TRUE(ReadFile("QorDataS.001") == "the first test's data") << "the export was rewritten";
  EXPECT_EQ(dialogs.messages.size(), boxes);
  EXPECT_EQ(ctx.state.run.TestInProgress, 0.0f);
  EXPECT_EQ(ctx.state.run.Frequency, kLowerHz);
  EXPECT_EQ(ctx.state.run.HalfSweepCount, 0.5f);
  EXPECT_EQ(LastAmplitudeWord(), 0);
}

// How a running test comes to sweep on with its servo off, and how its sweep is run again.
struct UndrivenStretch {
  const char* name;
  const char* stop;    // a button, a menu item, or a one-letter key
  const char* resume;  // the RUN button, a key, or nullptr: the sweep never stopped
};

void PrintTo(const UndrivenStretch& stretch, std::ostream* out) { *out << stretch.name; }

class SineUndrivenStretchTest : public SineEndToEndTest, public ::testing::WithParamInterface<UndrivenStretch> {
 protected:
  void Command(const char* command) {
    if (command[1] == '\0') {
      Key(command[0]);
    } else if (std::string(command).rfind("cmd", 0) == 0) {
      Frm().findChild<QPushButton*>(command)->click();
    } else {
      Trigger(command);
    }
  }
};

// Servo On and Sweep Run, then the servo off at ~100 Hz on the way up while the sweep goes on
// (or is run again): the rest of the sweep is undriven, so the test ends as an abort, with its
// picture and export not written and a box saying so; the next test, driven all its way,
// finishes and writes them.
TEST_P(SineUndrivenStretchTest, EndsAsAnAbortAndTheNextTestFinishes) {
  const UndrivenStretch& stretch = GetParam();
  UseSim();
  WriteSweptProfile({.dwellHz = 0});
  Launch();
  SineContext& ctx = Ctx();
  ServoOnAndRun();
  SweepTo(100, 5, false);
  Command(stretch.stop);
  ASSERT_EQ(ctx.state.run.ServoRunning, 0.0f);
  if (stretch.resume) {
    for (int pass = 0; pass < 5; ++pass) Pass();
    Command(stretch.resume);
  }
  const std::size_t amplitudeBefore = AmplitudeWords().size();
  const std::size_t boxesBefore = dialogs.messages.size();
  // The end as the box finds it: the amplitude word on the card and whether the abort was whole.
  std::vector<std::pair<int, bool>> atBox;
  dialogs.onMessage = [&](const ShownMessageBox&) {
    const SineRun& run = ctx.state.run;
    atBox.emplace_back(LastAmplitudeWord(), run.TestInProgress == 0.0f && run.ServoRunning == 0.0f &&
                                                run.SweepRunning == 0.0f && run.Frequency == kLowerHz);
  };
  const RunToEnd seen = PassesToTheEnd(kMostPasses);
  dialogs.onMessage = nullptr;
  EXPECT_GT(seen.passes, 100) << "the rest of the sweep did not run";
  EXPECT_EQ(ctx.state.run.Frequency, kLowerHz);
  EXPECT_EQ(ctx.state.run.HalfSweepCount, 0.5f);
  // One box tells the operator, with the shaker at rest and the abort done, why nothing was
  // written.
  ASSERT_EQ(dialogs.messages.size(), boxesBefore + 1) << "the end of the undriven test was not told";
  const std::string& told = dialogs.messages.back().text;
  EXPECT_NE(told.find("abort"), std::string::npos) << told;
  EXPECT_NE(told.find("servo off"), std::string::npos) << told;
  EXPECT_NE(told.find("no data were exported"), std::string::npos) << told;
  EXPECT_EQ(atBox, (std::vector<std::pair<int, bool>>{{0, true}}));
  const std::vector<int> amplitude = AmplitudeWords();
  EXPECT_TRUE(std::all_of(amplitude.begin() + static_cast<long>(amplitudeBefore), amplitude.end(),
                          [](int word) { return word == 0; }));
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/QorTestS.001")) << "ended as a finished test";
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/QorDataS.001")) << "ended as a finished test";

  for (int pass = 0; pass < 5; ++pass) Pass();
  ServoOnAndRun("QorTestS.002", "QorDataS.002");
  PassesToTheEnd(kMostPasses);
  EXPECT_EQ(ReadFile("QorTestS.002").substr(0, 2), "BM") << "the driven test after it did not finish";
  EXPECT_FALSE(ReadFile("QorDataS.002").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SineUndrivenStretchTest,
    ::testing::Values(UndrivenStretch{"ServoOffThenRunButton", "cmdServoOff", "cmdRun"},
                      UndrivenStretch{"KeyOThenKeyR", "O", "r"},
                      UndrivenStretch{"ControlModeChosenWhileSweeping", "mnuTestControlAverage", nullptr}),
    [](const ::testing::TestParamInfo<UndrivenStretch>& info) { return std::string(info.param.name); });

struct HeldSweep {
  const char* name;
  bool afterTheTop;  // held on the way down rather than on the way up
};

void PrintTo(const HeldSweep& held, std::ostream* out) { *out << held.name; }

class SineUpdateProfileTest : public SineEndToEndTest, public ::testing::WithParamInterface<HeldSweep> {};

// Held in mid-sweep, on the way up or down, and the profile updated: the sweep goes on from
// the lower limit the update brings it to, over the top and down again, and the test ends
// there, not at once or at the top. The history keeps measured points only.
TEST_P(SineUpdateProfileTest, TheSweepGoesOnToTheRealEndOfTheTest) {
  UseSim();
  WriteSweptProfile();
  Launch();
  SineContext& ctx = Ctx();
  ServoOnAndRun();
  SweepTo(40, 2, GetParam().afterTheTop);
  Frm().findChild<QPushButton*>("cmdHold")->click();
  for (int pass = 0; pass < 30; ++pass) Pass();

  UpdateSineProfileFromGrid(ctx, LoadSineProfileGrid(ctx));
  EXPECT_EQ(ctx.state.run.Frequency, kLowerHz);
  for (int pass = 0; pass < 30; ++pass) Pass();
  Frm().findChild<QPushButton*>("cmdRun")->click();
  const RunToEnd seen = PassesToTheEnd(kMostPasses);
  EXPECT_EQ(ctx.state.run.AbortCode, 0.0f);
  EXPECT_EQ(seen.highestHz, kUpperHz);
  EXPECT_LE(seen.lastHz, kLowerHz * 1.01f) << "the test ended at " << seen.lastHz << " Hz";
  EXPECT_GE(seen.passes, 330) << "a whole sweep up and down with its dwells";
  EXPECT_EQ(ReadFile("QorTestS.001").substr(0, 2), "BM");

  const ResponseHistory& h = ctx.state.history;
  ASSERT_GT(h.StoredPointCount, 20);
  for (int i = 1; i < h.StoredPointCount; ++i) {
    EXPECT_GT(h.At(i, 2), 0.1f * h.At(i, 11)) << "point " << i << " at " << h.At(i, 1) << " Hz was never measured";
  }
}

INSTANTIATE_TEST_SUITE_P(HeldOnTheWay, SineUpdateProfileTest,
                         ::testing::Values(HeldSweep{"Up", false}, HeldSweep{"Down", true}),
                         [](const ::testing::TestParamInfo<HeldSweep>& info) { return std::string(info.param.name); });

// A sweep limit typed past the frequency while the test runs (or while its sweep is held).
struct TypedLimit {
  const char* name;
  float sweeps;
  bool onTheWayDown;  // typed after the top, rather than on the way up
  const char* item;   // mnuSweepUL or mnuSweepLL
  const char* hz;     // past the frequency, near 100 Hz when typed
  bool held;          // typed while the sweep is held, run again afterwards
  int turnsAtTheTop;  // the turns down the sweep makes after the limit is typed
};

void PrintTo(const TypedLimit& typed, std::ostream* out) { *out << typed.name; }

class SineTypedLimitTest : public SineEndToEndTest, public ::testing::WithParamInterface<TypedLimit> {};

// The frequency goes onto the typed limit; the limit the sweep was heading for counts once as
// reached, the one behind it not at all, and the test runs the half sweeps it has left to its
// end on the lower limit: never ended at the limit typed, nor a cycle short.
TEST_P(SineTypedLimitTest, TheTestRunsItsHalfSweepsToTheRealEnd) {
  const TypedLimit& typed = GetParam();
  UseSim();
  WriteSweptProfile();
  Launch();
  SineContext& ctx = Ctx();
  ctx.Params(5) = typed.sweeps;
  ctx.Params(4) = 24;  // 7.5 s each way
  ServoOnAndRun();
  SweepTo(100, 5, typed.onTheWayDown);
  if (typed.held) Frm().findChild<QPushButton*>("cmdHold")->click();
  dialogs.QueueInput(typed.hz);
  Trigger(typed.item);
  if (typed.held) {
    for (int pass = 0; pass < 5; ++pass) Pass();
    Frm().findChild<QPushButton*>("cmdRun")->click();
  }

  const float lower = ctx.Params(kSineLowerLimit);
  const RunToEnd seen = PassesToTheEnd(3 * kMostPasses);
  EXPECT_EQ(ctx.state.run.AbortCode, 0.0f);
  EXPECT_EQ(seen.turnsAtTheTop, typed.turnsAtTheTop);
  EXPECT_LE(seen.lastHz, lower * 1.01f) << "the test ended at " << seen.lastHz << " Hz";
  EXPECT_EQ(ctx.state.run.Frequency, lower);
  EXPECT_EQ(ReadFile("QorTestS.001").substr(0, 2), "BM") << "not ended as a finished test";
}

INSTANTIATE_TEST_SUITE_P(
    PastTheFrequency, SineTypedLimitTest,
    ::testing::Values(TypedLimit{"UpperBelowOnTheWayUp", 1, false, "mnuSweepUL", "50", false, 1},
                      TypedLimit{"UpperBelowOnTheWayUpTwoSweeps", 2, false, "mnuSweepUL", "50", false, 2},
                      TypedLimit{"LowerAboveOnTheWayUp", 1, false, "mnuSweepLL", "120", false, 1},
                      TypedLimit{"LowerAboveOnTheWayUpTwoSweeps", 2, false, "mnuSweepLL", "120", false, 2},
                      TypedLimit{"UpperBelowOnTheWayDown", 1, true, "mnuSweepUL", "50", false, 0},
                      TypedLimit{"UpperBelowOnTheWayDownTwoSweeps", 2, true, "mnuSweepUL", "50", false, 1},
                      TypedLimit{"LowerAboveOnTheWayDown", 1, true, "mnuSweepLL", "120", false, 0},
                      TypedLimit{"LowerAboveOnTheWayDownTwoSweeps", 2, true, "mnuSweepLL", "120", false, 1},
                      TypedLimit{"UpperBelowWhileHeldOnTheWayDown", 1, true, "mnuSweepUL", "50", true, 0},
                      TypedLimit{"LowerAboveWhileHeldOnTheWayUp", 1, false, "mnuSweepLL", "120", true, 1}),
    [](const ::testing::TestParamInfo<TypedLimit>& info) { return std::string(info.param.name); });

// A lower limit typed over the frequency before the test begins: the test's first cycle starts
// on it, and one sweep turns at the top once.
TEST_F(SineEndToEndTest, ALowerLimitTypedBeforeTheRunStartsTheFirstCycle) {
  UseSim();
  WriteSweptProfile();
  Launch();
  SineContext& ctx = Ctx();
  ctx.Params(5) = 1;
  ctx.Params(4) = 24;
  Pass();
  const float typed = 2 * ctx.state.run.Frequency;
  dialogs.QueueInput(std::to_string(static_cast<int>(typed)));
  Trigger("mnuSweepLL");
  ASSERT_EQ(ctx.Params(kSineLowerLimit), static_cast<float>(static_cast<int>(typed)));
  ServoOnAndRun();
  EXPECT_EQ(PassesToTheEnd(3 * kMostPasses).turnsAtTheTop, 1) << "a sweep too many";
  EXPECT_EQ(ReadFile("QorTestS.001").substr(0, 2), "BM") << "not ended as a finished test";
}

// How the test a row begins was come to: what the test before it did, the direction then
// chosen, the answers typed into the Sweep Setup items (passes after each) and the run item or
// key that follows them. The new test then runs from Servo On and Sweep Run to its end.
enum class Before { kNothing, kFinished, kAbortedGoingUp, kAbortedGoingDown };
// Servo On a few passes after the command, at once (no pass between), or before the typing.
enum class ServoOnWhen { kAfterPasses, kAtOnce, kBeforeTheTyping };
constexpr float kL = 100, kU = 400;  // the sweep limits of the profile

struct TestStart {
  const char* name;
  Before before;
  const char* direction;  // mnuRunDirUp, mnuRunDirDown or nullptr
  std::vector<std::pair<const char*, const char*>> typed;
  const char* command;  // a Run item, a one-letter key, or nullptr
  ServoOnWhen servoOn;
  std::vector<float> limits;  // the sweep limits the new test stands on from its start to its end
};

void PrintTo(const TestStart& start, std::ostream* out) { *out << start.name; }

class SineTestStartTest : public SineEndToEndTest, public ::testing::WithParamInterface<TestStart> {
 protected:
  void RunTheTestBefore(Before before) {
    if (before == Before::kNothing) return;
    ServoOnAndRun();
    if (before == Before::kFinished) {
      PassesToTheEnd(3 * kMostPasses);
    } else {
      SweepTo(250, 5, before == Before::kAbortedGoingDown);
      Trigger("mnuRunAbort");
      ASSERT_EQ(Ctx().state.run.TestInProgress, 0.0f);
    }
    for (int pass = 0; pass < 5; ++pass) Pass();
  }

  void TypeTheLimits(const TestStart& start) {
    for (const auto& [item, answer] : start.typed) {
      dialogs.QueueInput(answer);
      Trigger(item);
      // Passes enough for the servo to measure the frequency a typed limit brought it to.
      for (int pass = 0; pass < 20; ++pass) Pass();
    }
  }

  // The sweep limits the test stands on, in order, until it ends.
  std::vector<float> LimitsToTheEnd() {
    SineContext& ctx = Ctx();
    const SineRun& run = ctx.state.run;
    std::vector<float> limits;
    for (int pass = 0; pass < 3 * kMostPasses && run.TestInProgress == 1.0f; ++pass) {
      const float f = run.Frequency;
      const bool onLimit = f == ctx.Params(kSineLowerLimit) || f == ctx.Params(kSineUpperLimit);
      if (onLimit && (limits.empty() || limits.back() != f)) limits.push_back(f);
      Pass();
    }
    EXPECT_EQ(run.TestInProgress, 0.0f) << "the test never ended";
    return limits;
  }
};

// A test begun on a sweep limit runs its set sweeps from there, half a sweep from limit to limit,
// and ends as a finished test; an aborted test taken up again with nothing changed runs what it
// has left.
TEST_P(SineTestStartTest, RunsExactlyItsSetSweeps) {
  const TestStart& start = GetParam();
  UseSim();
  WriteSweptProfile({.lowerHz = kL, .upperHz = kU, .octavesPerMinute = 12, .dwellHz = 0});  // 10 s each way
  Launch();
  ASSERT_EQ(Ctx().state.run.Frequency, kL);
  RunTheTestBefore(start.before);
  if (start.direction) Trigger(start.direction);
  if (start.servoOn == ServoOnWhen::kBeforeTheTyping) ServoOnNaming("QorTestS.002", "QorDataS.002");
  TypeTheLimits(start);
  if (start.command && start.command[1] == '\0') {
    Key(start.command[0]);
  } else if (start.command) {
    Trigger(start.command);
  }
  if (start.servoOn == ServoOnWhen::kAtOnce) {
    dialogs.QueueFileName("QorTestS.002");
    dialogs.QueueFileName("QorDataS.002");
    Frm().findChild<QPushButton*>("cmdServoOn")->click();
  } else if (start.servoOn == ServoOnWhen::kAfterPasses) {
    for (int pass = 0; pass < 3; ++pass) Pass();
    ServoOnNaming("QorTestS.002", "QorDataS.002");
  }
  Frm().findChild<QPushButton*>("cmdRun")->click();

  EXPECT_EQ(LimitsToTheEnd(), start.limits);
  EXPECT_EQ(Ctx().state.run.AbortCode, 0.0f);
  EXPECT_EQ(ReadFile("QorTestS.002").substr(0, 2), "BM") << "not ended as a finished test";
}

using Typed = std::vector<std::pair<const char*, const char*>>;
const Typed kTypedOnto140{{"mnuSweepLL", "200"}, {"mnuSweepLL", "5"}, {"mnuSweepUL", "140"}, {"mnuSweepLL", "100"}};
const Typed kTypedAfterAbort{{"mnuSweepLL", "110"}, {"mnuSweepUL", "140"}};
constexpr Before kNothing = Before::kNothing, kFinished = Before::kFinished;
constexpr Before kAbortedUp = Before::kAbortedGoingUp, kAbortedDown = Before::kAbortedGoingDown;
constexpr ServoOnWhen kPasses = ServoOnWhen::kAfterPasses, kAtOnce = ServoOnWhen::kAtOnce;
constexpr ServoOnWhen kServoFirst = ServoOnWhen::kBeforeTheTyping;

INSTANTIATE_TEST_SUITE_P(
    Ways, SineTestStartTest,
    ::testing::Values(
        TestStart{"LimitsTypedGoingDown", kNothing, "mnuRunDirDown", kTypedOnto140, nullptr, kPasses, {140, 100, 140}},
        TestStart{"LimitsTypedGoingUp", kNothing, "mnuRunDirUp", kTypedOnto140, nullptr, kPasses, {140, 100, 140}},
        TestStart{"LimitsTypedWithServoOnGoingDown", kNothing, "mnuRunDirDown", kTypedOnto140, nullptr, kServoFirst,
                  {140, 100, 140}},
        TestStart{"LimitsTypedAfterAnAbortGoingDown", kAbortedDown, nullptr, kTypedAfterAbort, nullptr, kPasses,
                  {140, 110, 140}},
        TestStart{"LimitsTypedAfterAnAbortGoingUp", kAbortedUp, nullptr, kTypedAfterAbort, nullptr, kPasses,
                  {140, 110, 140}},
        TestStart{"RunUpperLimitAfterAnAbortGoingDown", kAbortedDown, nullptr, {}, "mnuRunUL", kPasses, {kU, kL, kU}},
        TestStart{"RunUpperLimitAfterAnAbortGoingUp", kAbortedUp, nullptr, {}, "mnuRunUL", kPasses, {kU, kL, kU}},
        TestStart{"RunLowerLimitAfterAnAbortGoingDown", kAbortedDown, nullptr, {}, "mnuRunLL", kPasses, {kL, kU, kL}},
        TestStart{"RunLowerLimitAfterAnAbortGoingUp", kAbortedUp, nullptr, {}, "mnuRunLL", kPasses, {kL, kU, kL}},
        TestStart{"RunUpperLimitAndServoOnAtOnceAfterAnAbort", kAbortedDown, nullptr, {}, "mnuRunUL", kAtOnce,
                  {kU, kL, kU}},
        TestStart{"KeyUAfterAnAbortGoingDown", kAbortedDown, nullptr, {}, "U", kPasses, {kU, kL, kU}},
        TestStart{"KeyUAfterAnAbortGoingUp", kAbortedUp, "mnuRunDirUp", {}, "u", kPasses, {kU, kL, kU}},
        TestStart{"KeyLAfterAnAbortGoingUp", kAbortedUp, nullptr, {}, "L", kPasses, {kL, kU, kL}},
        TestStart{"AfterAFinishedTest", kFinished, nullptr, {}, nullptr, kPasses, {kL, kU, kL}},
        TestStart{"RunUpperLimitAfterAFinishedTestGoingDown", kFinished, "mnuRunDirDown", {}, "mnuRunUL", kPasses,
                  {kU, kL, kU}},
        TestStart{"KeyUAfterAFinishedTest", kFinished, nullptr, {}, "U", kPasses, {kU, kL, kU}},
        // Not on a limit: a change of the number of sweeps or of the sweep type makes a new test,
        // nothing changed goes on with the aborted one.
        TestStart{"SweepsTypedAfterAnAbort", kAbortedDown, nullptr, {{"mnuSweepNo", "2"}}, nullptr, kPasses,
                  {kL, kU, kL, kU, kL}},
        TestStart{"TypeChosenAfterAnAbort", kAbortedDown, nullptr, {{"mnuSweepRateRate", "60"}}, "mnuSweepTypeLinear",
                  kPasses, {kL, kU, kL}},
        TestStart{"TakenUpAgainWithNothingChanged", kAbortedDown, nullptr, {}, nullptr, kPasses, {kL}}),
    [](const ::testing::TestParamInfo<TestStart>& info) { return std::string(info.param.name); });

TEST_F(SineEndToEndTest, InDemoModeTheSameTestRunsWithoutACard) {
  UseNoLibrary();
  WriteSweptProfile();
  RunSweptTest();
  EXPECT_EQ(Ctx().state.run.DemoMode, 1.0f);
  ExpectFinished();
  EXPECT_TRUE(SimLog().empty());
}

}  // namespace
}  // namespace qor8
