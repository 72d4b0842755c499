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

}  // namespace
}  // namespace qor8
