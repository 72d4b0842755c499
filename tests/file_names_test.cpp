// Every file command of the three controllers that the operator cancels, or that refuses the
// name chosen (the pattern left in the box, an EXE name answered No, a file that is not loaded or
// not written), leaves the program's file name as it was: the variable the status panel, the
// export and the end of a test use, and what the window shows of it, before and behind every box
// of the command. A name the command goes on with is taken.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "common/testing/profile_text.h"
#include "common/testing/recording_surface.h"
#include "random/display/status_panel.h"
#include "random/ui/field_data_form.h"
#include "random/ui/file_commands.h"
#include "shock/display/shock_screen.h"
#include "shock/ui/file_menu.h"
#include "sine/display/sine_screen.h"
#include "sine/engine/sine_settings.h"
#include "sine/ui/file_commands.h"
#include "tests/three_controllers.h"

namespace qor8 {

// The shock controller's defaults. Its settings header cannot meet the random one in one file
// (each names its own indexes), so the routine is declared here.
void SetDefaultParameters(ShockContext& ctx);

namespace {

using testing::PrintTo;  // cases print as their names

// The three controllers, each with the status panel that shows its profile's name, with test
// data to export and no card.
class FileNamesTest : public testing::ThreeControllers {
 public:
  FileNamesTest() {
    for (int k = 1; k <= 8; ++k) random.state.spectra.AverageCounts(k) = 1;
    SetDefaultParameters(shock);
    SetDefaultParameters(sine);
    random.state.run.DemoMode = shock.state.run.DemoMode = sine.state.run.DemoMode = 1;
  }

  RecordingSurface plot{7000, 4455};
  ShockScreen shockScreen{shock, plot};
  SineScreen sineScreen{sine, plot};
};

enum class Refusal { kCancelled, kPatternLeft, kExeAnsweredNo, kNotTaken };

struct NameCase {
  const char* name;
  const char* pattern;  // what the dialog's name box holds
  bool opens;           // an open dialog: the file chosen must be there (else it must be written)
  bool asksExe;         // a save that asks about an EXE name
  bool loadsOrWrites;   // the command reads or writes the file (a browse only takes the name)
  std::function<std::string&(FileNamesTest&)> variable;
  // What the window shows of the name, when it shows it.
  std::function<std::optional<std::string>(FileNamesTest&)> shown;
  std::function<void(FileNamesTest&)> command;
  // Writes a file the command takes (for an open) and gives its name.
  std::function<std::string(FileNamesTest&)> good;
};

std::optional<std::string> NotShown(FileNamesTest&) { return std::nullopt; }

std::optional<std::string> RandomPanel(FileNamesTest& t) {
  UpdateStatusPanel(t.random);
  return t.randomForms.Caption("lblProfile");
}
std::optional<std::string> ShockPanel(FileNamesTest& t) {
  t.shockScreen.UpdateStatusPanel();
  return t.shockForms.Caption("lblProfile");
}
std::optional<std::string> SinePanel(FileNamesTest& t) {
  t.sineScreen.UpdateStatusPanel();
  return t.sineView.Caption("Label17");
}

std::string NewName(FileNamesTest& t, const char* name) { return t.Folder() + "/" + name; }
std::string ExistingFile(FileNamesTest& t, const char* name, const std::string& text) {
  t.WriteFile(name, text);
  return NewName(t, name);
}
// A profile file written by the program's own Save Profile.
template <class Context>
std::string SavedProfile(FileNamesTest& t, Context& ctx, const char* name) {
  t.dialogs.QueueFileName(NewName(t, name));
  FileSaveProfileClick(ctx);
  return NewName(t, name);
}
// The same profile in the older layout.
template <class Context>
std::string SavedQor4Profile(FileNamesTest& t, Context& ctx, const char* name) {
  const std::string path = SavedProfile(t, ctx, name);
  t.WriteFile(name, LegacyProfileText(t.ReadFile(name)));
  return path;
}
std::string EqualizationCurve(FileNamesTest& t) {
  std::string text;
  for (int i = 0; i < t.random.state.spectra.SpectrumLength; ++i) text += "1\r\n";
  return ExistingFile(t, "Qor8Equal.001", text);
}

template <class Context>
std::function<std::string&(FileNamesTest&)> ProfileName(Context testing::ThreeControllers::*side) {
  return [side](FileNamesTest& t) -> std::string& { return (t.*side).state.profile.ProfileFileName; };
}

const NameCase kCases[] = {
    {"RandomOpenProfile", "QorFileR.*", true, false, true, ProfileName(&FileNamesTest::random), RandomPanel,
     [](FileNamesTest& t) { FileOpenProfileClick(t.random); },
     [](FileNamesTest& t) { return SavedProfile(t, t.random, "QorFileR.001"); }},
    {"RandomOpenQor4Profile", "QorFileR.*", true, false, true, ProfileName(&FileNamesTest::random), RandomPanel,
     [](FileNamesTest& t) { FileOpenLegacyProfileClick(t.random); },
     [](FileNamesTest& t) { return SavedQor4Profile(t, t.random, "QorFileR.001"); }},
    {"RandomSaveProfile", "QorFileR.*", false, true, true, ProfileName(&FileNamesTest::random), RandomPanel,
     [](FileNamesTest& t) { FileSaveProfileClick(t.random); },
     [](FileNamesTest& t) { return NewName(t, "QorFileR.002"); }},
    {"RandomOpenEqualizationCurve", "Qor8Equal.*", true, false, true, ProfileName(&FileNamesTest::random),
     RandomPanel, [](FileNamesTest& t) { FileOpenEqualClick(t.random); }, EqualizationCurve},
    {"RandomSaveEqualizationCurve", "Qor8Equal.*", false, false, true, ProfileName(&FileNamesTest::random),
     RandomPanel, [](FileNamesTest& t) { FileSaveEqualClick(t.random); },
     [](FileNamesTest& t) { return NewName(t, "Qor8Equal.002"); }},
    {"RandomOpenReport", "QorTestR.*", true, false, true, ProfileName(&FileNamesTest::random), RandomPanel,
     [](FileNamesTest& t) { FileOpenReportClick(t.random, t.picture); },
     [](FileNamesTest& t) { return ExistingFile(t, "QorTestR.001", "BM"); }},
    {"RandomSaveReport", "QorTestR.*", false, true, true,
     [](FileNamesTest& t) -> std::string& { return t.random.state.profile.ReportFileName; }, NotShown,
     [](FileNamesTest& t) { FileSaveReportClick(t.random, t.picture); },
     [](FileNamesTest& t) { return NewName(t, "QorTestR.002"); }},
    {"RandomExport", "QorDataR.*", false, false, true,
     [](FileNamesTest& t) -> std::string& { return t.random.state.profile.ExportFileName; }, NotShown,
     [](FileNamesTest& t) { FileExportClick(t.random); },
     [](FileNamesTest& t) { return NewName(t, "QorDataR.001"); }},
    {"RandomBrowseFieldData", kSourcePattern, true, false, false,
     [](FileNamesTest& t) -> std::string& { return t.random.state.profile.FieldDataSourceName; },
     [](FileNamesTest& t) -> std::optional<std::string> { return t.randomForms.Caption("LblSourceFile"); },
     [](FileNamesTest& t) { BrowseSourceClick(t.random); },
     [](FileNamesTest& t) { return NewName(t, "Qor80001.Bin"); }},
    {"RandomBrowseEqualizationCurve", "Qor8Equal.*", true, false, false,
     [](FileNamesTest& t) -> std::string& { return t.random.state.profile.EqualFileName; },
     [](FileNamesTest& t) -> std::optional<std::string> { return t.randomForms.Caption("LblEqualFile"); },
     [](FileNamesTest& t) { BrowseEqualClick(t.random); },
     [](FileNamesTest& t) { return NewName(t, "Qor8Equal.003"); }},
    {"ShockOpenProfile", "QorFileC.*", true, false, true, ProfileName(&FileNamesTest::shock), ShockPanel,
     [](FileNamesTest& t) { FileOpenProfileClick(t.shock); },
     [](FileNamesTest& t) { return SavedProfile(t, t.shock, "QorFileC.001"); }},
    {"ShockOpenQor4Profile", "QorFileC.*", true, false, true, ProfileName(&FileNamesTest::shock), ShockPanel,
     [](FileNamesTest& t) { FileOpenLegacyProfileClick(t.shock); },
     [](FileNamesTest& t) { return SavedQor4Profile(t, t.shock, "QorFileC.001"); }},
    {"ShockSaveProfile", "QorFileC.*", false, true, true, ProfileName(&FileNamesTest::shock), ShockPanel,
     [](FileNamesTest& t) { FileSaveProfileClick(t.shock); },
     [](FileNamesTest& t) { return NewName(t, "QorFileC.002"); }},
    {"ShockOpenReport", "QorTestC.*", true, false, true, ProfileName(&FileNamesTest::shock), ShockPanel,
     [](FileNamesTest& t) { FileOpenReportClick(t.shock, t.picture); },
     [](FileNamesTest& t) { return ExistingFile(t, "QorTestC.001", "BM"); }},
    {"ShockSaveReport", "QorTestC.*", false, true, true,
     [](FileNamesTest& t) -> std::string& { return t.shock.state.run.ReportFileName; }, NotShown,
     [](FileNamesTest& t) { FileSaveReportClick(t.shock, t.picture); },
     [](FileNamesTest& t) { return NewName(t, "QorTestC.002"); }},
    {"ShockExport", "QorDataC.*", false, false, true,
     [](FileNamesTest& t) -> std::string& { return t.shock.state.run.ExportFileName; }, NotShown,
     [](FileNamesTest& t) { FileExportClick(t.shock); },
     [](FileNamesTest& t) { return NewName(t, "QorDataC.001"); }},
    {"SineOpenProfile", "QorFileS.*", true, false, true, ProfileName(&FileNamesTest::sine), SinePanel,
     [](FileNamesTest& t) { FileOpenProfileClick(t.sine); },
     [](FileNamesTest& t) { return SavedProfile(t, t.sine, "QorFileS.001"); }},
    {"SineOpenQor4Profile", "QorFileS.*", true, false, true, ProfileName(&FileNamesTest::sine), SinePanel,
     [](FileNamesTest& t) { FileOpenLegacyProfileClick(t.sine); },
     [](FileNamesTest& t) { return SavedQor4Profile(t, t.sine, "QorFileS.001"); }},
    {"SineSaveProfile", "QorFileS.*", false, true, true, ProfileName(&FileNamesTest::sine), SinePanel,
     [](FileNamesTest& t) { FileSaveProfileClick(t.sine); },
     [](FileNamesTest& t) { return NewName(t, "QorFileS.002"); }},
    {"SineOpenReport", "QorTestS.*", true, false, true, ProfileName(&FileNamesTest::sine), SinePanel,
     [](FileNamesTest& t) { FileOpenReportClick(t.sine, t.picture); },
     [](FileNamesTest& t) { return ExistingFile(t, "QorTestS.001", "BM"); }},
    {"SineSaveReport", "QorTestS.*", false, true, true,
     [](FileNamesTest& t) -> std::string& { return t.sine.state.run.ReportFileName; }, NotShown,
     [](FileNamesTest& t) { FileSaveReportClick(t.sine); },
     [](FileNamesTest& t) { return NewName(t, "QorTestS.002"); }},
    {"SineExport", "QorDataS.*", false, false, true,
     [](FileNamesTest& t) -> std::string& { return t.sine.state.run.ExportFileName; }, NotShown,
     [](FileNamesTest& t) { FileExportClick(t.sine); },
     [](FileNamesTest& t) { return NewName(t, "QorDataS.001"); }},
};

const char* RefusalName(Refusal r) {
  switch (r) {
    case Refusal::kCancelled: return "cancelled";
    case Refusal::kPatternLeft: return "pattern left in the box";
    case Refusal::kExeAnsweredNo: return "EXE name answered No";
    case Refusal::kNotTaken: return "file not loaded or not written";
  }
  return "";
}

class FileNamesTableTest : public FileNamesTest, public ::testing::WithParamInterface<NameCase> {};

// Each way a command can end without the name; every box it shows is answered by backing out
// (No, Cancel). Then a name the command goes on with, which it takes.
TEST_P(FileNamesTableTest, ARefusedCommandLeavesTheNameInForce) {
  const NameCase& c = GetParam();
  WriteFile("plain", "not a folder");
  const std::string inForce = Folder() + "/in-force.name";
  std::vector<Refusal> refusals{Refusal::kCancelled, Refusal::kPatternLeft};
  if (c.asksExe) refusals.push_back(Refusal::kExeAnsweredNo);
  if (c.loadsOrWrites) refusals.push_back(Refusal::kNotTaken);
  for (const Refusal refusal : refusals) {
    SCOPED_TRACE(RefusalName(refusal));
    c.variable(*this) = inForce;
    const std::optional<std::string> shownBefore = c.shown(*this);
    std::vector<std::optional<std::string>> shownBehind;
    dialogs.onFileDialog = [&](const FileDialogRequest&) { shownBehind.push_back(c.shown(*this)); };
    dialogs.onMessage = [&](const ShownMessageBox&) { shownBehind.push_back(c.shown(*this)); };
    dialogs.messages.clear();
    switch (refusal) {
      case Refusal::kCancelled: dialogs.QueueFileCancel(); break;
      case Refusal::kPatternLeft: dialogs.QueueFileName(Folder() + "/" + c.pattern); break;
      case Refusal::kExeAnsweredNo: dialogs.QueueFileName(Folder() + "/run.exe"); break;
      case Refusal::kNotTaken:
        dialogs.QueueFileName(c.opens ? Folder() + "/missing.file" : Folder() + "/plain/new.file");
        break;
    }
    c.command(*this);
    dialogs.onFileDialog = nullptr;
    dialogs.onMessage = nullptr;
    EXPECT_EQ(c.variable(*this), inForce);
    EXPECT_EQ(c.shown(*this), shownBefore);
    for (const auto& behind : shownBehind) EXPECT_EQ(behind, shownBefore) << "behind a box of the command";
    if (refusal == Refusal::kNotTaken) {
      ASSERT_FALSE(dialogs.messages.empty());
      EXPECT_EQ(dialogs.messages.back().buttons, Buttons::RetryCancel) << "the file's failure, cancelled";
    }
  }
  const std::string good = c.good(*this);
  c.variable(*this) = inForce;
  dialogs.QueueFileName(good);
  c.command(*this);
  EXPECT_EQ(c.variable(*this), good) << "the name the command went on with";
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, FileNamesTableTest, ::testing::ValuesIn(kCases), testing::CaseName());

}  // namespace
}  // namespace qor8
