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
  const std::string nameInForce = ProfileFileName;
  bool chosen = false;
  RunStep(dialogs, [&](Step& step) {
    ShowFileDialog(step, dialogs, dialog, ProfileFileName);
    chosen = !IsCancelledName(ProfileFileName, dialog.pattern);
  });
  if (!chosen) return false;
  ProfileLoadSetup load;
  load.layout = setup.layout;
  load.noticeTitle = setup.dialogTitle;
  load.startTitle = &presentTitle;
  load.apply = apply;
  if (LoadProfileFile(dialogs, ProfileFileName, live, load)) return true;
  // Not loaded: the status panel and the export go on naming the profile in force.
  ProfileFileName = nameInForce;
  return false;
}

bool SaveProfileCommand(Dialogs& dialogs, const ProfileRecordView& live, char programLetter,
                        const std::string& title, std::string& ProfileFileName) {
  const FileDialogSpec dialog{FileDialogKind::Save, "Qor-8 Save Profile", ProfileFilter(programLetter),
                              ProfilePattern(programLetter)};
  bool written = false;
  RunStep(dialogs, [&](Step& step) {
    ShowFileDialog(step, dialogs, dialog, ProfileFileName);
    if (!ConfirmExeExtension(dialogs, ProfileFileName)) return;
    if (IsCancelledName(ProfileFileName, dialog.pattern)) return;
    live.TestTitle = title;
    std::unique_ptr<SeqWriter> out;
    step([&] { out = std::make_unique<SeqWriter>(ProfileFileName); });
    WriteProfileRecord(*out, live, step);
    step([&] { out->Commit(); });
    written = true;
  });
  return written;
}

}  // namespace qor8
