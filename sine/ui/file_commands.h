#pragma once
// The sine File menu: new, open (also the older 64-row layout) and save a profile, save and
// open a report picture, export the test data, print, printer set-up and print colour. An
// opened profile takes effect at once: hardware, menus, plot and an aborted test.

#include <functional>

#include "common/report_commands.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

// The profile's first two points on the sweep limits (acceleration 1.0), rows 3 to 32 cleared
// to (0, A, 1.0); redraw, abort, then the profile editor.
void FileNewClick(SineContext& ctx, const std::function<void()>& showProfileEditor);
void FileOpenProfileClick(SineContext& ctx);
void FileOpenLegacyProfileClick(SineContext& ctx);
void FileSaveProfileClick(SineContext& ctx);
// The save dialog, then the EXE question, the question for an empty name and the one for a
// name without extension; a name the file system cannot take ends in the error box.
void FileSaveReportClick(SineContext& ctx);
void FileOpenReportClick(SineContext& ctx, PlotPicture& picture);
void FileExportClick(SineContext& ctx);
void FilePrintClick(SineContext& ctx);
void FilePrinterSetupClick(SineContext& ctx);
void FilePrintColorClick(SineContext& ctx);

// The test title as the window shows it, and a new one shown and kept.
std::string PresentTestTitle(SineContext& ctx);
void SetTestTitle(SineContext& ctx, const std::string& title);

}  // namespace qor8
