// The random File menu's profile, curve and report commands, the clipboard text and the
// editors' and field-data form's handlers, over the scripted boxes and the recording window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "common/grid_cells.h"
#include "common/testing/file_contents.h"
#include "common/report_commands.h"
#include "common/testing/record_parser.h"
#include "random/engine/profile_validation.h"
#include "random/engine/random_settings.h"
#include "random/engine/reference_spectrum.h"
#include "random/engine/run_control.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/startup.h"
#include "random/engine/testing/random_test_support.h"
#include "random/ui/clipboard_data.h"
#include "random/ui/field_data_form.h"
#include "common/testing/settings_round_trip.h"
#include "random/ui/file_commands.h"
#include "random/ui/inputs_menu.h"
#include "random/ui/profile_setup_menu.h"
#include "random/ui/system_menu.h"
#include "random/ui/test_setup_menu.h"
#include "random/ui/view_menu.h"
#include "random/ui/profile_editor.h"
#include "random/ui/tone_editor.h"

namespace qor8 {
namespace {

// A small parser of the profile layout written independently of the program's reader.
std::vector<std::vector<std::string>> ParseLines(const std::string& text) {
  const ParsedRecords parsed = ParseRecords(text);
  EXPECT_FALSE(parsed.lastLineUnended) << "every line ends in CR LF";
  return parsed.records;
}

class FileCommandsTest : public testing::RandomEngineTest {
 protected:
  FileCommandsTest() {
    SetDefaultParameters(ctx);
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
  }
  ProfileAndFiles& profile = ctx.state.profile;

  int Messages(const std::string& titlePart) const {
    int n = 0;
    for (const auto& m : dialogs.messages) n += m.title.find(titlePart) != std::string::npos;
    return n;
  }
};

TEST_F(FileCommandsTest, ProfileRoundTripRestoresRowsTextsAndTonesButNotRowZero) {
  for (int i = 1; i <= 200; ++i) {
    ctx.Params(i) = static_cast<float>(i) * 0.5f;
    profile.BreakpointFreq(i) = 10.0f * i;
    profile.BreakpointKind(i) = 1;
    profile.BreakpointLevel(i) = 0.001f * i;
    profile.BreakpointAbortDb(i) = 3;
    profile.BreakpointExtra(i) = -1.25f;
    profile.BreakpointComment(i) = "c" + std::to_string(i);
  }
  ctx.Params(0) = 2;
  forms.captions["lblTestTitle"] = "Title, with \"quotes\", commas";
  profile.AccelModel = "M,1";
  profile.AccelSerial = "S 2";
  profile.SubTitle1 = "sub, one";
  profile.SubTitle2 = "sub two";
  ctx.state.tones.RorTable(16, 10) = 7.5f;
  ctx.state.tones.SorTable(0, 1) = -3;

  dialogs.QueueFileName("saved.prf");
  FileSaveProfileClick(ctx);
  EXPECT_EQ(profile.ProfileFileName, "saved.prf");

  const auto lines = ParseLines(ReadFile("saved.prf"));
  ASSERT_EQ(lines.size(), 545u);
  EXPECT_EQ(lines[0].size(), 7u);
  EXPECT_FLOAT_EQ(std::stof(lines[199][0]), 100.0f);
  EXPECT_EQ(lines[199][6], "c200");
  EXPECT_EQ(lines[200][0], "Title, with 'quotes', commas");  // the quote cannot break the file
  EXPECT_EQ(lines[203][0], "sub, one");
  EXPECT_FLOAT_EQ(std::stof(lines[205 + 9 * 17 + 16][0]), 7.5f);  // tone 10, field 16
  EXPECT_FLOAT_EQ(std::stof(lines[375][0]), -3.0f);                               // SOR tone 1, field 0

  for (int i = 1; i <= 200; ++i) ctx.Params(i) = 0, profile.BreakpointComment(i).clear();
  ctx.Params(0) = 3;
  profile.SubTitle1 = "changed";
  ctx.state.tones.RorTable(16, 10) = 0;
  forms.captions["lblTestTitle"] = "other";
  dialogs.QueueFileName("saved.prf");
  FileOpenProfileClick(ctx);
  EXPECT_EQ(ctx.Params(0), 3);
  EXPECT_EQ(ctx.Params(200), 100.0f);
  EXPECT_EQ(profile.BreakpointComment(37), "c37");
  EXPECT_EQ(profile.SubTitle1, "sub, one");
  EXPECT_EQ(profile.AccelModel, "M,1");
  EXPECT_EQ(ctx.state.tones.RorTable(16, 10), 7.5f);
  EXPECT_EQ(forms.captions["lblTestTitle"], "Title, with 'quotes', commas");
}

TEST_F(FileCommandsTest, RowsOnlyFileKeepsTextsAndTablesAndZeroDriveLimitBecomesFive) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += (i == 31 ? "0" : "1") + std::string(",2,3,4,5,6,\"x\"\r\n");
  WriteFile("rows.prf", text);
  forms.captions["lblTestTitle"] = "kept title";
  profile.SubTitle2 = "kept";
  ctx.state.tones.SorTable(3, 2) = 9;
  dialogs.QueueFileName("rows.prf");
  FileOpenProfileClick(ctx);
  EXPECT_EQ(ctx.Params(31), 5.0f);
  EXPECT_EQ(ctx.Params(30), 1.0f);
  EXPECT_EQ(profile.BreakpointComment(200), "x");
  EXPECT_EQ(profile.TestTitle, "kept title");
  EXPECT_EQ(forms.captions["lblTestTitle"], "kept title");
  EXPECT_EQ(profile.SubTitle2, "kept");
  // Row 22 makes the file Metric: the tone level kept from the English profile, 9 g, keeps its
  // meaning in m/s^2.
  EXPECT_FLOAT_EQ(ctx.state.tones.SorTable(3, 2), 9 * 9.807f);
}

TEST_F(FileCommandsTest, LegacyLayoutAndAShortLegacyFileChangesNothing) {
  std::string text;
  for (int i = 1; i <= 64; ++i) text += "7,1,2,3,4,5,\"L\"\r\n";
  WriteFile("old.prf", text + "\"old title\"\r\n\"model\"\r\n");
  ctx.Params(65) = 0;  // not the default; within its range, so the load keeps it
  profile.SubTitle1 = "stays";
  dialogs.QueueFileName("old.prf");
  FileOpenLegacyProfileClick(ctx);
  EXPECT_EQ(ctx.Params(64), 7.0f);
  EXPECT_EQ(ctx.Params(65), 0.0f);
  EXPECT_EQ(profile.BreakpointComment(64), "L");
  EXPECT_EQ(profile.TestTitle, "old title");
  EXPECT_EQ(profile.AccelModel, "model");
  EXPECT_EQ(profile.SubTitle1, "stays");

  // 63 rows: the file is refused, naming the row it lacks; every value stays as it was.
  WriteFile("short.prf", text.substr(0, text.size() - 17));
  ctx.Params(1) = 99;
  const auto before = dialogs.messages.size();
  dialogs.QueueFileName("short.prf");
  FileOpenLegacyProfileClick(ctx);
  ASSERT_EQ(dialogs.messages.size(), before + 1);
  EXPECT_EQ(dialogs.messages.back().text,
            "short.prf was not loaded: the file ends before row 64. The profile in force stays as it was.");
  EXPECT_EQ(ctx.Params(1), 99.0f);
}

// Every way a profile comes in warns of a reference beyond the system limits, with the
// profile already applied when the box shows; a profile within them shows none. Warnings only:
// the profile stays loaded.
TEST_F(FileCommandsTest, AReferenceBeyondTheSystemLimitsIsWarnedOfWhereverTheProfileComesIn) {
  enum class Way { kStartUp, kOpen, kOpenLegacy };
  struct Case {
    const char* name;
    Way way;
    float level;  // row 2's ASD level
    bool warned;
  };
  const Case cases[] = {{"StartUp", Way::kStartUp, 1e6f, true},
                        {"StartUpHuge", Way::kStartUp, 1e23f, true},
                        {"StartUpWithin", Way::kStartUp, 0.1f, false},
                        {"Open", Way::kOpen, 1e6f, true},
                        {"OpenHuge", Way::kOpen, 1e23f, true},
                        {"OpenWithin", Way::kOpen, 0.1f, false},
                        {"OpenLegacy", Way::kOpenLegacy, 1e6f, true},
                        {"OpenLegacyWithin", Way::kOpenLegacy, 0.1f, false}};
  const std::string limitA = " Test Acceleration Level > System A Limit ";
  for (const Case& c : cases) {
    SetDefaultParameters(ctx);
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
    profile.BreakpointLevel(2) = c.level;
    const std::string saved = std::string(c.name) + ".prf";
    dialogs.QueueFileName(saved);
    FileSaveProfileClick(ctx);
    std::string text = ReadFile(saved);
    if (c.way == Way::kOpenLegacy) {  // its 64 rows, the title, the model and the serial
      std::vector<std::string> lines;
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end + 2 - at));
        at = end + 2;
      }
      text.clear();
      for (std::size_t line = 0; line < 64; ++line) text += lines[line];
      text += lines[200] + lines[201] + lines[202];
    }
    WriteFile(c.way == Way::kStartUp ? "QorFileR.000" : saved, text);
    SetDefaultParameters(ctx);
    ReinitializeControl(ctx);
    dialogs.messages.clear();
    view.calls.clear();
    int applied = 0;
    dialogs.onMessage = [&](const ShownMessageBox& box) {
      if (box.text != limitA) return;
      EXPECT_EQ(profile.BreakpointLevel(2), c.level) << c.name;
      EXPECT_GT(ctx.state.levels.ReferenceGrms, ctx.Params(kParamMaxAcceleration)) << c.name << ": not applied yet";
      applied += std::count(view.calls.begin(), view.calls.end(), "DrawReferenceLines") +
                 std::count(view.calls.begin(), view.calls.end(), "RefreshPlot");
    };
    switch (c.way) {
      case Way::kStartUp: StartProgram(ctx); break;
      case Way::kOpen: dialogs.QueueFileName(saved); FileOpenProfileClick(ctx); break;
      case Way::kOpenLegacy: dialogs.QueueFileName(saved); FileOpenLegacyProfileClick(ctx); break;
    }
    dialogs.onMessage = nullptr;
    const auto warnings = std::count_if(dialogs.messages.begin(), dialogs.messages.end(),
                                        [&](const ShownMessageBox& box) { return box.text == limitA; });
    EXPECT_EQ(warnings, c.warned ? 1 : 0) << c.name;
    if (c.warned) {
      EXPECT_GT(applied, 0) << c.name << ": the box came before the plot showed the profile";
    }
    EXPECT_EQ(profile.BreakpointLevel(2), c.level) << c.name << ": a warning refuses nothing";
    std::filesystem::remove(Folder() + "/QorFileR.000");
  }
}

TEST_F(FileCommandsTest, CancelledDialogsAndTheExeQuestion) {
  FileOpenProfileClick(ctx);  // cancelled: the name in force stays
  EXPECT_EQ(profile.ProfileFileName, " DEFAULT PROFILE");
  EXPECT_EQ(dialogs.fileDialogs[0].title, "Qor-8 Open Profile");
  EXPECT_EQ(dialogs.fileDialogs[0].filter,
            "All Profiles (QorFileR.*)|QorFileR.*|All Profiles (*.prf)|*.prf|All Files (*.*)|*.*");
  for (const char* name : {"TEST.exe", "profile.Exe"}) {
    dialogs.QueueFileName(name);
    dialogs.QueueAnswer(Answer::No);
    FileSaveProfileClick(ctx);
    EXPECT_EQ(dialogs.messages.back().text,
              "You have chosen EXE as the file extension; do you want to continue to save this file?");
  }
  const std::string noFile =
      "You have chosen a filename with a wildcard (* or ?) or a quote in it, which no file can have. Do you want to "
      "choose another name for this file?";
  dialogs.QueueFileName("bad*.prf");  // a pattern typed: asked about (No) before anything is created
  FileSaveProfileClick(ctx);
  EXPECT_EQ(dialogs.messages.back().text, noFile);
  for (const char* name : {"TEST.exe", "profile.Exe", "bad*.prf"}) {
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/" + name)) << name;
  }
  // A quote typed into the name (a dialog reads it as a list naming "A.000") is refused too,
  // and the file it might be taken for is left alone.
  WriteFile("A.000", "kept\r\n");
  dialogs.QueueFileName(Folder() + "/new\"A.000");
  FileSaveProfileClick(ctx);
  EXPECT_EQ(dialogs.messages.back().text, noFile);
  EXPECT_EQ(FileContents(Folder() + "/A.000"), "kept\r\n");
}

// With no average taken (before the first pass, right after an abort) there is no test data:
// the command says so, asks no name and writes nothing; once a pass has run it exports.
TEST_F(FileCommandsTest, ExportWithNoTestDataSaysSoAndWritesNothing) {
  auto& counts = ctx.state.spectra.AverageCounts;
  auto exportNow = [&] {
    dialogs.messages.clear();
    dialogs.fileDialogs.clear();
    dialogs.QueueFileName("QorDataR.001");
    FileExportClick(ctx);
  };
  exportNow();  // no test yet
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "There is no test data to export.");
  EXPECT_TRUE(dialogs.fileDialogs.empty());
  EXPECT_EQ(view.Count("ExportTestData"), 0);

  for (int k = 1; k <= 16; ++k) counts(k) = 20;
  ctx.state.run.Running = 1;
  AbortTest(ctx);
  exportNow();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "There is no test data to export.");
  EXPECT_EQ(view.Count("ExportTestData"), 0);

  for (int k = 1; k <= 16; ++k) counts(k) = 1;  // one pass
  exportNow();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(view.Count("ExportTestData"), 1);
}

TEST_F(FileCommandsTest, SpectralWarningIsNeverStoredAsTheTitle) {
  for (int k = 1; k <= 8; ++k) ctx.state.spectra.AverageCounts(k) = 1;  // a pass has run
  profile.TestTitle = "real title";
  forms.captions["lblTestTitle"] = kSpectralWarningTitle;
  dialogs.QueueFileName("w.prf");
  FileSaveProfileClick(ctx);
  EXPECT_EQ(ParseLines(ReadFile("w.prf"))[200][0], "real title");
  dialogs.QueueFileName("data.dat");
  FileExportClick(ctx);
  EXPECT_EQ(profile.TestTitle, "real title");
  EXPECT_EQ(view.Count("ExportTestData"), 1);
  EXPECT_EQ(forms.captions["lblTestTitle"], kSpectralWarningTitle);
}

TEST_F(FileCommandsTest, NewProfileAtTheTwoKilohertzRange) {
  ctx.state.spectra.RangeMultiplier = 4;
  profile.BreakpointFreq(20) = 300;
  profile.BreakpointFreq(33) = 77;
  int shown = 0;
  FileNewClick(ctx, [&] { ++shown; });
  EXPECT_EQ(profile.BreakpointFreq(1), 10.0f);
  EXPECT_EQ(profile.BreakpointFreq(2), 2000.0f);
  EXPECT_EQ(profile.BreakpointLevel(2), 0.001f);
  EXPECT_EQ(profile.BreakpointFreq(20), 0.0f);
  EXPECT_EQ(profile.BreakpointFreq(33), 77.0f);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(view.Count("RefreshPlot"), 1);
}

TEST_F(FileCommandsTest, EqualizationCurveRoundTripShortLongAndRefusedFiles) {
  ctx.Params(68) = 1;  // 400 lines: 512 values
  ApplySpectralLines(ctx.state.spectra, ctx.Params);
  auto& drive = ctx.state.spectra.DriveSpectrum;
  for (int i = 0; i < 512; ++i) drive(i) = 0.1f * i + 0.013f;
  dialogs.QueueFileName("Qor8Equal.400");
  FileSaveEqualClick(ctx);
  std::istringstream in(ReadFile("Qor8Equal.400"));
  std::vector<float> values;
  for (std::string line; std::getline(in, line);) values.push_back(std::stof(line));
  ASSERT_EQ(values.size(), 512u);
  for (int i = 0; i < 512; ++i) drive(i) = 0;
  dialogs.QueueFileName("Qor8Equal.400");
  FileOpenEqualClick(ctx);
  EXPECT_EQ(drive(511), 0.1f * 511 + 0.013f);
  EXPECT_TRUE(dialogs.messages.empty());

  // Longer: the first 512, capped at the ceiling, and a warning.
  std::string text = "5000\r\n";
  for (int i = 1; i < 600; ++i) text += "3\r\n";
  WriteFile("long.eq", text);
  dialogs.QueueFileName("long.eq");
  FileOpenEqualClick(ctx);
  EXPECT_EQ(drive(0), EqualizationCeiling(ctx.Params));
  EXPECT_EQ(drive(511), 3.0f);
  EXPECT_NE(dialogs.messages.back().text.find("600"), std::string::npos);
}

// A curve that cannot be taken as written is refused whole, the drive spectrum untouched, in one
// OK box that names the file, the value or line and what stays in force: reading it again
// cannot succeed, so no Retry. The File menu, the field-data import and the replication
// reference read it alike.
TEST_F(FileCommandsTest, EqualizationCurveRefusedWholeNamingFileAndPlace) {
  ctx.Params(68) = 0;  // 200 lines: 256 values
  ApplySpectralLines(ctx.state.spectra, ctx.Params);
  auto& drive = ctx.state.spectra.DriveSpectrum;
  for (int i = 0; i < 256; ++i) drive(i) = 7;
  const auto curve = [](const std::string& third) {
    std::string text = "1\r\n2\r\n" + third;
    for (int i = 3; i < 256; ++i) text += "\r\n3";
    return text + "\r\n";
  };
  const std::string kept = " The drive spectrum stays as it was.";
  struct Case {
    const char* name;
    std::string text;
    std::string why;
  };
  const Case cases[] = {
      {"overflow", curve("1e400"), "value 3 (\"1e400\") lies beyond the range of a drive value."},
      {"negative", curve("-0.5"), "value 3 (\"-0.5\") is negative; a drive value is 0 or more."},
      {"no number", curve("x"), "value 3 (\"x\") holds no number where a number is needed."},
      {"empty line", curve("\r\n4"), "line 3 is empty where a value is needed."},
      {"two on a line", curve("4,5"), "line 3 holds more than one value (\"4,5\")."},
      {"short", "1\r\n2\r\n", "it holds 2 values where the present lines of resolution need 256."},
  };
  for (const Case& c : cases) {
    WriteFile("bad.eq", c.text);
    const std::string expected = "bad.eq was not loaded: " + c.why + kept;
    for (int path = 0; path < 3; ++path) {
      for (int i = 0; i < 256; ++i) drive(i) = 7;
      dialogs.messages.clear();
      if (path == 0) {
        dialogs.QueueFileName("bad.eq");
        FileOpenEqualClick(ctx);
      } else if (path == 1) {
        ctx.state.profile.EqualFileName = "bad.eq";
        ImportEqualClick(ctx);
      } else {
        ctx.state.profile.EqualFileName = "bad.eq";
        forms.SetChecked("mnuTestControlFDR", true);
        BuildReferenceSpectrum(ctx);
        forms.SetChecked("mnuTestControlFDR", false);
      }
      ASSERT_EQ(dialogs.messages.size(), 1u) << c.name << " " << path;
      EXPECT_EQ(dialogs.messages[0].text, expected) << c.name << " " << path;
      EXPECT_EQ(dialogs.messages[0].title, "Qor-8 Open Equalization Curve") << c.name;
      EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok) << c.name;
      if (path < 2) {
        for (int i : {0, 1, 2, 255}) EXPECT_EQ(drive(i), 7.0f) << c.name << " line " << i;
      }
    }
  }
  // A file that cannot be opened may open on a retry: that box keeps Retry and names the file.
  dialogs.messages.clear();
  dialogs.QueueFileName("missing.eq");
  dialogs.QueueAnswer(Answer::Cancel);
  FileOpenEqualClick(ctx);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::RetryCancel);
  EXPECT_NE(dialogs.messages[0].text.find("missing.eq"), std::string::npos);
}

TEST_F(FileCommandsTest, ClipboardTextLinesAndNumbers) {
  ctx.Params(68) = 1;
  ApplySpectralLines(ctx.state.spectra, ctx.Params);
  ctx.state.spectra.RangeMultiplier = 1;
  ctx.state.levels.ControlRms = -0.5f;
  profile.BreakpointComment(5) = "a,b";
  const std::string text = BuildClipboardText(ctx);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size());
  ASSERT_EQ(lines.size(), 400u + 218u);
  EXPECT_EQ(lines[0].rfind(" 1.25,", 0), 0u);
  EXPECT_EQ(lines[398].rfind(" 498.75,", 0), 0u);
  EXPECT_EQ(lines[399], " 400, 0, 0, 0, 0, 0, 0, 0, 0, 0");
  EXPECT_EQ(std::count(lines[405].begin(), lines[405].end(), ','), 7);  // the comment's comma
  EXPECT_EQ(lines[400 + 201 + 14], "-.5 ");
  EXPECT_EQ(BuildClipboardText(ctx), text);
}

TEST_F(FileCommandsTest, ClipboardTitleIsTheLabelAsShown) {
  profile.TestTitle = "STORED TITLE";
  forms.captions["lblTestTitle"] = kSpectralWarningTitle;
  const std::string text = BuildClipboardText(ctx);
  const std::string line = std::string("\r") + kSpectralWarningTitle + "\r";
  EXPECT_NE(text.find(line), std::string::npos);
  EXPECT_EQ(text.find("STORED TITLE"), std::string::npos);
}

TEST_F(FileCommandsTest, ReportPictureCommandsAndPrintColour) {
  struct Picture : PlotPicture {
    std::vector<std::string> saved, loaded;
    void SavePicture(const std::string& p) override { saved.push_back(p); }
    void LoadPicture(const std::string& p) override {
      if (p == "none.bmp") Raise(kErrFileNotFound);
      loaded.push_back(p);
    }
  } picture;
  FileSaveReportClick(ctx, picture);  // cancelled: nothing saved, no error
  EXPECT_TRUE(picture.saved.empty());
  EXPECT_EQ(dialogs.messages.size(), 1u);  // the printing suggestion only
  dialogs.QueueFileName("plot.EXE");
  dialogs.QueueAnswer(Answer::Ok);  // the printing suggestion
  dialogs.QueueAnswer(Answer::Yes);
  FileSaveReportClick(ctx, picture);
  EXPECT_EQ(picture.saved, std::vector<std::string>{"plot.EXE"});
  dialogs.QueueFileName("none.bmp");
  FileOpenReportClick(ctx, picture);
  EXPECT_EQ(ctx.state.run.ReportPictureShown, 0);
  dialogs.QueueFileName("plot.EXE");
  FileOpenReportClick(ctx, picture);
  EXPECT_EQ(ctx.state.run.ReportPictureShown, 1);

  forms.checks["mnuFileColorsMono"] = true;
  EXPECT_EQ(ctx.state.display.PrintColorMode, 0);
  FilePrintColorClick(ctx);
  EXPECT_EQ(ctx.state.display.PrintColorMode, 2);
  EXPECT_TRUE(forms.checks["mnuFileColorsColors"]);
  FilePrintColorClick(ctx);
  EXPECT_EQ(ctx.state.display.PrintColorMode, 1);
  EXPECT_TRUE(forms.checks["mnuFileColorsMono"]);
}

TEST_F(FileCommandsTest, ProfileEditorGridCommaRuleWarningAndRefusal) {
  ctx.Params(22) = 2;  // Hybrid: the metric units texts
  profile.BreakpointFreq(1) = 20;
  profile.BreakpointLevel(1) = 0.01f;
  profile.BreakpointFreq(2) = 80;
  profile.BreakpointLevel(2) = 0.04f;
  profile.BreakpointComment(3) = "note";
  CellGrid grid = LoadProfileGrid(ctx);
  ASSERT_EQ(grid.Rows(), 51);
  ASSERT_EQ(grid.Columns(), 5);
  EXPECT_EQ(grid(1, 4), " Metric Units ) ");
  EXPECT_EQ(grid(2, 4), "( M^2/S^3 )");
  EXPECT_EQ(grid(3, 4), "  note");
  EXPECT_EQ(grid(50, 0), "  50");

  grid(2, 2) = AcceptedCellText("0,02");  // exactly twice the first level: no warning
  grid(3, 4) = AcceptedCellText(StripCellPrefix(grid(3, 4)));  // accepted unchanged
  grid(4, 3) = AcceptedCellText("1234567890,5");  // the 11th character stays a comma
  ASSERT_TRUE(UpdateProfileFromGrid(ctx, grid));
  EXPECT_EQ(profile.BreakpointLevel(2), 0.02f);
  EXPECT_EQ(profile.BreakpointComment(3), "note");
  EXPECT_EQ(profile.BreakpointComment(1), " Metric Units ) ");
  EXPECT_EQ(profile.BreakpointAbortDb(4), 1234567890.0f);
  EXPECT_EQ(Messages("Profile Setup Parameters"), 0);

  grid(1, 2) = CellText("0.0100001");
  ASSERT_TRUE(UpdateProfileFromGrid(ctx, grid));
  EXPECT_EQ(Messages("Profile Setup Parameters"), 1);

  grid(40, 1) = CellText("100");  // a frequency with no level
  grid(1, 1) = CellText("25");
  EXPECT_FALSE(UpdateProfileFromGrid(ctx, grid));
  EXPECT_EQ(profile.BreakpointFreq(1), 20.0f);
  EXPECT_EQ(dialogs.messages.back().text.rfind("Point #40", 0), 0u);
}

// A command that stops a running test after pausing it for its boxes (Update Profile, with or
// without its warning; a second START that asks for a report name) leaves it stopped: the next
// START or Restart counts only the time an operator's pause carried, so the test runs its whole
// time. A Restart after a pause for a box alone goes on with the time reached.
TEST_F(FileCommandsTest, ACommandThatStopsARunningTestLeavesTheNextStartItsWholeTime) {
  enum class Then { kStart, kRestart, kNothing };
  struct Case {
    const char* name;
    bool operatorPause;  // paused 60 s in and restarted 10 s later
    std::function<void()> command;  // 128 s after the first START
    Then then;                      // 5 s later
    float reached;                  // test time at 1143 s, 15 s after the command
  };
  CellGrid grid = LoadProfileGrid(ctx);
  CellGrid warned = grid;
  warned(1, 2) = warned(2, 2);  // the first level as high as the second earns the warning
  const auto update = [&](const CellGrid& g) {
    ASSERT_TRUE(UpdateProfileFromGrid(ctx, g));
    EXPECT_EQ(ctx.state.run.Running, 0.0f);
    EXPECT_TRUE(forms.Checked("mnuRunStop"));
  };
  const auto startAskingName = [&] {
    forms.SetChecked("mnuTestAutoSave", true);
    dialogs.QueueFileName(Folder() + "/pic.bmp");
    StartTest(ctx);
    forms.SetChecked("mnuTestAutoSave", false);
  };
  const Case cases[] = {
      {"UpdateProfile", false, [&] { update(grid); }, Then::kStart, 10},
      {"UpdateProfileWithItsWarning", false, [&] { update(warned); }, Then::kStart, 10},
      {"UpdateProfileAfterAnOperatorPause", true, [&] { update(grid); }, Then::kStart, 70},
      {"RestartAfterUpdateProfile", false, [&] { update(grid); }, Then::kRestart, 10},
      {"StartAskingAReportName", false, startAskingName, Then::kNothing, 15},
      {"RestartAfterAPauseForABox", false, [&] { HoldDriveForBox(ctx); }, Then::kRestart, 138},
  };
  ctx.state.run.DemoMode = 1;
  for (const Case& c : cases) {
    AbortTest(ctx);
    clock.SetSecondsSinceMidnight(1000);
    StartTest(ctx);
    if (c.operatorPause) {
      clock.SetSecondsSinceMidnight(1060);
      PauseTest(ctx);
      clock.SetSecondsSinceMidnight(1070);
      RestartTest(ctx);
    }
    clock.SetSecondsSinceMidnight(1128);
    c.command();
    clock.SetSecondsSinceMidnight(1133);
    if (c.then == Then::kStart) StartTest(ctx);
    if (c.then == Then::kRestart) RestartTest(ctx);
    clock.SetSecondsSinceMidnight(1143);
    PauseTest(ctx);
    EXPECT_EQ(ctx.state.testClock.PausedSeconds, c.reached) << c.name;
  }
}

TEST_F(FileCommandsTest, ToneEditorUpdateKeepsValuesAndRefusesBadRowsAndDof) {
  ctx.Params(22) = 1;
  for (ToneForm form : {ToneForm::kRandomOnRandom, ToneForm::kSineOnRandom}) {
    ToneTable& t = FormTable(ctx, form);
    CellGrid grid = LoadToneGrid(ctx, form);
    const bool ror = form == ToneForm::kRandomOnRandom;
    ASSERT_EQ(grid.Rows(), 12);
    ASSERT_EQ(grid.Columns(), ror ? 14 : 13);
    EXPECT_EQ(grid(11, ror ? 4 : 3), " M^2/S^3");
    EXPECT_EQ(grid(1, ror ? 7 : 6), "  UP");
    EXPECT_EQ(grid(1, ror ? 8 : 7), "  LOG  ");
    const float level2 = t(3, 2);
    t(13, 1) = 250;
    const int dir = ror ? 7 : 6;
    const int type = ror ? 8 : 7;
    grid(1, dir) = AcceptedCellText(grid(1, dir));  // four blanks: still up
    grid(2, type) = AcceptedCellText("log");          // lower case: linear
    grid(3, dir) = AcceptedCellText("UP ");           // not exactly the word: down
    grid(3, type) = AcceptedCellText("LOG ");         // trailing blanks of a type: still log
    ASSERT_TRUE(UpdateToneTable(ctx, form, grid, "8"));
    EXPECT_EQ(t(6, 1), 1.0f);
    EXPECT_EQ(t(7, 1), 1.0f);
    EXPECT_EQ(t(7, 2), 0.0f);
    EXPECT_EQ(t(6, 3), 0.0f);
    EXPECT_EQ(t(7, 3), 1.0f);
    EXPECT_EQ(t(3, 2), level2);
    EXPECT_EQ(t(13, 1), t(1, 1));
    EXPECT_EQ(t(1, 5), 0.0f);  // an all-zero row stays all zero
    EXPECT_EQ(FormDof(ctx, form), 8.0f);

    for (const char* dof : {"0", "2.5", "40000", "x"}) {
      EXPECT_FALSE(UpdateToneTable(ctx, form, grid, dof));
      EXPECT_EQ(FormDof(ctx, form), 8.0f);
    }
    grid(4, 1) = CellText("-5");  // a tone with a non-positive frequency
    grid(4, 2) = CellText("500");
    grid(4, ror ? 4 : 3) = CellText("1");
    EXPECT_FALSE(UpdateToneTable(ctx, form, grid, "8"));
    EXPECT_EQ(t(1, 4), 0.0f);
  }
}

TEST_F(FileCommandsTest, FieldDataFormDefaultsBrowseAndEqualImport) {
  ctx.board.SampleRate = 5120;
  FieldDataFormLoad(ctx);
  EXPECT_EQ(forms.texts["TxtRate"], "5120");
  EXPECT_EQ(forms.texts["TxtChannels"], "1");
  EXPECT_EQ(forms.texts["TxtDuration"], "4");
  EXPECT_EQ(forms.values["ListFormat"], 0);

  forms.captions["LblSourceFile"] = "  SOURCE  FILE NAME";
  BrowseSourceClick(ctx);  // cancelled
  EXPECT_EQ(ctx.state.profile.FieldDataSourceName, "");
  EXPECT_EQ(forms.captions["LblSourceFile"], "  SOURCE  FILE NAME");
  dialogs.QueueFileName("/a/rather/long/folder/name/Qor80001.Bin");
  BrowseSourceClick(ctx);
  EXPECT_EQ(forms.captions["LblSourceFile"], "folder/name/Qor80001.Bin");

  BrowseEqualClick(ctx);  // cancelled: the import refuses the empty name still in force
  ImportEqualClick(ctx);
  EXPECT_EQ(dialogs.messages.back().title, "Error # 52 Occured");
  std::string text;
  for (int i = 0; i < ctx.state.spectra.SpectrumLength; ++i) text += "2\r\n";
  WriteFile("Qor8Equal.1", text);
  dialogs.QueueFileName("Qor8Equal.1");
  BrowseEqualClick(ctx);
  ImportEqualClick(ctx);
  EXPECT_EQ(ctx.state.spectra.DriveSpectrum(255), 2.0f);
}

}  // namespace
}  // namespace qor8

namespace qor8 {
namespace {

// Every setting the random menus and prompts can set, at both ends of what each accepts (each
// prompt also offered an answer past that end), saved and opened again: no box, the same values.
TEST_F(FileCommandsTest, EverySettingAtTheEndsOfItsMenuOpensAgainAsSaved) {
  ctx.Attach(static_cast<RandomDisplay&>(view));
  ctx.state.run.DemoMode = 1;
  const testing::MenuActions<RandomContext> m{ctx, dialogs};
  const char* kBig = "3.4e38";
  const std::vector<testing::MenuSetting> table = {
      m.UnitsFirst(SystemUnitsClick),
      {"test duration", m.Ask(TestDurationClick, {"0.1", "0.1000001"}), m.Ask(TestDurationClick, {kBig})},
      {"pretest level", m.Ask(TestPretestClick, {"0.99", "1"}), m.Ask(TestPretestClick, {kBig})},
      {"full-test transition", m.Ask(TestFullClick, {"-1", "0"}), m.Ask(TestFullClick, {kBig})},
      {"abort limits", m.Ask(TestAbortLimitsClick, {"0", "1e-38"}), m.Ask(TestAbortLimitsClick, {kBig})},
      {"abort delay", m.Ask(TestAbortDelayClick, {"4.99", "5"}), m.Ask(TestAbortDelayClick, {kBig})},
      {"spectral delay", m.Ask(TestSpectralDelayClick, {"4.99", "5"}), m.Ask(TestSpectralDelayClick, {kBig})},
      {"drive limit", m.Ask(TestDriveClick, {"0.09", "0.1"}), m.Ask(TestDriveClick, {"30", "50"})},
      {"update rate", m.Ask(SystemUpdateClick, {"0.1", "0.1000001"}), m.Ask(SystemUpdateClick, {kBig})},
      {"manual steps", m.Ask(SystemManualStepsClick, {"0", "1e-38"}), m.Ask(SystemManualStepsClick, {kBig})},
      m.SystemLimits({SystemMaxDClick, SystemMaxVClick, SystemMaxAClick}),
      {"low gain", m.Ask(SystemLowGainClick, {"1", "1.0000001"}), m.Ask(SystemLowGainClick, {kBig})},
      // the correction rate before the open-loop trip point, whose greatest the rate sets
      {"correction rate", m.With(TestRateClick, 1), m.With(TestRateClick, 3)},
      {"open loop", m.Ask(SystemOpenLoopClick, {"0.1", "0.1000001"}), m.Ask(SystemOpenLoopClick, {"48.01", "48"})},
      {"card addresses", testing::Both(m.Ask(SystemAddressMasterClick, {"-3.4e38"}), m.Ask(SystemAddressSlaveClick, {"-3.4e38"})),
       testing::Both(m.Ask(SystemAddressMasterClick, {kBig}), m.Ask(SystemAddressSlaveClick, {kBig}))},
      {"clipping ratio", m.Ask(ProfileClipClick, {"0.99", "1"}), m.Ask(ProfileClipClick, {"4.01", "4"})},
      {"sensitivities", m.EveryChannel(InputsSensClick, {"4.99", "5"}), m.EveryChannel(InputsSensClick, {"100001", "100000"})},
      {"current sources", m.AllMarks(InputsCurrentClick, "mnuInputsCurrent", false),
       m.AllMarks(InputsCurrentClick, "mnuInputsCurrent", true)},
      {"pre-compensation", m.With(TestPrecompClick, false), m.With(TestPrecompClick, true)},
      {"window", m.With(ProfileFilterClick, 1), m.With(ProfileFilterClick, 4)},
      {"lines", m.With(ProfileLinesClick, 0), m.With(ProfileLinesClick, 3)},
      {"separators", m.With(SystemSepsClick, false), m.With(SystemSepsClick, true)},
      {"plot background", m.With(ViewPlotColorClick, false), m.With(ViewPlotColorClick, true)},
      {"channels shown", m.With(ViewChannelsClick, 0), m.With(ViewChannelsClick, 2)},
      m.UnitsLast(SystemUnitsClick),
  };
  // The least Update Rate runs its control loop held to the longest pass: kept, and said.
  testing::ExpectRoundTrip(table, dialogs, ctx.Params, m.OnFile(FileSaveProfileClick), m.OnFile(FileOpenProfileClick), {},
                           {" Test Displacement Level > System D Limit ", " Test Velocity Level > System V Limit ",
                            " Test Acceleration Level > System A Limit ",
                            "round_trip_low.prf was loaded, but these settings were not taken as written:\r\n"
                            "Row 66 (update divisor of the update timer's interval; 0 is taken as 10): the file holds "
                            "\"0.1000001\"; 0.1000001 was taken, its control loop is held to 2.4 s at this frequency "
                            "range, as at a rate of 1.25."});
}

}  // namespace
}  // namespace qor8
