/*
 * Carries out the menu commands for saving and opening reports, exporting data, printing and the
 * copy notice. The three file commands share one path: a pattern made from the program letter, a
 * dialog that fills a ChosenFileName built on the caller's name, an early return on a cancelled
 * name, then the file work inside a step, with Keep called only after it. Their results leave
 * through captured flags, because a return inside the lambda ends only the lambda.
 */
#include "common/report_commands.h"

#include "common/file_command_dialogs.h"
#include "common/step_runner.h"

namespace qor8 {

// The box is built on the first call and lives until the program ends, so its address can be
// passed as the suggestion of SaveReportCommand.
const NoticeBox& PrintingSuggestion() {
  static const NoticeBox box{
      " For optimum quality of printed reports, print them out after the test rather than "
      "recalling them later for printing.",
      " Printing Suggestion"};
  return box;
}

// Returns true only once the picture step is done and the name kept; a null suggestion skips the
// notice.
bool SaveReportCommand(Dialogs& dialogs, PlotPicture& picture, char programLetter,
                       std::string& ReportFileName, const std::string& dialogTitle,
                       const NoticeBox* suggestion) {
  if (suggestion) dialogs.MessageBox(suggestion->text, suggestion->title, Buttons::Ok);
  const std::string pattern = ReportPattern(programLetter);
  const FileDialogSpec dialog{FileDialogKind::Save, dialogTitle,
                              "All Reports (" + pattern + ")|" + pattern +
                                  "|ALL Reports (*.rpt)|*.rpt|All Files (*.*)|*.*",
                              pattern};
  ChosenFileName chosen(ReportFileName);
  bool saved = false;
  RunStep(dialogs, [&](Step& step) {
    ShowFileDialog(step, dialogs, dialog, chosen);
    // A refusal here ends the command before anything is written, with saved still false.
    if (!ConfirmExeExtension(dialogs, chosen.name())) return;
    if (IsCancelledName(chosen.name(), pattern)) return;
    step([&] { picture.SavePicture(chosen.name()); });
    chosen.Keep();
    saved = true;
  });
  return saved;
}

bool OpenReportCommand(Dialogs& dialogs, PlotPicture& picture, char programLetter,
                       std::string& ProfileFileName, std::int16_t& ReportPictureShown) {
  const std::string pattern = ReportPattern(programLetter);
  const FileDialogSpec dialog{FileDialogKind::Open, " Qor-8 Open Test Report",
                              OpenReportFilter(programLetter), pattern};
  ChosenFileName chosen(ProfileFileName);
  bool loaded = false;
  RunStep(dialogs, [&](Step& step) {
    ShowFileDialog(step, dialogs, dialog, chosen);
    if (IsCancelledName(chosen.name(), pattern)) return;
    step([&] { picture.LoadPicture(chosen.name()); });
    chosen.Keep();
    // Set only after the load step, so a cancelled dialog leaves the caller's value as it was.
    ReportPictureShown = 1;
    loaded = true;
  });
  return loaded;
}

void ExportDataCommand(Dialogs& dialogs, std::string& ExportFileName, const ExportDataSetup& setup) {
  // A setup without a dataTaken callback counts as having data.
  const auto hasData = [&] { return !setup.dataTaken || setup.dataTaken(); };
  const auto sayNoData = [&] { dialogs.MessageBox(setup.noDataText, {}, Buttons::Ok, Icon::Information); };
  if (!hasData()) {
    sayNoData();
    return;
  }
  const std::string pattern = std::string("QorData") + setup.programLetter + ".*";
  // With program letter R the pattern is QorDataR.*, so any extension matches.
  const FileDialogSpec dialog{FileDialogKind::Save, "Qor-8 Save Test Data",
                              "All Test Data(" + pattern + ")| " + pattern + "| All Files (*.*)| *.* ", pattern};
  ChosenFileName chosen(ExportFileName);
  bool dataGone = false;
  RunStep(dialogs, [&](Step& step) {
    ShowFileDialog(step, dialogs, dialog, chosen);
    if (IsCancelledName(chosen.name(), dialog.pattern)) return;
    if (setup.takeTitle) setup.takeTitle();
    chosen.Lend();  // the export writes the file `ExportFileName` names
    step([&] {
      // Asked again because the data may go while the dialog is open; asking inside the step also
      // gives a repeated attempt a fresh answer.
      dataGone = !hasData();
      if (!dataGone) setup.exportData();
    });
    if (!dataGone) chosen.Keep();
  });
  // The notice waits until RunStep has returned, and the chosen name has not been kept.
  if (dataGone) sayNoData();
}

void PrinterSetupCommand(Dialogs& dialogs) {
  RunStep(dialogs, [&](Step& step) { step([&] { dialogs.PrinterSetup(); }); });
}

void PrintColorCommand(Forms& forms, std::string_view colorsItem, std::string_view monoItem,
                       std::int16_t& PrintColorMode) {
  // Each item is flipped on its own, so the two stay opposite only if they start opposite. The
  // mode is read after the flip: colors unchecked before the call becomes checked and gives 2, and
  // the next call gives 1.
  forms.SetChecked(colorsItem, !forms.Checked(colorsItem));
  forms.SetChecked(monoItem, !forms.Checked(monoItem));
  PrintColorMode = forms.Checked(colorsItem) ? 2 : 1;
}

void ShowCopyPlotNotice(Dialogs& dialogs) {
  dialogs.MessageBox(
      " This menu command copies the plot to the system clipboard to be pasted in other "
      "applications; press the PrintScreen key to copy the entire screen to the clipboard. The "
      "plot background color will be that set in the VIEW|PLOTBACKGROUND menu.",
      "Copy To Clipboard", Buttons::Ok);
}

}  // namespace qor8
