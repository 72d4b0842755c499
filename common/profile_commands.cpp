/*
 * Runs the open and save commands for a profile: a file dialog and its cancel rule, then a staged
 * load or a write through a SeqWriter. Both hold the picked name in a ChosenFileName and call Keep
 * only once the load has committed or the file is written, so an abandoned command leaves the
 * program's file name as it was.
 */
#include "common/profile_commands.h"

#include "common/file_command_dialogs.h"
#include "common/seq_file.h"
#include "common/step_runner.h"

namespace qor8 {

bool OpenProfileCommand(Dialogs& dialogs, const ProfileRecordView& live, const ProfileOpenSpec& setup,
                        const std::string& presentTitle, std::string& ProfileFileName,
                        const std::function<void()>& apply) {
  const FileDialogSpec dialog{FileDialogKind::Open, setup.dialogTitle,
                              ProfileFilter(setup.programLetter), ProfilePattern(setup.programLetter)};
  ChosenFileName chosen(ProfileFileName);
  bool picked = false;
  RunStep(dialogs, [&](Step& step) {
    ShowFileDialog(step, dialogs, dialog, chosen);
    // picked stays false when the step is given up before this line, so the result of RunStep need
    // not be looked at.
    picked = !IsCancelledName(chosen.name(), dialog.pattern);
  });
  if (!picked) return false;
  ProfileLoadSetup load;
  load.layout = setup.layout;
  load.noticeTitle = setup.dialogTitle;
  load.startTitle = &presentTitle;
  load.beforeCommit = setup.beforeCommit;
  // The name is taken with the commit, before the program applies the profile and shows any box.
  load.apply = [&] {
    chosen.Keep();
    if (apply) apply();
  };
  // Not loaded: the status panel and the export go on naming the profile in force.
  return LoadProfileFile(dialogs, chosen.name(), live, load);
}

bool SaveProfileCommand(Dialogs& dialogs, const ProfileRecordView& live, char programLetter,
                        const std::string& title, std::string& ProfileFileName) {
  const FileDialogSpec dialog{FileDialogKind::Save, "Qor-8 Save Profile", ProfileFilter(programLetter),
                              ProfilePattern(programLetter)};
  ChosenFileName chosen(ProfileFileName);
  bool written = false;
  RunStep(dialogs, [&](Step& step) {
    ShowFileDialog(step, dialogs, dialog, chosen);
    if (!ConfirmExeExtension(dialogs, chosen.name())) return;
    if (IsCancelledName(chosen.name(), dialog.pattern)) return;
    // Set before the record is written, since WriteProfileRecord gets its data from live alone.
    live.TestTitle = title;
    // Declared outside the steps because the opening, the record and the commit all use the same
    // writer.
    std::unique_ptr<SeqWriter> out;
    step([&] { out = std::make_unique<SeqWriter>(chosen.name()); });
    WriteProfileRecord(*out, live, step);
    step([&] { out->Commit(); });
    chosen.Keep();
    written = true;
  });
  return written;
}

}  // namespace qor8
