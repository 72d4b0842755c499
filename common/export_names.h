#pragma once
// The lines that open the trailer of every controller's export file.

#include <string>

#include "common/clock.h"
#include "common/seq_file.h"

namespace qor8 {

struct ExportNames {
  const std::string& profileFileName;
  const std::string& testTitle;
  const std::string& accelModel;
  const std::string& accelSerial;
};

// The profile file, the test title, the accelerometer's model and serial number, then the
// date and the time of day of the writing, one item a line.
void WriteExportNames(SeqWriter& out, const ExportNames& names, const Clock& clock);

}  // namespace qor8
