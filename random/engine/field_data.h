#pragma once
// Field-data replication: recording a field signal from the card to a disk file, and reading
// a recorded source file (raw signed 16-bit or wave) into the drive source buffer, resampled
// to the acquisition rate.

#include <cstdint>
#include <string>

#include "random/engine/random_context.h"

namespace qor8 {

// Records to `FieldDataSourceName` for the duration set in "Import / Record Field Data",
// showing the elapsed time on `CmdET`, and returns when the recording has ended. Refused, with
// a box saying why, while a test runs, in demo mode and while no usable file name is chosen.
void RecordFieldData(RandomContext& ctx);

// Fills `SourceBuffer` from `FieldDataSourceName` at the ratio `FieldDataRate` / `SampleRate`;
// a wave file first sets `FieldDataRate` and the rate, channel and duration boxes from its
// header. A file that cannot be read, or a ratio that is not above 0 and below 20, leaves the
// buffer as it was.
void ImportFieldDataSource(RandomContext& ctx);

}  // namespace qor8
