#include "shock/ui/file_menu.h"

#include "board/card_use.h"
#include "common/profile_commands.h"
#include "shock/engine/default_profile.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_board.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "shock/ui/settings_menus.h"

namespace qor8 {
namespace {

constexpr const char* kTitleLabel = "lblTestTitle";

// What follows a committed read, before the box of the settings not taken as written: the
// settings held in range, the title, the hardware start-up and the profile applied. No pulse
// fires behind a box of theirs (a pulse waits for every box to close).
void ApplyLoadedProfile(ShockContext& ctx) {
  HoldShockSettingsInRange(ctx.Params);
  ctx.forms.SetCaption(kTitleLabel, ctx.state.profile.TestTitle);
  StartHardware(ctx);
  ApplyProfile(ctx);
  WarnOfAnEmptyReference(ctx);
  if (ctx.Params(kParamControlMode) == 1) SayManualLevel(ctx);  // the new test's first pulse fires at it
}

void OpenProfile(ShockContext& ctx, ProfileLayout layout) {
  const ProfileOpenSpec setup{kShockFileLetter, layout, "Qor-8 Open Profile",
                               [&](const ParamsArray& next) {
                                 BoardContext board = ctx.Board();
                                 BeforeCardSettingsChange(board, next);
                               }};
  OpenProfileCommand(ctx.dialogs, ShockProfileRecord(ctx), setup, ctx.forms.Caption(kTitleLabel),
                     ctx.state.profile.ProfileFileName, [&] { ApplyLoadedProfile(ctx); });
}

}  // namespace

void FileOpenProfileClick(ShockContext& ctx) { OpenProfile(ctx, ProfileLayout::kProfile); }

void FileOpenLegacyProfileClick(ShockContext& ctx) { OpenProfile(ctx, ProfileLayout::kLegacy); }

void FileSaveProfileClick(ShockContext& ctx) {
  ShockProfile& p = ctx.state.profile;
  p.TestTitle = ctx.forms.Caption(kTitleLabel);
  SaveProfileCommand(ctx.dialogs, ShockProfileRecord(ctx), kShockFileLetter, p.TestTitle,
                     p.ProfileFileName);
}

void FileSaveReportClick(ShockContext& ctx, PlotPicture& picture) {
  SaveReportCommand(ctx.dialogs, picture, kShockFileLetter, ctx.state.run.ReportFileName,
                    " Qor-8 Save Report", nullptr);
}

void FileOpenReportClick(ShockContext& ctx, PlotPicture& picture) {
  OpenReportCommand(ctx.dialogs, picture, kShockFileLetter, ctx.state.profile.ProfileFileName,
                    ctx.state.run.ReportPictureShown);
}

void FileExportClick(ShockContext& ctx) {
  ExportDataCommand(ctx.dialogs, ctx.state.run.ExportFileName,
                    {.programLetter = kShockFileLetter,
                     .takeTitle = [&] { ctx.state.profile.TestTitle = ctx.forms.Caption(kTitleLabel); },
                     .exportData = [&] { ctx.report().ExportTestData(); }});
}

void FilePrintClick(ShockContext& ctx) { ctx.report().PrintReport(); }

void FilePrinterSetupClick(ShockContext& ctx) { PrinterSetupCommand(ctx.dialogs); }

void FilePrintColorClick(ShockContext& ctx) {
  PrintColorCommand(ctx.forms, "mnuFileColorsColors", "mnuFileColorsMono",
                    ctx.state.run.PrintColorMode);
}

}  // namespace qor8
