/*
 * Drives the File menu commands with dialog answers queued beforehand, then checks the settings,
 * the files and the boxes shown. The round-trip tests save a profile, change the settings in
 * memory and open the same file again, so that a value passes only if the file brought it back.
 * Other tests write a file by hand to see how partial profiles are taken, or put a recording
 * picture or report in place of the real one. Each answer must be queued before the click that
 * uses it, in the order the command asks.
 */
#include "shock/ui/file_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/profile_load.h"
#include "common/testing/record_parser.h"
#include "common/testing/settings_round_trip.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/testing/shock_test_support.h"
#include "shock/ui/settings_menus.h"
#include "shock/ui/setup_menu.h"

namespace qor8 {
namespace {

// Starts each test from the default settings, so that a test needs to set only the values it is
// about.
class FileMenuTest : public testing::ShockEngineTest {
 protected:
  FileMenuTest() {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;
  }
  // `rows` profile rows of seven items; row i holds i as its setting.
  static std::string Rows(int first, int last) {
    std::string text;
    // Both ends are included. Row 7 reads 7,1,2,3,4,5,"c7" and ends in a carriage return and line
    // feed.
    for (int i = first; i <= last; ++i) text += std::to_string(i) + ",1,2,3,4,5,\"c" + std::to_string(i) + "\"\r\n";
    return text;
  }
};

TEST_F(FileMenuTest, ASavedProfileHas205RecordsAndReadsBackWhole) {
  // A long title with double quotes in it: the quotes come back as single ones, so that they can't
  // end the quoted record early.
  forms.SetCaption("lblTestTitle", std::string(70, 'T') + " \"drop\"");
  ShockProfile& p = ctx.state.profile;
  p.AccelModel = "M1";
  p.SubTitle2 = "sub 2";
  p.Comments(7) = "seven, with a comma";
  ctx.Params(7) = 12.5f;
  // The control mode is saved as 2 and is 1 when the file is opened, so a load that touched it
  // would show.
  ctx.Params(0) = 2;
  dialogs.QueueFileName("saved.prf");
  FileSaveProfileClick(ctx);
  const ParsedRecords parsed = ParseRecords(ReadFile("saved.prf"));
  // 200 setting rows and then five text records, from the title at index 200 to the second
  // subtitle at index 204.
  ASSERT_EQ(parsed.records.size(), 205u);
  EXPECT_FALSE(parsed.unbalancedQuote || parsed.bareLineFeed || parsed.lastLineUnended);
  // Records count from 0 and rows from 1, so index 6 is row 7: its setting comes first and its
  // comment is the seventh item.
  EXPECT_EQ(parsed.records[6][0], "12.5");
  EXPECT_EQ(parsed.records[6][6], "seven, with a comma");
  EXPECT_EQ(parsed.records[200][0], std::string(70, 'T') + " 'drop'");
  EXPECT_EQ(parsed.records[201][0], "M1");
  EXPECT_EQ(parsed.records[204][0], "sub 2");

  // Everything expected from the file is changed first, or the checks after the open would pass
  // without a read.
  ctx.Params(7) = 1;
  ctx.Params(0) = 1;
  p.AccelModel.clear();
  forms.SetCaption("lblTestTitle", "other");
  dialogs.QueueFileName("saved.prf");
  FileOpenProfileClick(ctx);
  EXPECT_EQ(ctx.Params(7), 12.5f);
  EXPECT_EQ(ctx.Params(0), 1);  // the control mode is never a profile's
  EXPECT_EQ(p.AccelModel, "M1");
  EXPECT_EQ(forms.Caption("lblTestTitle"), std::string(70, 'T') + " 'drop'");
  EXPECT_EQ(p.ProfileFileName, "saved.prf");
  // Manual stays chosen with its level from the last test: the box says the level again.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, " Manual");
  EXPECT_EQ(dialogs.messages[0].text.rfind("Manual fires its pulses at ", 0), 0u)
      << dialogs.messages[0].text;
  dialogs.messages.clear();
  // The same file opened outside Manual shows no box, so the box above came from the control mode
  // and not from the file.
  ctx.Params(0) = 0;
  dialogs.QueueFileName("saved.prf");
  FileOpenProfileClick(ctx);
  EXPECT_TRUE(dialogs.messages.empty());
}

// An opened profile is held in the ranges of the menus before it is applied; a compensation
// level below 1 is the 13 that Manual Compensation makes of it (no damage: not listed); units
// beyond their codes are the default English units. The rows not taken as written are listed.
TEST_F(FileMenuTest, AnOpenedProfileIsHeldInTheRangesOfItsMenus) {
  // 1e30 still fits a float, so the file holds a readable number and it is the range that refuses
  // it, not the parser.
  ctx.Params(kParamEqualizationLevel) = 1e30f;
  ctx.Params(kParamPreCompensation) = 0;
  ctx.Params(kParamUnits) = 1e30f;
  dialogs.QueueFileName("wild.prf");
  FileSaveProfileClick(ctx);
  // These differ from both the saved and the expected values, so a row that was skipped on opening
  // would be noticed.
  ctx.Params(kParamEqualizationLevel) = 3;
  ctx.Params(kParamPreCompensation) = 16.7f;
  ctx.Params(kParamUnits) = 1;
  dialogs.QueueFileName("wild.prf");
  FileOpenProfileClick(ctx);
  EXPECT_EQ(ctx.Params(kParamEqualizationLevel), 10.0f);
  EXPECT_EQ(ctx.Params(kParamPreCompensation), 13.0f);
  EXPECT_EQ(ctx.Params(kParamUnits), 0.0f);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, kSettingsNotAsWrittenTitle);
  // Two rows are listed although three were changed: the compensation level went from 0 to 13
  // without a line of its own.
  EXPECT_EQ(dialogs.messages[0].text,
            "wild.prf was loaded, but these settings were not taken as written:\r\n"
            "Row 17 (equalization level, g): the file holds \"1E+30\"; 10 was taken.\r\n"
            "Row 22 (units: 0 English, 1 Metric, 2 Hybrid): the file holds \"1E+30\"; 0 was taken.");
}

TEST_F(FileMenuTest, AProfileOfRowsOnlyLoadsThemAndKeepsTheTexts) {
  // The rows are complete but the five text records after them are absent. As each row holds its
  // own number, a row read into the wrong place would show.
  WriteFile("rows.prf", Rows(1, 200));
  ctx.state.profile.SubTitle1 = "kept";
  dialogs.QueueFileName("rows.prf");
  FileOpenProfileClick(ctx);
  EXPECT_EQ(ctx.Params(100), 100);
  EXPECT_EQ(ctx.Params(150), 150);
  EXPECT_EQ(ctx.state.profile.SubTitle1, "kept");
  // A file that ends after its rows is no failure; only its settings beyond their ranges are listed.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, kSettingsNotAsWrittenTitle);
}

TEST_F(FileMenuTest, AShortOlderProfileIsRefusedAndAppliesNothing) {
  // The older layout has 64 rows, so a file of 40 breaks off within them, and row 41 is the first
  // one not found.
  WriteFile("old.prf", Rows(1, 40));
  // Row 5 of the file holds 5, so this 2 survives only if the rows read before the failure are
  // thrown away.
  ctx.Params(5) = 2;
  ctx.state.run.EqualizedFlag = 1;
  dialogs.QueueFileName("old.prf");
  FileOpenLegacyProfileClick(ctx);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "old.prf was not loaded: the file ends before row 41. The profile in force stays as it was.");
  EXPECT_EQ(ctx.Params(5), 2);  // read into the staging copy only
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 1);
  // The steps that follow a committed read are not run for a refused file, so nothing reaches the
  // display.
  EXPECT_TRUE(display.calls.empty());
}

TEST_F(FileMenuTest, CancelledOrExeNamesWriteNothing) {
  dialogs.QueueFileCancel();
  FileSaveProfileClick(ctx);
  // Cancelling the file dialog leaves the profile name as the defaults set it.
  EXPECT_EQ(ctx.state.profile.ProfileFileName, " DEFAULT PROFILE");
  // The mixed case shows that the extension is matched whatever its letters' case. The answer No
  // then ends the save before a file is written.
  dialogs.QueueFileName("run.ExE");
  dialogs.QueueAnswer(Answer::No);
  FileSaveProfileClick(ctx);
  EXPECT_EQ(dialogs.fileDialogs.at(0).title, "Qor-8 Save Profile");
  EXPECT_EQ(dialogs.messages.at(0).buttons, Buttons::YesNo);
  EXPECT_TRUE(ReadFile("run.ExE").empty());
}

// Records the names the picture is saved under.
class RecordingPicture : public PlotPicture {
 public:
  void SavePicture(const std::string& path) override { saved.push_back(path); }
  void LoadPicture(const std::string& path) override { loaded.push_back(path); }
  std::vector<std::string> saved, loaded;
};

// The report is saved through the picture interface alone, so the test needs no window and sees
// just the path handed over.
TEST_F(FileMenuTest, SaveReportAsksOnlyForTheNameAndSavesThePicture) {
  RecordingPicture picture;
  dialogs.QueueFileName("QorTestC.rpt");
  FileSaveReportClick(ctx, picture);
  EXPECT_TRUE(dialogs.messages.empty());  // no printing suggestion
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0].title, " Qor-8 Save Report");
  // The C in the suggested name is the shock program's file letter, which the menu passes to the
  // common command.
  EXPECT_EQ(dialogs.fileDialogs[0].fileName, "QorTestC.*");
  EXPECT_EQ(picture.saved, std::vector<std::string>{"QorTestC.rpt"});
  EXPECT_EQ(ctx.state.run.ReportFileName, "QorTestC.rpt");
}

TEST_F(FileMenuTest, ExportNamesTheFileAndRunsTheReportsExport) {
  // Attached in place of the real report, it counts the exports and can be told to fail. It must
  // stay alive for as long as the context may call it.
  testing::RecordingShockReport report;
  ctx.Attach(report);
  forms.SetCaption("lblTestTitle", "T1");
  dialogs.QueueFileName("QorDataC.001");
  FileExportClick(ctx);
  EXPECT_EQ(report.exports, 1);
  EXPECT_EQ(ctx.state.run.ExportFileName, "QorDataC.001");
  // The title is taken from the label's caption as part of the export command, before the data is
  // written.
  EXPECT_EQ(ctx.state.profile.TestTitle, "T1");
  // From here on each export fails, so the box with Retry comes up after every attempt.
  report.error = 61;
  dialogs.QueueFileName("QorDataC.002");
  dialogs.QueueAnswer(Answer::Retry);
  dialogs.QueueAnswer(Answer::Cancel);
  FileExportClick(ctx);
  // One export from the first click, then the failed attempt and its one retry from the second
  // make 3. Cancel ends the command without a fourth.
  EXPECT_EQ(report.exports, 3);
}

}  // namespace
}  // namespace qor8

namespace qor8 {
namespace {

// Every setting the shock menus and prompts can set, at both ends of what each accepts (each
// prompt also offered an answer past that end), saved and opened again: no box, the same values.
TEST_F(FileMenuTest, EverySettingAtTheEndsOfItsMenuOpensAgainAsSaved) {
  const testing::MenuActions<ShockContext> m{ctx, dialogs};
  // Just under the largest float, about 3.4028e38, for the prompts that have no upper end of their
  // own: a larger number could not be held in a setting.
  const char* kBig = "3.4e38";
  // Each entry has a name, the action for the low end and the action for the high end. Where a
  // prompt gets two answers, the first lies just outside the range and is refused, and the second
  // is the end itself: 0.49 and then 0.5 for the amplitude. The compensation entries also choose
  // the mode before they ask for the level. A new menu setting needs an entry here to be covered.
  const std::vector<testing::MenuSetting> table = {
      m.UnitsFirst(SystemUnitsClick),
      {"amplitude", m.Ask(ShockAmplitudeClick, {"0.49", "0.5"}), m.Ask(ShockAmplitudeClick, {kBig})},
      {"duration", m.Ask(ShockDurationTimeClick, {"0.49", "0.5"}), m.Ask(ShockDurationTimeClick, {"100.1", "100"})},
      {"compensation", testing::Both(m.With(ShockCompensationModeClick, true), m.Ask([](ShockContext& c) {
                                       ShockCompensationLevelClick(c, false);
                                     }, {"0.99", "1"})),
       testing::Both(m.With(ShockCompensationModeClick, true),
                     m.Ask([](ShockContext& c) { ShockCompensationLevelClick(c, true); }, {"25.01", "25"}))},
      {"equalization level", m.Ask(TestEqualClick, {"0.49", "0.5"}), m.Ask(TestEqualClick, {"10.01", "10"})},
      {"pretest level", m.Ask(TestPretestClick, {"0.49", "0.5"}), m.Ask(TestPretestClick, {"20.01", "20"})},
      {"abort limits", m.Ask(TestAbortLimitsClick, {"0.99", "1"}), m.Ask(TestAbortLimitsClick, {"20.01", "20"})},
      {"pulses", m.Ask(TestNumberClick, {"0.99", "1"}), m.Ask(TestNumberClick, {"9999.1", "9999"})},
      {"repetition rate", m.Ask(TestRepRateClick, {"0.09", "0.1"}), m.Ask(TestRepRateClick, {"999.1", "999"})},
      {"maximum drive", m.Ask(TestDriveClick, {"0.049", "0.05"}), m.Ask(TestDriveClick, {"10.01", "10"})},
      {"trigger level", m.Ask(InputsTriggerLevelClick, {"0.24", "0.25"}), m.Ask(InputsTriggerLevelClick, {kBig})},
      {"manual steps", m.Ask(SystemManualStepsClick, {"0", "1e-38"}), m.Ask(SystemManualStepsClick, {kBig})},
      m.SystemLimits({SystemMaxDClick, SystemMaxVClick, SystemMaxAClick}),
      {"low gain", m.Ask(SystemLowGainClick, {"1", "1.0000001"}), m.Ask(SystemLowGainClick, {kBig})},
      {"open loop", m.Ask(SystemOpenLoopClick, {"0.1", "0.1000001"}), m.Ask(SystemOpenLoopClick, {"70.01", "70"})},
      {"sensitivities", m.EveryChannel(InputsSensClick, {"4.99", "5"}),
       m.EveryChannel(InputsSensClick, {"100001", "100000"})},
      {"current sources", m.AllMarks(InputsCurrentClick, "mnuInputsCurrent", false),
       m.AllMarks(InputsCurrentClick, "mnuInputsCurrent", true)},
      {"control mode", m.With(TestControlModeClick, 0), m.With(TestControlModeClick, 2)},
      {"load", m.With(TestLoadClick, 0), m.With(TestLoadClick, 4)},
      {"polarity", m.With(ShockPolarityClick, 1), m.With(ShockPolarityClick, 2)},
      {"repetition", m.With(ShockRepetitionClick, 1), m.With(ShockRepetitionClick, 2)},
      {"separators", m.With(SystemSepsClick, false), m.With(SystemSepsClick, true)},
      {"plot background", m.With(ViewPlotColorClick, false), m.With(ViewPlotColorClick, true)},
      {"channels shown", m.With(ViewChannelsClick, 0), m.With(ViewChannelsClick, 2)},
      m.UnitsLast(SystemUnitsClick),  // the least pulse amplitude as well
  };
  // The save and open clicks are the same ones the menu uses, so the values pass through the real
  // file format and the range check on loading. A prompt that accepts more than that check allows
  // would fail here.
  testing::ExpectRoundTrip(table, dialogs, ctx.Params, m.OnFile(FileSaveProfileClick), m.OnFile(FileOpenProfileClick),
                           {16},  // the pretest level: every hardware start-up, the open's included, sets it to 5
                           {" Test Displacement > System D Limit ", " Test Velocity > System V Limit ",
                            " Test Acceleration > System A Limit "});
}

}  // namespace
}  // namespace qor8
