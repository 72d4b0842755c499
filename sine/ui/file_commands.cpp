#include "sine/ui/file_commands.h"

#include "board/board_error.h"
#include "board/card_use.h"
#include "board/outboard_ports.h"
#include "common/file_command_dialogs.h"
#include "common/file_errors.h"
#include "common/profile_commands.h"
#include "common/step_runner.h"
#include "common/ui/error_report.h"
#include "sine/engine/default_profile.h"
#include "sine/engine/export_data.h"
#include "sine/engine/hardware.h"
#include "sine/engine/loop_hold.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/sweep.h"

namespace qor8 {
namespace {

constexpr char kSineLetter = 'S';
constexpr const char* kTitleLabel = "lblTestTitle";
constexpr int kNewProfileLastRow = 32;
constexpr float kAcceleration = 3;

// What follows a committed read, before the box of the settings not taken as written: the
// settings held in range, the first point as the frequency of a first sweep, the title, the
// hardware with the new settings, the menus, the plot and an aborted test. Each step guarded; no
// pass runs until the test is aborted on the new profile.
void ApplyLoadedProfile(SineContext& ctx) {
  const LoopHold hold(ctx);
  HoldSineSettingsInRange(ctx.Params);
  SineProfile& p = ctx.state.profile;
  ctx.state.run.Frequency = p.BreakpointFreq(1);
  StartSweepCountAfresh(ctx.state.run);  // the aborted test starts again from its first sweep
  SetTestTitle(ctx, p.TestTitle);
  BoardContext board = ctx.Board();
  RunHandler(ctx.dialogs, [&] { StartHardware(ctx); });
  RunBoardStep(board, [&] { SetCurrentSources(board); });
  RunBoardStep(board, [&] { WriteBoardStartupPort(ctx); });
  RunHandler(ctx.dialogs, [&] { ctx.forms.ShowSettingsInMenus(); });
  RunHandler(ctx.dialogs, [&] { ctx.display().RefreshPlot(); });
  RunHandler(ctx.dialogs, [&] { AbortTest(ctx); });
  ctx.forms.SetCaption("lblElapsedTime", " E.T. = 00:00:00");
}

void OpenProfile(SineContext& ctx, ProfileLayout layout, const char* title) {
  const ProfileOpenSpec setup{kSineLetter, layout, title,
                               [&](const ParamsArray& next) {
                                 BoardContext board = ctx.Board();
                                 BeforeCardSettingsChange(board, next);
                               }};
  OpenProfileCommand(ctx.dialogs, SineProfileRecord(ctx), setup, PresentTestTitle(ctx),
                     ctx.state.profile.ProfileFileName, [&] { ApplyLoadedProfile(ctx); });
}

}  // namespace

std::string PresentTestTitle(SineContext& ctx) { return ctx.forms.Caption(kTitleLabel); }

void SetTestTitle(SineContext& ctx, const std::string& title) {
  ctx.state.profile.TestTitle = title;
  ctx.forms.SetCaption(kTitleLabel, title);
}

void FileNewClick(SineContext& ctx, const std::function<void()>& showProfileEditor) {
  SineProfile& p = ctx.state.profile;
  for (int row = 1; row <= kNewProfileLastRow; ++row) {
    p.BreakpointFreq(row) = row == 1 ? ctx.Params(kSineLowerLimit) : (row == 2 ? ctx.Params(kSineUpperLimit) : 0.0f);
    p.BreakpointKind(row) = kAcceleration;
    p.BreakpointLevel(row) = 1.0f;
  }
  ctx.display().RefreshPlot();
  AbortTest(ctx);
  if (showProfileEditor) showProfileEditor();
}

void FileOpenProfileClick(SineContext& ctx) { OpenProfile(ctx, ProfileLayout::kProfile, "Qor-8 Open Profile"); }

void FileOpenLegacyProfileClick(SineContext& ctx) {
  OpenProfile(ctx, ProfileLayout::kLegacy, "Qor-8 Open Legacy Profile");
}

void FileSaveProfileClick(SineContext& ctx) {
  SaveProfileCommand(ctx.dialogs, SineProfileRecord(ctx), kSineLetter, PresentTestTitle(ctx),
                     ctx.state.profile.ProfileFileName);
}

void FileSaveReportClick(SineContext& ctx) {
  const std::string pattern = ReportPattern(kSineLetter);
  const FileDialogSpec dialog{FileDialogKind::Save, " Qor-8 Save Test Report", OpenReportFilter(kSineLetter),
                              pattern};
  ChosenFileName chosen(ctx.state.run.ReportFileName);
  RunStep(ctx.dialogs, [&](Step& step) {
    ShowFileDialog(step, ctx.dialogs, dialog, chosen);
    const std::string& name = chosen.name();
    // The dialog hands back no empty name and none holding a wildcard (a No to its question is a
    // cancel); the step would report 52 for one.
    if (chosen.cancelled() || !ConfirmExeExtension(ctx.dialogs, name)) return;
    step([&] {
      CheckFileName(name);
      ctx.display().SavePlotPicture(name);
    });
    chosen.Keep();
  });
}

void FileOpenReportClick(SineContext& ctx, PlotPicture& picture) {
  OpenReportCommand(ctx.dialogs, picture, kSineLetter, ctx.state.profile.ProfileFileName,
                    ctx.state.run.ReportPictureShown);
}

void FileExportClick(SineContext& ctx) {
  ExportDataCommand(ctx.dialogs, ctx.state.run.ExportFileName,
                    {.programLetter = kSineLetter, .exportData = [&] { ExportTestData(ctx); }});
}

void FilePrintClick(SineContext& ctx) { ctx.display().PrintReport(); }

void FilePrinterSetupClick(SineContext& ctx) { PrinterSetupCommand(ctx.dialogs); }

void FilePrintColorClick(SineContext& ctx) {
  PrintColorCommand(ctx.forms, "mnuFileColorColors", "mnuFileColorMono", ctx.state.run.PrintColorMode);
}

}  // namespace qor8
