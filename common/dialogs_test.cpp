#include "common/dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/testing/scratch_path.h"
#include "common/testing/scripted_dialogs.h"

namespace qor8 {
namespace {

namespace fs = std::filesystem;

// Only a save asks, and only when something is at the name: a file, or a link that leads
// nowhere (the save would replace the link).
TEST(DialogsTest, OnlyASaveOverSomethingThatExistsAsks) {
  const fs::path folder = ScratchPath("qor8_dialogs_");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string file = (folder / "QorFileR.001").string(), link = (folder / "link.001").string();
  std::ofstream(file) << "old";
  fs::create_symlink(folder / "gone", link);
  struct Case {
    FileDialogKind kind;
    std::string name;
    bool asked;
  };
  for (const Case& c : {Case{FileDialogKind::Save, file, true}, Case{FileDialogKind::Save, link, true},
                        Case{FileDialogKind::Save, (folder / "new.001").string(), false},
                        Case{FileDialogKind::Open, file, false}}) {
    ScriptedDialogs dialogs;
    dialogs.QueueFileName(c.name);
    dialogs.QueueAnswer(Answer::Yes);
    const FileDialogResult chosen = dialogs.FileDialog({c.kind, "Qor-8 Save Profile", "", "QorFileR.*"});
    EXPECT_EQ(chosen.fileName, c.name);
    ASSERT_EQ(dialogs.messages.size(), c.asked ? 1u : 0u) << c.name;
    if (c.asked) {
      EXPECT_EQ(dialogs.messages[0].text, ReplaceQuestion(c.name));
      EXPECT_EQ(dialogs.messages[0].title, "Qor-8 Save Profile");
      EXPECT_EQ(dialogs.messages[0].icon, Icon::Warning);
    }
  }
  EXPECT_EQ(ReplaceQuestion(file), "QorFileR.001 already exists.\r\nDo you want to replace it?");
  fs::remove_all(folder);
}

// A name no file can have is never handed back, whatever the dialog: the question says what the
// name is (the pattern the name box still holds, no name, a wildcard or quote typed), a Yes shows
// the dialog again (a save on the first free name of its pattern in that folder, or on its own
// proposal; an open as it was), a No hands back a cancel with the name the dialog was given.
TEST(DialogsTest, ANameNoFileCanHaveIsAskedAboutAndNeverHandedBack) {
  const fs::path folder = ScratchPath("qor8_no_file_");
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "QorFileR.001") << "old";  // taken: the first free name is 002
  const std::string in = folder.string() + "/";
  const std::string savePattern = "QorFileR.* is a pattern, not a name. Do you want to choose a name for this file?";
  const std::string openPattern = "QorFileR.* is a pattern, not a name. Do you want to choose a file?";
  const std::string saveWildcard =
      "You have chosen a filename with a wildcard (* or ?) or a quote in it, which no file can have. Do you want to "
      "choose another name for this file?";
  const std::string saveEmpty = "You have not chosen a filename; do you want to continue to save this file?";
  struct Case {
    const char* label;
    FileDialogKind kind;
    std::string offered;  // the request's name
    std::string chosen;   // what the dialog hands back first
    Answer answer;
    std::string question;
    std::string offeredAgain;  // after Yes; empty: not shown again
  };
  const Case cases[] = {
      {"save, pattern, Yes", FileDialogKind::Save, "QorFileR.*", in + "QorFileR.*", Answer::Yes, savePattern,
       in + "QorFileR.002"},
      {"save, pattern, No", FileDialogKind::Save, "QorFileR.*", in + "QorFileR.*", Answer::No, savePattern, ""},
      {"save, empty, No", FileDialogKind::Save, "QorFileR.*", "", Answer::No, saveEmpty, ""},
      {"open, empty, Yes", FileDialogKind::Open, "QorFileR.*", "", Answer::Yes,
       "You have not chosen a file; do you want to choose one?", "QorFileR.*"},
      {"save, wildcard, Yes", FileDialogKind::Save, "QorFileR.*", in + "run?.prf", Answer::Yes, saveWildcard,
       in + "QorFileR.002"},
      {"save, quote, No", FileDialogKind::Save, "QorFileR.*", in + "new\"A.000", Answer::No, saveWildcard, ""},
      {"save of a proposal, pattern typed, Yes", FileDialogKind::Save, in + "QorFileR.005", in + "QorFileR.*",
       Answer::Yes, saveWildcard, in + "QorFileR.005"},
      {"open, pattern, Yes", FileDialogKind::Open, "QorFileR.*", in + "QorFileR.*", Answer::Yes, openPattern,
       "QorFileR.*"},
      {"open, pattern, No", FileDialogKind::Open, "QorFileR.*", in + "QorFileR.*", Answer::No, openPattern, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScriptedDialogs dialogs;
    dialogs.QueueFileName(c.chosen);
    dialogs.QueueAnswer(c.answer);
    const FileDialogResult result = dialogs.FileDialog({c.kind, "Qor-8 Save Profile", "", c.offered});
    EXPECT_TRUE(result.cancelled) << "the second showing is cancelled, or No backed out";
    EXPECT_EQ(result.fileName, c.offered);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, c.question);
    EXPECT_EQ(dialogs.messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(dialogs.messages[0].icon, Icon::Critical);
    ASSERT_EQ(dialogs.fileDialogs.size(), c.offeredAgain.empty() ? 1u : 2u);
    if (!c.offeredAgain.empty()) EXPECT_EQ(dialogs.fileDialogs[1].fileName, c.offeredAgain);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace qor8
