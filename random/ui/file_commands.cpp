/*
 * Carries out the random File menu by joining the shared file commands to this controller's state,
 * dialogs, display and report. Profiles in either layout go through one open routine, and a
 * committed read is then applied to the hardware, the control and the plot in a fixed order.
 * Equalization curves go straight into the drive spectrum through one loader, which the field-data
 * form also uses. File names are mostly passed as references into the profile state, so a
 * completed command can update them.
 */
#include "random/ui/file_commands.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "board/card_use.h"
#include "board/open_boards.h"
#include "common/equalization_curve.h"
#include "common/file_command_dialogs.h"
#include "common/not_loaded.h"
#include "common/profile_commands.h"
#include "common/seq_file.h"
#include "common/step_runner.h"
#include "random/engine/channel_spectra.h"
#include "random/engine/default_profile.h"
#include "random/engine/profile_validation.h"
#include "random/engine/random_settings.h"
#include "random/engine/startup.h"
#include "random/engine/update_tick.h"

namespace qor8 {
namespace {

constexpr const char* kTitleLabel = "lblTestTitle";
// New Profile clears up to this row; breakpoints from row 33 on keep their values.
constexpr int kNewProfileLastRow = 32;

const FileDialogSpec& SaveEqualDialog() {
  static const FileDialogSpec setup{FileDialogKind::Save, "Qor-8 Save Equalization Curve",
                                   kEqualizationFilter, kEqualizationPattern};
  return setup;
}

const FileDialogSpec& OpenEqualDialog() {
  static const FileDialogSpec setup{FileDialogKind::Open, kEqualizationOpenTitle,
                                   kEqualizationFilter, kEqualizationPattern};
  return setup;
}

// What follows a committed read, before the box of the settings not taken as written: the title,
// the settings held in range, the hardware start-up, the re-initialisation (which stops a running
// test) and the plot, with the update ticks held throughout.
void ApplyLoadedProfile(RandomContext& ctx) {
  // Lives until the function returns, so no update tick runs while the new profile is only partly
  // applied.
  const PauseAndHoldTicks hold(ctx);
  ctx.forms.SetCaption(kTitleLabel, ctx.state.profile.TestTitle);
  // Comes before the hardware start-up and the re-initialisation so that both work from settings
  // already held in range.
  HoldRandomSettingsInRange(ctx.Params);
  BoardContext board = ctx.Board();
  StartHardware(board);
  ReinitializeControl(ctx);
  ctx.display().RefreshPlot();
  // Last, so that a warning appears when the levels are worked out and the plot already shows the
  // new profile. It only warns; the profile stays loaded.
  CheckReferenceLevels(ctx);
}

void OpenProfile(RandomContext& ctx, ProfileLayout layout) {
  const ProfileOpenSpec setup{kRandomFileLetter, layout, "Qor-8 Open Profile",
                               [&](const ParamsArray& next) {
                                 BoardContext board = ctx.Board();
                                 BeforeCardSettingsChange(board, next);
                               }};
  OpenProfileCommand(ctx.dialogs, RandomProfileRecord(ctx), setup, PresentTestTitle(ctx),
                     ctx.state.profile.ProfileFileName, [&] { ApplyLoadedProfile(ctx); });
}

}  // namespace

void FileNewClick(RandomContext& ctx, const std::function<void()>& showProfileEditor) {
  ProfileAndFiles& p = ctx.state.profile;
  // The two points scale with the frequency range: a multiplier of 4 puts them at 10 and 2000 Hz.
  // Only frequencies and levels are written, so abort limits, kinds and comments of the rows
  // remain.
  const float multiplier = ctx.state.spectra.RangeMultiplier;
  p.BreakpointFreq(1) = 2.5f * multiplier;
  p.BreakpointLevel(1) = 0.001f;
  p.BreakpointFreq(2) = 500.0f * multiplier;
  p.BreakpointLevel(2) = 0.001f;
  for (int row = 3; row <= kNewProfileLastRow; ++row) {
    p.BreakpointFreq(row) = 0;
    p.BreakpointLevel(row) = 0;
  }
  ctx.display().RefreshPlot();
  // An empty function is accepted; the new profile is then set and drawn without an editor.
  if (showProfileEditor) showProfileEditor();
}

void FileOpenProfileClick(RandomContext& ctx) { OpenProfile(ctx, ProfileLayout::kProfile); }

void FileOpenLegacyProfileClick(RandomContext& ctx) { OpenProfile(ctx, ProfileLayout::kLegacy); }

// The title comes from PresentTestTitle rather than straight from the label, because the label may
// be showing the spectral warning, which must not be saved as the test's title.
void FileSaveProfileClick(RandomContext& ctx) {
  SaveProfileCommand(ctx.dialogs, RandomProfileRecord(ctx), kRandomFileLetter,
                     PresentTestTitle(ctx), ctx.state.profile.ProfileFileName);
}

bool LoadEqualizationFile(RandomContext& ctx, const std::string& path) {
  SpectraAndAverages& s = ctx.state.spectra;
  // Declared outside the callback because the result is needed after it; a retry simply assigns it
  // again.
  EqualizationLoad load;
  const bool read = OpenForLoad(ctx.dialogs, path, kEqualizationKeptText, [&] {
    // Values above the ceiling are loaded as the ceiling, not refused.
    load = LoadEqualizationCurve(path, s.DriveSpectrum, s.SpectrumLength, EqualizationCeiling(ctx.Params));
  });
  if (!read) return false;
  // The file could be opened but its content was not accepted, for example a negative value or too
  // few values. Reading it again would give the same result, so this box offers no retry.
  if (!load.refusal.empty()) {
    ShowNotLoaded(ctx.dialogs, load.refusal, kEqualizationOpenTitle);
    return false;
  }
  const std::size_t values = load.values;
  // Only a warning: a file of 600 values at a length of 512 fills the spectrum with its first 512
  // and still counts as loaded.
  if (values > static_cast<std::size_t>(s.SpectrumLength)) {
    ctx.dialogs.MessageBox("The equalization curve holds " + std::to_string(values) +
                               " values; the first " + std::to_string(s.SpectrumLength) +
                               " were loaded for the present lines of resolution.",
                           {}, Buttons::Ok, Icon::Warning);
  }
  return true;
}

void FileSaveEqualClick(RandomContext& ctx) {
  ProfileAndFiles& p = ctx.state.profile;
  const SpectraAndAverages& s = ctx.state.spectra;
  ChosenFileName chosen(p.ProfileFileName);
  RunStep(ctx.dialogs, [&](Step& step) {
    ShowFileDialog(step, ctx.dialogs, SaveEqualDialog(), chosen);
    if (IsCancelledName(chosen.name(), kEqualizationPattern)) return;
    // Held outside the steps so that the writer made in one is still there for the next two.
    std::unique_ptr<SeqWriter> out;
    step([&] { out = std::make_unique<SeqWriter>(chosen.name()); });
    step([&] { WriteEqualizationCurve(*out, s.DriveSpectrum, s.SpectrumLength); });
    step([&] { out->Commit(); });
    // Reached only after the commit, so a save that is given up leaves the name in force.
    chosen.Keep();
  });
}

void FileOpenEqualClick(RandomContext& ctx) {
  ChosenFileName chosen(ctx.state.profile.ProfileFileName);
  // Carries the choice out of the guarded run, so the loader, which shows its own boxes, runs
  // after it. It stays false if the dialog does not complete.
  bool picked = false;
  RunStep(ctx.dialogs, [&](Step& step) {
    ShowFileDialog(step, ctx.dialogs, OpenEqualDialog(), chosen);
    picked = !IsCancelledName(chosen.name(), kEqualizationPattern);
  });
  // A cancelled dialog never reaches the loader, and a refused or unopened file does not replace
  // the name in force.
  if (picked && LoadEqualizationFile(ctx, chosen.name())) chosen.Keep();
}

void FileSaveReportClick(RandomContext& ctx, PlotPicture& picture) {
  SaveReportCommand(ctx.dialogs, picture, kRandomFileLetter, ctx.state.profile.ReportFileName,
                    " Qor-8 Save Test Report", &PrintingSuggestion());
}

void FileOpenReportClick(RandomContext& ctx, PlotPicture& picture) {
  OpenReportCommand(ctx.dialogs, picture, kRandomFileLetter, ctx.state.profile.ProfileFileName,
                    ctx.state.run.ReportPictureShown);
}

// The callbacks let the shared command choose the moment for each part: it asks dataTaken before
// any file name, so with no data the title is left alone and nothing is exported.
void FileExportClick(RandomContext& ctx) {
  ExportDataCommand(ctx.dialogs, ctx.state.profile.ExportFileName,
                    {.programLetter = kRandomFileLetter,
                     .takeTitle = [&] { ctx.state.profile.TestTitle = PresentTestTitle(ctx); },
                     .exportData = [&] { ctx.report().ExportTestData(); },
                     .dataTaken = [&] { return TestDataTaken(ctx.state.spectra); },
                     .noDataText = kNoTestDataText});
}

void FilePrintClick(RandomContext& ctx) { ctx.report().PrintReport(); }

void FilePrinterSetupClick(RandomContext& ctx) { PrinterSetupCommand(ctx.dialogs); }

// Each call swaps the two marks and sets the mode to match: 2 when Colors becomes marked, 1 when
// Monochrome does.
void FilePrintColorClick(RandomContext& ctx) {
  PrintColorCommand(ctx.forms, "mnuFileColorsColors", "mnuFileColorsMono",
                    ctx.state.display.PrintColorMode);
}

}  // namespace qor8
