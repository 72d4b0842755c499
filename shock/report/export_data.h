#pragma once
// The shock test-data export file: the last pulse's channels 1 to 8 and the drive per sample,
// the settings and profile rows, then the test's names, time stamps and readings.
// Comma-separated text for other programs; nothing here reads it back.

#include "shock/engine/shock_context.h"

namespace qor8 {

// Writes `ExportFileName`. Every value is formed before the file is touched, so a scale or
// rate of 0 (11), a value out of range (6) or a bad name (52: empty, or a pattern such as
// "QorDataC.*") leaves an existing file as it was; the file is written to a temporary beside
// it and renamed over it when complete, so a Retry creates it anew. Raises the RunTimeError
// to the caller.
void ExportTestData(ShockContext& ctx);

}  // namespace qor8
