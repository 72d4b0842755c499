#include "common/profile_commands.h"

#include "common/file_command_dialogs.h"
#include "common/seq_file.h"
#include "common/step_runner.h"

namespace qor8 {

ProfileStaging::ProfileStaging(const ProfileRecordView& live)
    : params_(live.Params),
      settings_(live.settings),
      comments_(live.comments),
      title_(live.TestTitle),
      model_(live.AccelModel),
      serial_(live.AccelSerial),
      sub1_(live.SubTitle1),
      sub2_(live.SubTitle2) {
  for (std::size_t c = 0; c < columns_.size(); ++c) columns_[c] = *live.columns[c];
  if (live.RorTable != nullptr) ror_ = std::make_unique<ToneCells>(*live.RorTable);
  if (live.SorTable != nullptr) sor_ = std::make_unique<ToneCells>(*live.SorTable);
}

ProfileRecordView ProfileStaging::View() {
  return ProfileRecordView{params_,
                           settings_,
                           {&columns_[0], &columns_[1], &columns_[2], &columns_[3], &columns_[4]},
                           comments_,
                           title_,
                           model_,
                           serial_,
                           sub1_,
                           sub2_,
                           ror_.get(),
                           sor_.get()};
}

void ProfileStaging::CommitTo(const ProfileRecordView& live) const {
  live.Params = params_;
  for (std::size_t c = 0; c < columns_.size(); ++c) *live.columns[c] = columns_[c];
  live.comments = comments_;
  live.TestTitle = title_;
  live.AccelModel = model_;
  live.AccelSerial = serial_;
  live.SubTitle1 = sub1_;
  live.SubTitle2 = sub2_;
  if (live.RorTable != nullptr && ror_) *live.RorTable = *ror_;
  if (live.SorTable != nullptr && sor_) *live.SorTable = *sor_;
}

bool OpenProfileCommand(Dialogs& dialogs, const ProfileRecordView& live, const ProfileOpenSpec& setup,
                        const std::string& presentTitle, std::string& ProfileFileName) {
  const FileDialogSpec dialog{FileDialogKind::Open, setup.dialogTitle,
                              ProfileFilter(setup.programLetter), ProfilePattern(setup.programLetter)};
  bool read = false;
  RunStep(dialogs, [&](Step& step) {
    ShowFileDialog(step, dialogs, dialog, ProfileFileName);
    if (IsCancelledName(ProfileFileName, dialog.pattern)) return;
    ProfileStaging staging(live);
    ProfileRecordView view = staging.View();
    view.TestTitle = presentTitle;
    // Row 0 is not part of a profile: it is never read and keeps its value.
    SeqReader reader;
    step([&] {
      reader.Open(ProfileFileName);
      reader.RequireNumberData();
    });
    if (setup.layout == ProfileLayout::kLegacy) {
      ReadLegacyProfileRecord(reader, view, step);
    } else {
      ReadProfileRecord(reader, view, step);
    }
    reader.Close();
    staging.CommitTo(live);
    read = true;
  });
  return read;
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
