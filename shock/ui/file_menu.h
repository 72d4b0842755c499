#pragma once
// The shock controller's File menu: profiles (with the older 64-row layout), the report picture,
// export, printing and the print colour. Plain C++ over the ports; the window supplies the plot
// picture.

#include "common/report_commands.h"
#include "shock/engine/shock_context.h"

namespace qor8 {

inline constexpr char kShockFileLetter = 'C';

// "&Open Profile" and "Open Qor-4 Profile": read into a staging copy, committed whole; then the
// title label, the hardware start-up and the profile applied, then a warning when its reference
// pulse is 0 everywhere (a Custom shape with no waveshape read). The control mode stays.
void FileOpenProfileClick(ShockContext& ctx);
void FileOpenLegacyProfileClick(ShockContext& ctx);
// "&Save Profile" with the title label's caption as the test title.
void FileSaveProfileClick(ShockContext& ctx);
// "Save Report": the save dialog " Qor-8 Save Report" (no printing suggestion), the EXE
// question, the cancel rule, then the plot picture as a bitmap under `ReportFileName`.
void FileSaveReportClick(ShockContext& ctx, PlotPicture& picture);
// "Open &Report": the picture into the plot, its name in `ProfileFileName`.
void FileOpenReportClick(ShockContext& ctx, PlotPicture& picture);
// "Export Test Data": the name, the test title, then `ExportTestData` (Retry repeats it).
void FileExportClick(ShockContext& ctx);
void FilePrintClick(ShockContext& ctx);
void FilePrinterSetupClick(ShockContext& ctx);
// "Colors" and "Monochrome" alike: both marks flip.
void FilePrintColorClick(ShockContext& ctx);

}  // namespace qor8
