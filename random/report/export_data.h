#pragma once
// The export data file: the averaged spectra of channels 1 to 8 and the drive per analysis
// line, the parameter and profile rows, then the test's names, time stamps and readings.
// Comma-separated text for other programs; nothing here reads it back.

#include "random/engine/random_context.h"

namespace qor8 {

// Writes `ExportFileName`. Every value is formed before the file is touched, so no test data
// (11, `kNoTestDataText`), a value out of range (6) or a bad name (52: empty, or a pattern
// such as "QorDataR.*") leaves an existing file as it was; the file is written to a temporary beside it and renamed
// over it when complete. Raises the RunTimeError to the caller.
void ExportTestData(RandomContext& ctx);

}  // namespace qor8
