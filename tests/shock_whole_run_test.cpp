// Qor8Mok runs a whole repetitive test as an operator runs it: started through the mailbox in
// Automatic mode, equalized, several full-level pulses to the end of the sequence, the report
// picture and the export written, the drive off after the last pulse and staying off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/profile_load.h"
#include "common/testing/case_names.h"
#include "common/testing/profile_text.h"
#include "common/testing/record_parser.h"
#include "shock/engine/shock_settings.h"
#include "tests/shock_program_fixture.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

constexpr int kPulses = 4;

std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += a[i] * b[i];
    aa += a[i] * a[i];
    bb += b[i] * b[i];
  }
  return ab / std::sqrt(aa * bb);
}

struct RunCase {
  const char* name;
  bool demo;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class ShockWholeRunTest : public testing::ShockProgramTest, public ::testing::WithParamInterface<RunCase> {
 protected:
  // The report picture: a BMP whose header agrees with its size, of a sensible width.
  void ExpectReportPicture() {
    const std::string bmp = ReadFile("QorTestC.001");
    ASSERT_GT(bmp.size(), 54u) << "no report picture";
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(LittleEndian32(bmp, 2), bmp.size());
    const auto width = static_cast<std::int32_t>(LittleEndian32(bmp, 18));
    EXPECT_GT(width, 100);
    EXPECT_LT(width, 20000);
    EXPECT_NE(LittleEndian32(bmp, 22), 0u);
  }

  // The export, read by the independent parser: 1023 sample rows (time, channels 1 to 8, drive),
  // the 201 settings rows, then the trailer with the pulse count. On the card, channel 1 follows
  // the reference pulse and its peak lies within the tolerance band around the test level.
  void ExpectExport(bool demo) {
    const ParsedRecords parsed = ParseRecords(ReadFile("QorDataC.001"));
    EXPECT_FALSE(parsed.lastLineUnended || parsed.bareLineFeed || parsed.unbalancedQuote);
    const auto& rows = parsed.records;
    ASSERT_GT(rows.size(), 1023u + 201u + 12u);
    std::vector<double> measured, reference;
    const ShockContext& ctx = Ctx();
    for (int i = 1; i <= 1023; ++i) {
      const auto& row = rows[static_cast<std::size_t>(i - 1)];
      ASSERT_EQ(row.size(), 10u) << "sample row " << i;
      measured.push_back(std::stod(row[1]));
      reference.push_back(ctx.state.tables.ReferencePulse(i) * ctx.state.pulse.TestLevel / 80.0);
    }
    for (int n = 0; n <= 200; ++n) ASSERT_EQ(rows[static_cast<std::size_t>(1023 + n)].size(), 7u) << "settings row " << n;
    EXPECT_EQ(std::stof(rows[1023 + 7][0]), static_cast<float>(kPulses));
    EXPECT_EQ(rows[rows.size() - 11][0], std::to_string(kPulses)) << "the trailer's pulse count";
    if (demo) return;
    double peak = 0;
    for (double g : measured) peak = std::max(peak, std::fabs(g));
    const double level = ctx.state.pulse.TestLevel;
    const double band = std::exp(0.115 * ctx.Params(kParamAbortLimitDb));
    EXPECT_GT(peak, level / band);
    EXPECT_LT(peak, level * band);
    EXPECT_GE(Correlation(measured, reference), 0.9);
  }
};

TEST_P(ShockWholeRunTest, RepetitiveRunThroughTheMailboxToItsEnd) {
  const bool demo = GetParam().demo;
  UseSimCard();
  WriteDefaultProfile({.pulses = kPulses});
  Launch();
  if (demo) Window().findChild<QAction*>("mnuTestDemo")->trigger();
  ASSERT_EQ(Ctx().state.run.DemoMode, demo ? 1.0f : 0.0f);
  ASSERT_TRUE(Window().Checked("mnuShockRepRep"));
  ASSERT_TRUE(Window().Checked("mnuTestAutoSave"));
  ASSERT_TRUE(Window().Checked("mnuTestAutoExport"));
  const std::size_t boxes = dialogs.messages.size();
  const std::size_t wordsAtStart = DriveWords().size();

  EqualizeThroughMailbox();
  EXPECT_EQ(dialogs.fileDialogs.size(), 2u);
  PostAndPoll(3);
  ASSERT_TRUE(Window().Checked("mnuRunStart"));
  std::vector<int> pulseWords;  // the drive each pulse left on the card
  for (int n = 1; n <= kPulses; ++n) {
    Repeat();
    EXPECT_EQ(Ctx().state.run.ShockCount, n == kPulses ? kPulses : n) << "pulse " << n;
    if (n < kPulses) pulseWords.push_back(LastDriveWord());
  }
  EXPECT_FALSE(Window().Checked("mnuRunStart")) << "the sequence did not end at its count";
  EXPECT_FALSE(Window().Timer2().isActive());
  for (std::size_t i = boxes; i < dialogs.messages.size(); ++i) ADD_FAILURE() << dialogs.messages[i].text;
  ExpectReportPicture();
  ExpectExport(demo);

  const auto words = DriveWords();
  if (demo) {
    EXPECT_EQ(words.size(), wordsAtStart) << "demo mode drove the card";
    return;
  }
  for (int w : pulseWords) {
    EXPECT_GT(w, 0);
    EXPECT_LE(w, testing::kFullDriveWord);
  }
  EXPECT_EQ(words.back(), 0) << "the drive stayed on after the last pulse";
  for (int i = 0; i < 3; ++i) {
    Repeat();
    Poll();
  }
  EXPECT_EQ(LastDriveWord(), 0) << "the drive came back after the end";
  EXPECT_EQ(Ctx().state.run.ShockCount, kPulses);
}

// File > Open Profile while a repetitive sequence runs, of a file with a higher amplitude and a
// setting row that holds no number: the box that lists that row comes once the profile has been
// applied (the new test level set up, the equalization to be done again), and the timers that
// fire behind it fire no pulse.
using ShockProfileOpenTest = testing::ShockProgramTest;

TEST_F(ShockProfileOpenTest, TimersBehindTheSettingsBoxOfAnOpenedProfileFindItApplied) {
  UseSimCard();
  WriteDefaultProfile({.pulses = kPulses});
  Launch();
  EqualizeThroughMailbox();
  PostAndPoll(3);
  Repeat();
  ASSERT_EQ(Ctx().state.run.ShockCount, 1);
  const float levelBefore = Ctx().state.pulse.TestLevel;
  const std::string text = ReadFile("QorFileC.000");
  WriteFile("loud.prf", WithItem(WithItem(text, kParamAmplitude, 1, std::to_string(2 * Ctx().Params(kParamAmplitude))),
                                 62, 1, "abc"));

  bool boxSeen = false;
  float levelAtBox = 0, equalizedAtBox = 1;
  int pulsesBehindBox = -1;
  dialogs.onMessage = [&](const std::string&, const std::string& title) {
    if (title != kSettingsNotAsWrittenTitle) return;
    boxSeen = true;
    levelAtBox = Ctx().state.pulse.TestLevel;
    equalizedAtBox = Ctx().state.run.EqualizedFlag;
    const int triggers = Triggers();
    dialogs.holdBoxOpen = true;  // the box stands open while its timers fire
    for (int i = 0; i < 3; ++i) {
      Repeat();
      Poll();
    }
    dialogs.holdBoxOpen = false;
    pulsesBehindBox = Triggers() - triggers;
  };
  dialogs.QueueFileName("loud.prf");
  Window().findChild<QAction*>("mnuFileOpenProfile")->trigger();
  dialogs.onMessage = nullptr;

  ASSERT_TRUE(boxSeen) << "no box listed the setting row";
  EXPECT_NE(Ctx().state.pulse.TestLevel, levelBefore);
  EXPECT_EQ(levelAtBox, Ctx().state.pulse.TestLevel) << "the box came before the profile was applied";
  EXPECT_EQ(equalizedAtBox, 0.0f);
  EXPECT_EQ(pulsesBehindBox, 0);
}

// The operator takes longer over the name dialogs than the settling delay lasts, and may abort
// behind them: no pulse fires while a dialog is open, and the delay starts
// only once the names are given, unless the phase was aborted meanwhile.
using ShockNameDialogsTest = testing::ShockProgramTest;

TEST_F(ShockNameDialogsTest, EqualizationFiresNoPulseBehindItsNameDialogs) {
  UseSimCard();
  WriteDefaultProfile({.pulses = kPulses});
  Launch();
  for (const bool abortBehind : {false, true}) {
    std::size_t pulsesBehind = 0;
    dialogs.onFileDialog = [&](const std::string&) {
      const std::size_t words = DriveWords().size();
      if (Window().Timer1().isActive()) Window().SettlingTick();  // the delay's end behind the dialog
      if (abortBehind) {  // the operator clicks the abort picture
        QMetaObject::invokeMethod(Window().findChild<QObject*>("Image3"), "Clicked", Qt::DirectConnection);
      }
      const auto after = DriveWords();
      pulsesBehind += static_cast<std::size_t>(
          std::count_if(after.begin() + static_cast<std::ptrdiff_t>(words), after.end(), [](int w) { return w > 0; }));
    };
    dialogs.QueueFileName("QorTestC.001");
    dialogs.QueueFileName("QorDataC.001");
    PostAndPoll(1);
    EXPECT_EQ(pulsesBehind, 0u) << "drive words latched behind the dialogs";
    EXPECT_EQ(Window().Timer1().isActive(), !abortBehind);
    EXPECT_EQ(Window().Checked("mnuRunEqual"), !abortBehind);
  }
}

// The operator's Title prompt is open while a mailbox equalize arrives and the remote start
// input is pressed and released, and the timers fire: nothing starts or fires behind it (the
// record is taken, its start kept); at the first poll after it has closed both act, in the order
// of the program's starts.
TEST_F(ShockNameDialogsTest, RemoteStartsWaitBehindTheTitlePrompt) {
  UseSimCard();
  WriteDefaultProfile({.pulses = kPulses, .remoteInputs = true});
  Launch();
  const std::size_t words = DriveWords().size();
  std::string recordBehind;
  bool phaseBehind = true;
  dialogs.onInput = [&](const ShownInputBox&) {
    Post(1);
    Poll();
    testing::SetSimulatedPortC(255 - 4);
    Poll();
    testing::SetSimulatedPortC(255);
    Poll();
    Repeat();
    clock.Advance(5000);
    Window().SettlingTick();
    recordBehind = ReadFile("QorControl.dat");
    phaseBehind = Window().Checked("mnuRunEqual") || Window().Checked("mnuRunStart");
  };
  dialogs.QueueInput("Drop test 7");
  Window().findChild<QAction*>("mnuTestTitle")->trigger();
  EXPECT_EQ(recordBehind, "0\r\n\"\"\r\n0\r\n");
  EXPECT_FALSE(phaseBehind);
  EXPECT_EQ(DriveWords().size(), words) << "drive words latched behind the prompt";
  EXPECT_EQ(Window().Caption("lblTestTitle"), "Drop test 7");

  dialogs.QueueFileName("QorTestC.001");
  dialogs.QueueFileName("QorDataC.001");
  const std::size_t asked = dialogs.fileDialogs.size();
  Poll();  // the record's equalization (its names asked), then the start input's full level
  EXPECT_EQ(dialogs.fileDialogs.size(), asked + 2);
  EXPECT_TRUE(Window().Checked("mnuRunStart"));
  EXPECT_EQ(ReadFile("QorControl.dat"), "0\r\n\"\"\r\n0\r\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, ShockWholeRunTest,
                         ::testing::Values(RunCase{"SimulatedCard", false}, RunCase{"Demo", true}),
                         testing::CaseName());

}  // namespace
}  // namespace qor8
