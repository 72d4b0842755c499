#pragma once
// The random controller's File menu: profiles, equalization curves, the report picture,
// export, printing and the print colour. Plain C++ over the ports; the window supplies the
// plot picture and the profile editor.

#include <functional>
#include <string>

#include "common/report_commands.h"
#include "random/engine/drive_limit.h"
#include "random/engine/profile_validation.h"
#include "random/engine/random_context.h"

namespace qor8 {

inline constexpr char kRandomFileLetter = 'R';

// "&New Profile": two points at 0.001 from 2.5 to 500 Hz (times the range multiplier), rows 3
// to 32 cleared, the plot redrawn, then `showProfileEditor`.
void FileNewClick(RandomContext& ctx, const std::function<void()>& showProfileEditor);
// "&Open Profile" and "Open Qor-4 Profile": read into a staging copy, committed whole; then,
// with the update ticks held, the title label, P(31) 0 taken as 5, the hardware start-up, the
// re-initialisation and the plot, before any box of the load; then the system-limit warnings.
void FileOpenProfileClick(RandomContext& ctx);
void FileOpenLegacyProfileClick(RandomContext& ctx);
// "&Save Profile".
void FileSaveProfileClick(RandomContext& ctx);

// Loads the curve file into `DriveSpectrum` (see LoadEqualizationCurve): a file that cannot be
// opened gets the Retry/Cancel box, a refused one a single box naming it; a file with more values
// than the lines setting takes the first `SpectrumLength` with a warning. Returns true when a
// whole curve was loaded.
bool LoadEqualizationFile(RandomContext& ctx, const std::string& path);
// "Save Equalization Curve" and "Open Equalization Curve".
void FileSaveEqualClick(RandomContext& ctx);
void FileOpenEqualClick(RandomContext& ctx);

// "Save Report" and "Open &Report" on the plot picture.
void FileSaveReportClick(RandomContext& ctx, PlotPicture& picture);
void FileOpenReportClick(RandomContext& ctx, PlotPicture& picture);
// "Export Test Data": the name, the test title, then `ExportTestData` (Retry repeats it).
// With no test data (no average since the last start, abort or clearing) it says so and asks
// nothing.
void FileExportClick(RandomContext& ctx);
// "&Print Report".
void FilePrintClick(RandomContext& ctx);
// "Printer Setup".
void FilePrinterSetupClick(RandomContext& ctx);
// "Colors" and "Monochrome" of "Print Color" alike: both marks flip.
void FilePrintColorClick(RandomContext& ctx);

}  // namespace qor8
