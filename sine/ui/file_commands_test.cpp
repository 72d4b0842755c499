#include "sine/ui/file_commands.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/testing/settings_round_trip.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"
#include "sine/ui/settings_menus.h"
#include "sine/ui/sweep_setup_menu.h"

namespace qor8 {
namespace {

class FileCommandsTest : public testing::SineEngineTest {
 protected:
  FileCommandsTest() {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;
    ctx.Params(kSineInterface) = 0;  // no card set-up in these tests
    SetTestTitle(ctx, "Before");
  }

  // The first `lines` lines of a file written by the program.
  std::string FirstLines(const std::string& name, int lines) const {
    std::istringstream in(ReadFile(name));
    std::string out, line;
    for (int i = 0; i < lines && std::getline(in, line); ++i) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out += line + "\r\n";
    }
    return out;
  }

  void SaveAs(const std::string& name) {
    dialogs.QueueFileName(name);
    FileSaveProfileClick(ctx);
  }
};

TEST_F(FileCommandsTest, SavedProfileOpensAgainAndTakesEffect) {
  SineProfile& p = ctx.state.profile;
  p.BreakpointFreq(1) = 12, p.BreakpointLevel(1) = 2.5f, p.BreakpointComment(1) = "first";
  ctx.Params(5) = 4;
  p.SubTitle2 = "sub two";
  SetTestTitle(ctx, "Saved title");
  SaveAs("p.prf");

  p.BreakpointFreq(1) = 7, p.BreakpointLevel(1) = 1, p.BreakpointComment(1) = "";
  ctx.Params(5) = 1;
  p.SubTitle2.clear();
  SetTestTitle(ctx, "Other");
  ctx.state.run.Frequency = 100;
  ctx.state.run.HalfSweepCount = 1.5f;  // on the way down in the last sweep of a test
  dialogs.QueueFileName("p.prf");
  FileOpenProfileClick(ctx);
  EXPECT_EQ(ctx.state.run.HalfSweepCount, 0.5f) << "the next run would end at once";
  EXPECT_EQ(p.BreakpointLevel(1), 2.5f);
  EXPECT_EQ(p.BreakpointComment(1), "first");
  EXPECT_EQ(ctx.Params(5), 4.0f);
  EXPECT_EQ(p.SubTitle2, "sub two");
  EXPECT_EQ(view.Caption("lblTestTitle"), "Saved title");
  EXPECT_EQ(ctx.state.run.Frequency, 12.0f);  // the first point, not the lower limit
  EXPECT_EQ(view.Count("ShowSettingsInMenus"), 1);
  EXPECT_EQ(view.Count("RefreshPlot"), 1);
  EXPECT_EQ(view.Caption("lblElapsedTime"), " E.T. = 00:00:00");
  EXPECT_EQ(p.ProfileFileName, "p.prf");
}

// An opened profile is held in the ranges of the menus before it is applied.
TEST_F(FileCommandsTest, OpenedSettingsAreHeldInTheirRanges) {
  ctx.Params(kSineUnits) = 1e30f;
  ctx.Params(kSinePassRate) = 1e30f;
  ctx.Params(7) = 1e-30f;  // MIL-167 step period
  SaveAs("wild.prf");
  ctx.Params(kSineUnits) = 1;
  ctx.Params(kSinePassRate) = 10;
  dialogs.QueueFileName("wild.prf");
  FileOpenProfileClick(ctx);
  EXPECT_EQ(ctx.Params(kSineUnits), 0.0f);  // the default, not Hybrid
  EXPECT_EQ(ctx.Params(kSinePassRate), 100.0f);
  EXPECT_EQ(ctx.Params(7), 0.01f);
}

// A file may end after any whole row: it loads what it holds, the rest keeps the values in force
// and the load tail runs; a file cut amid its rows says so in one box once the load took effect.
TEST_F(FileCommandsTest, AFileMayEndAfterAnyWholeRow) {
  SineProfile& p = ctx.state.profile;
  p.BreakpointFreq(150) = 150, p.BreakpointFreq(151) = 151;
  SaveAs("full.prf");
  WriteFile("short.prf", FirstLines("full.prf", 150));
  WriteFile("rows.prf", FirstLines("full.prf", 200));
  p.BreakpointFreq(150) = 1, p.BreakpointFreq(151) = 2;
  SetTestTitle(ctx, "Kept");
  dialogs.QueueFileName("short.prf");
  FileOpenProfileClick(ctx);
  EXPECT_EQ(p.BreakpointFreq(150), 150.0f);
  EXPECT_EQ(p.BreakpointFreq(151), 2.0f);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages.back().text,
            "short.prf was loaded, but the file ends after row 150: rows 151 to 200 and the texts keep the values in "
            "force.");
  EXPECT_EQ(view.Count("RefreshPlot"), 1);

  dialogs.QueueFileName("rows.prf");
  FileOpenProfileClick(ctx);
  EXPECT_EQ(p.BreakpointFreq(150), 150.0f);
  EXPECT_EQ(p.BreakpointFreq(151), 151.0f);
  EXPECT_EQ(view.Caption("lblTestTitle"), "Kept");
  EXPECT_EQ(view.Count("RefreshPlot"), 2);
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(FileCommandsTest, CancelAndFailedReadsChangeNothing) {
  SineProfile& p = ctx.state.profile;
  SaveAs("full.prf");
  WriteFile("legacy.prf", FirstLines("full.prf", 40));  // a Qor-4 profile needs 64 rows
  p.BreakpointFreq(3) = 33;

  dialogs.QueueFileCancel();
  FileOpenProfileClick(ctx);
  EXPECT_EQ(p.ProfileFileName, "full.prf");  // the name in force

  dialogs.QueueFileName("legacy.prf");
  FileOpenLegacyProfileClick(ctx);
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back().text,
            "legacy.prf was not loaded: the file ends before row 41. The profile in force stays as it was.");
  EXPECT_EQ(p.BreakpointFreq(3), 33.0f);
  EXPECT_EQ(view.Count("RefreshPlot"), 0);
  EXPECT_EQ(view.Count("ShowSettingsInMenus"), 0);
}

TEST_F(FileCommandsTest, ExeAndWildcardNamesAreNeverWritten) {
  dialogs.QueueFileName("run.ExE");  // the EXE question is answered No
  FileSaveProfileClick(ctx);
  EXPECT_EQ(dialogs.messages.back().text,
            "You have chosen EXE as the file extension; do you want to continue to save this file?");
  EXPECT_TRUE(ReadFile("run.ExE").empty());
  SaveAs("p?.prf");  // its question is answered No
  EXPECT_EQ(dialogs.messages.back().text,
            "You have chosen a filename with a wildcard (* or ?) or a quote in it, which no file can have. Do you "
            "want to choose another name for this file?");
}

// A cancel saves nothing and asks nothing; the pattern left in the name box, or no name, is asked
// about and never saved: No ends the command, Yes shows the dialog again on the first free name.
TEST_F(FileCommandsTest, SaveReportNeverTakesTheBarePatternOrNoName) {
  struct Case {
    const char* label;
    bool cancel;
    const char* typed;
    Answer answer;
    std::vector<std::string> questions;
    std::vector<std::string> proposed;  // the name box of each dialog shown
  };
  const std::string pattern = "QorTestS.* is a pattern, not a name. Do you want to choose a name for this file?";
  const std::string noName = "You have not chosen a filename; do you want to continue to save this file?";
  const Case cases[] = {
      {"cancelled", true, "", Answer::No, {}, {"QorTestS.*"}},
      {"pattern, No", false, "QorTestS.*", Answer::No, {pattern}, {"QorTestS.*"}},
      {"pattern, Yes", false, "QorTestS.*", Answer::Yes, {pattern}, {"QorTestS.*", "QorTestS.001"}},
      {"no name, Yes", false, "", Answer::Yes, {noName}, {"QorTestS.*", "QorTestS.001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    dialogs.messages.clear();
    dialogs.fileDialogs.clear();
    view.calls.clear();
    if (c.cancel) {
      dialogs.QueueFileCancel();
    } else {
      dialogs.QueueFileName(c.typed);
      dialogs.QueueAnswer(c.answer);  // the dialog shown again is cancelled
    }
    FileSaveReportClick(ctx);
    std::vector<std::string> asked, proposed;
    for (const auto& box : dialogs.messages) asked.push_back(box.text);
    for (const auto& dialog : dialogs.fileDialogs) proposed.push_back(dialog.fileName);
    EXPECT_EQ(asked, c.questions);
    EXPECT_EQ(proposed, c.proposed);
    EXPECT_TRUE(view.calls.empty());  // no picture saved
  }
  dialogs.QueueFileName("r.bmp");
  FileSaveReportClick(ctx);
  EXPECT_EQ(view.Count("SavePlotPicture r.bmp"), 1);
}

TEST_F(FileCommandsTest, NewProfileStartsOnTheSweepLimits) {
  SineProfile& p = ctx.state.profile;
  ctx.Params(kSineLowerLimit) = 5;
  ctx.Params(kSineUpperLimit) = 5000;
  p.BreakpointFreq(33) = 77, p.BreakpointAbortDb(2) = 6;
  int editors = 0;
  FileNewClick(ctx, [&] { ++editors; });
  EXPECT_EQ(p.BreakpointFreq(1), 5.0f);
  EXPECT_EQ(p.BreakpointFreq(2), 5000.0f);
  EXPECT_EQ(p.BreakpointFreq(32), 0.0f);
  EXPECT_EQ(p.BreakpointKind(32), 3.0f);
  EXPECT_EQ(p.BreakpointLevel(2), 1.0f);
  EXPECT_EQ(p.BreakpointFreq(33), 77.0f);
  EXPECT_EQ(p.BreakpointAbortDb(2), 6.0f);
  EXPECT_EQ(editors, 1);
}

TEST_F(FileCommandsTest, ExportWritesTheChosenFile) {
  dialogs.QueueFileName("data.txt");
  FileExportClick(ctx);
  EXPECT_EQ(ctx.state.run.ExportFileName, "data.txt");
  EXPECT_FALSE(ReadFile("data.txt").empty());
  dialogs.QueueFileCancel();
  FileExportClick(ctx);
  EXPECT_EQ(ctx.state.run.ExportFileName, "data.txt");
}

}  // namespace
}  // namespace qor8

namespace qor8 {
namespace {

// Every setting the sine menus and prompts can set, at both ends of what each accepts (each
// prompt also offered an answer past that end), saved and opened again: no box, the same values.
// The profile spans the whole band the sweep limits accept, so the profile check at the open has
// nothing to move; the open's hardware start-up sets the update rate (row 16) anew.
TEST_F(FileCommandsTest, EverySettingAtTheEndsOfItsMenuOpensAgainAsSaved) {
  ctx.Params(kSineInterface) = 1;  // the profile check runs at the open
  SineProfile& p = ctx.state.profile;
  p.BreakpointFreq(1) = 1;
  p.BreakpointFreq(5) = 10000;
  for (int row = 1; row <= 5; ++row) p.BreakpointKind(row) = 3, p.BreakpointLevel(row) = 0.05f;  // under every limit
  const testing::MenuActions<SineContext> m{ctx, dialogs};
  const char* kBig = "3.4e38";
  const auto limits = testing::Both(m.Ask(SweepUpperLimitClick, {"10000.5", "10000"}),
                                    m.Ask(SweepLowerLimitClick, {"0.99", "1"}));
  const std::vector<testing::MenuSetting> table = {
      m.UnitsFirst(SystemUnitsClick),
      {"sweep limits", limits, limits},
      {"sweep type and MIL-167 period",
       testing::Both(m.With(SweepTypeClick, 3), m.Ask(SweepTimeClick, {"0.0099", "0.01"})),
       testing::Both(m.With(SweepTypeClick, 3), m.Ask(SweepTimeClick, {kBig}))},
      {"sweep rate", m.Ask(SweepRateClick, {"0.0099", "0.01"}), m.Ask(SweepRateClick, {kBig})},
      {"sweep cycles", m.Ask(SweepCountClick, {"0", "1e-38"}), m.Ask(SweepCountClick, {kBig})},
      {"dwell points", m.Ask(SweepDwellActiveClick, {"-1", "0"}), m.Ask(SweepDwellActiveClick, {"10.5", "10"})},
      {"resonance band", m.Ask(SweepResonanceLowerClick, {"9.99", "10"}), m.Ask(SweepResonanceUpperClick, {"10000.5", "10000"})},
      {"resonance band, other side", m.Ask(SweepResonanceUpperClick, {"-3.4e38"}), m.Ask(SweepResonanceLowerClick, {kBig})},
      {"servo rate", m.With(SweepServoRateClick, 1), m.With(SweepServoRateClick, 3)},
      {"abort limits", m.Ask(TestAbortLimitsClick, {"-3.4e38"}), m.Ask(TestAbortLimitsClick, {kBig})},
      {"open loop", m.Ask(SystemOpenLoopClick, {"0.1", "0.1000001"}), m.Ask(SystemOpenLoopClick, {"57.57", "57.56"})},
      {"manual steps", m.Ask(SystemManualStepsClick, {"0", "1e-38"}), m.Ask(SystemManualStepsClick, {kBig})},
      m.SystemLimits({[](SineContext& c) { SystemLimitClick(c, kSineMaxDisplacement); },
                      [](SineContext& c) { SystemLimitClick(c, kSineMaxVelocity); },
                      [](SineContext& c) { SystemLimitClick(c, kSineMaxAcceleration); }}),
      {"low gain", m.Ask(SystemLowGainClick, {"1", "1.0000001"}), m.Ask(SystemLowGainClick, {"57.57", "57.56"})},
      {"sensitivities", m.EveryChannel(InputsSensClick, {"4.99", "5"}),
       m.EveryChannel(InputsSensClick, {"100001", "100000"})},
      {"current sources", m.AllMarks(InputsCurrentClick, "mnuInputsCurrent", false),
       m.AllMarks(InputsCurrentClick, "mnuInputsCurrent", true)},
      {"control mode", m.With(TestControlModeClick, 1), m.With(TestControlModeClick, 3)},
      {"separators", m.With(SystemSeparatorsClick, false), m.With(SystemSeparatorsClick, true)},
      {"plot background", m.With(ViewPlotColorClick, 0), m.With(ViewPlotColorClick, 1)},
      {"channels shown", m.With(ViewChannelsClick, 0), m.With(ViewChannelsClick, 2)},
      m.UnitsLast(SystemUnitsClick),
  };
  testing::ExpectRoundTrip(
      table, dialogs, ctx.Params, [&](const std::string& file) { SaveAs(file); }, m.OnFile(FileOpenProfileClick),
      {kSineUpdateRate});
}

}  // namespace
}  // namespace qor8
