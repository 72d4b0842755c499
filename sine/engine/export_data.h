#pragma once
// The sine export file ("QorDataS.*"): the recorded response history, the settings and profile
// table, and the titles and closing readings, 1238 lines in three blocks.

#include "sine/engine/sine_context.h"

namespace qor8 {

// Writes the export to ExportFileName, replacing it only once the whole file is written.
// History points at or after StoredPointCount are written as zeros. Raises the run-time error
// of a failure (a value that is not finite: 6, before the target is touched).
void ExportTestData(SineContext& ctx);

}  // namespace qor8
