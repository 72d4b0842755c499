/*
 * Checks the save path of SaveReportCommand against scripted dialogs and a picture that records
 * paths instead of writing files. One body runs for both cases, with and without a suggestion box.
 */
#include "common/report_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/testing/scripted_dialogs.h"

namespace qor8 {
namespace {

class SavedPictures : public PlotPicture {
 public:
  void SavePicture(const std::string& path) override { saved.push_back(path); }
  // Left empty because the command under test only saves.
  void LoadPicture(const std::string&) override {}
  std::vector<std::string> saved;
};

TEST(ReportCommandsTest, SaveReportShowsItsTitleAndOnlyTheSuggestionGiven) {
  struct Case {
    const char* title;
    const NoticeBox* suggestion;
    std::size_t boxes;
  };
  for (const Case& c : {Case{" Qor-8 Save Test Report", &PrintingSuggestion(), 1},
                        Case{" Qor-8 Save Report", nullptr, 0}}) {
    SCOPED_TRACE(c.title);
    ScriptedDialogs dialogs;
    SavedPictures picture;
    dialogs.QueueFileName("run.bmp");
    std::string name;
    EXPECT_TRUE(SaveReportCommand(dialogs, picture, 'C', name, c.title, c.suggestion));
    // Stops the test on a wrong count, so messages[0] below is not read from an empty list.
    ASSERT_EQ(dialogs.messages.size(), c.boxes);
    if (c.suggestion) {
      EXPECT_EQ(dialogs.messages[0].title, " Printing Suggestion");
    }
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].title, c.title);
    // The program letter 'C' passed above ends up in the proposed file pattern.
    EXPECT_EQ(dialogs.fileDialogs[0].fileName, "QorTestC.*");
    EXPECT_EQ(picture.saved, std::vector<std::string>{"run.bmp"});
  }
}

}  // namespace
}  // namespace qor8
