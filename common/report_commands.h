#pragma once
// The report commands of the File and Tools menus that the three controllers share: saving
// and opening the report picture of the plot, the printer set-up, the print colour choice and
// the notice of the plot copy. The picture itself is the window's (a port).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/dialogs.h"
#include "common/forms.h"

namespace qor8 {

// The plot picture box's kept image as a bitmap file. Both raise a RunTimeError on failure
// (a load that fails keeps the picture as it was).
class PlotPicture {
 public:
  virtual ~PlotPicture() = default;
  virtual void SavePicture(const std::string& path) = 0;
  virtual void LoadPicture(const std::string& path) = 0;
};

// A box shown before a command's dialog, with an OK button.
struct NoticeBox {
  std::string text;
  std::string title;
};

// " Printing Suggestion": print reports after the test rather than recalling them later.
const NoticeBox& PrintingSuggestion();

// Save Report: the suggestion box when given, the save dialog titled `dialogTitle`, the EXE
// question, the cancel rule, then the picture saved (written whole or not at all). Returns true
// when saved; only then does `ReportFileName` take the name.
bool SaveReportCommand(Dialogs& dialogs, PlotPicture& picture, char programLetter,
                       std::string& ReportFileName, const std::string& dialogTitle,
                       const NoticeBox* suggestion);

// Open Report: the open dialog " Qor-8 Open Test Report", the cancel rule, the picture loaded
// into the plot, then `ProfileFileName` := its name and `ReportPictureShown` := 1.
bool OpenReportCommand(Dialogs& dialogs, PlotPicture& picture, char programLetter,
                       std::string& ProfileFileName, std::int16_t& ReportPictureShown);

// What a program's Export Test Data does around the save dialog.
struct ExportDataSetup {
  char programLetter = 0;                  // the export pattern QorData<letter>.*
  std::function<void()> takeTitle = {};    // the title the file carries, taken once a name is chosen
  std::function<void()> exportData = {};   // writes the file `ExportFileName` names; RunTimeError on failure
  std::function<bool()> dataTaken = {};    // empty: the program always has data to export
  std::string noDataText = {};             // the box shown when `dataTaken` finds none
};

// Export Test Data: without data, the no-data box alone; else the save dialog "Qor-8 Save Test
// Data", the cancel rule, the title taken, then the export under the chosen name, lent to
// `ExportFileName` for the write and kept once written. Data gone while a box of the command was
// up (an abort clears them) show the no-data box once, not an error box to retry.
void ExportDataCommand(Dialogs& dialogs, std::string& ExportFileName, const ExportDataSetup& setup);

// Printer Setup: the printer dialog; a failure shows the Retry/Cancel box.
void PrinterSetupCommand(Dialogs& dialogs);

// Print Color: flips the marks of both items, then `PrintColorMode` := 2 when `colorsItem`
// now carries the mark, else 1.
void PrintColorCommand(Forms& forms, std::string_view colorsItem, std::string_view monoItem,
                       std::int16_t& PrintColorMode);

// The notice shown before the plot is copied to the clipboard.
void ShowCopyPlotNotice(Dialogs& dialogs);

}  // namespace qor8
